#include <cstdio>
#include <cstring>
#include <string>

#include "files/RegisterTable.h"
#include "model/Expression.h"

namespace {

const char* RegisterTypeName(int32_t k)
{
    static const char* const names[] = {"S16", "U16", "S32", "U32", "FP32"};
    return names[k - TK_REG_S16];
}

}  // namespace

std::string GetTokenText(const Token& token, int bStatementStyle, const CRegisterTable* pTable)
{
    char buf[64];
    const int32_t k = token.nKind;
    const uint32_t v = token.nValue;
    switch (k) {
    case TK_S16: std::snprintf(buf, sizeof buf, "%d", static_cast<int>(static_cast<int16_t>(v & 0xFFFF))); return buf;
    case TK_U16: std::snprintf(buf, sizeof buf, "%u", static_cast<unsigned>(v & 0xFFFF)); return buf;
    case TK_S32: std::snprintf(buf, sizeof buf, "%dl", static_cast<int>(static_cast<int32_t>(v))); return buf;
    case TK_U32: std::snprintf(buf, sizeof buf, "%ul", static_cast<unsigned>(v)); return buf;
    case TK_FP32: {
        float f;
        std::memcpy(&f, &v, sizeof f);
        // A float widened to double needs at most 39 integer digits.
        char big[80];
        std::snprintf(big, sizeof big, "%ff", static_cast<double>(f));
        return big;
    }
    case TK_REG_S16: case TK_REG_U16: case TK_REG_S32: case TK_REG_U32: case TK_REG_FP32: {
        const unsigned addr = v & 0xFFFF;
        const RegisterEntry* pEntry = pTable ? pTable->FindByAddress(addr) : nullptr;
        std::snprintf(buf, sizeof buf, "REG[%s,0x%04X", RegisterTypeName(k), addr);
        std::string text = buf;
        if (pEntry) {
            text += ' ';
            text += pEntry->m_strComment;
        }
        text += ']';
        return text;
    }
    case TK_ADD: return "＋";
    case TK_SUB: return "－";
    case TK_MUL: return "×";
    case TK_DIV: return "／";
    case TK_AND: return bStatementStyle ? " & " : " AND ";
    case TK_OR: return bStatementStyle ? " | " : " OR ";
    case TK_NOT: return bStatementStyle ? " ~ " : "NOT ";
    case TK_XOR: return bStatementStyle ? " ^ " : " XOR ";
    case TK_LPAREN: return "（";
    case TK_RPAREN: return "）";
    case TK_LT: return "＜";
    case TK_GT: return "＞";
    case TK_EQ: return "＝";
    case TK_LE: return "≤";
    case TK_GE: return "≥";
    case TK_NE: return "≠";
    case TK_CALL: std::snprintf(buf, sizeof buf, "CALL %d", static_cast<int>(v)); return buf;
    case TK_GOTO: std::snprintf(buf, sizeof buf, "GOTO %d", static_cast<int>(v)); return buf;
    default: return "<\t错误操作符>";
    }
}

std::string CExpression::GetText(const CRegisterTable* pTable) const
{
    std::string text;
    for (const Token& t : m_tokens) text += GetTokenText(t, m_bStatementStyle, pTable);
    return text;
}
