#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "model/RegisterTable.h"
#include "model/Expression.h"
#include "model/FloatText.h"

namespace {

// Register texts up to the address, indexed by kind minus TK_REG_S16.
const char* const kRegisterPrefix[5] = {"REG[S16,0x", "REG[U16,0x", "REG[S32,0x", "REG[U32,0x",
                                        "REG[FP32,0x"};

template <size_t N>
void Put(std::string& out, const char (&text)[N])
{
    out.append(text, N - 1);
}

void AppendInt(std::string& out, long long nValue)
{
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, nValue);
    out.append(buf, res.ptr);
}

// Appends what GetTokenText gives, without a string per token: the list and
// the editors show every token of every item.
void AppendTokenText(std::string& out, const Token& token, int bStatementStyle, const CRegisterTable* pTable)
{
    const int32_t k = token.nKind;
    const uint32_t v = token.nValue;
    switch (k) {
    case TK_S16: AppendInt(out, static_cast<int16_t>(v & 0xFFFF)); return;
    case TK_U16: AppendInt(out, v & 0xFFFF); return;
    case TK_S32:
        AppendInt(out, static_cast<int32_t>(v));
        out += 'l';
        return;
    case TK_U32:
        AppendInt(out, v);
        out += 'l';
        return;
    case TK_FP32: {
        float f;
        std::memcpy(&f, &v, sizeof f);
        if (std::isfinite(f)) {
            out += FormatFloatExact(f);
        } else {
            char text[16];
            std::snprintf(text, sizeof text, "%f", static_cast<double>(f));
            out += text;
        }
        out += 'f';
        return;
    }
    case TK_REG_S16: case TK_REG_U16: case TK_REG_S32: case TK_REG_U32: case TK_REG_FP32: {
        static const char kDigits[] = "0123456789ABCDEF";
        const unsigned addr = v & 0xFFFF;
        out += kRegisterPrefix[k - TK_REG_S16];
        const char hex[4] = {kDigits[addr >> 12], kDigits[(addr >> 8) & 0xF], kDigits[(addr >> 4) & 0xF],
                             kDigits[addr & 0xF]};
        out.append(hex, 4);
        if (const RegisterEntry* pEntry = pTable ? pTable->FindByAddress(addr) : nullptr) {
            out += ' ';
            out += pEntry->m_strComment;
        }
        out += ']';
        return;
    }
    case TK_ADD: Put(out, "＋"); return;
    case TK_SUB: Put(out, "－"); return;
    case TK_MUL: Put(out, "×"); return;
    case TK_DIV: Put(out, "／"); return;
    case TK_AND: out += bStatementStyle ? " & " : " AND "; return;
    case TK_OR: out += bStatementStyle ? " | " : " OR "; return;
    case TK_NOT: out += bStatementStyle ? " ~ " : "NOT "; return;
    case TK_XOR: out += bStatementStyle ? " ^ " : " XOR "; return;
    case TK_LPAREN: Put(out, "（"); return;
    case TK_RPAREN: Put(out, "）"); return;
    case TK_LT: Put(out, "＜"); return;
    case TK_GT: Put(out, "＞"); return;
    case TK_EQ: Put(out, "＝"); return;
    case TK_LE: Put(out, "≤"); return;
    case TK_GE: Put(out, "≥"); return;
    case TK_NE: Put(out, "≠"); return;
    case TK_CALL:
        Put(out, "CALL ");
        AppendInt(out, static_cast<int>(v));
        return;
    case TK_GOTO:
        Put(out, "GOTO ");
        AppendInt(out, static_cast<int>(v));
        return;
    default: Put(out, "<\t错误操作符>"); return;
    }
}

}  // namespace

std::string GetTokenText(const Token& token, int bStatementStyle, const CRegisterTable* pTable)
{
    std::string text;
    AppendTokenText(text, token, bStatementStyle, pTable);
    return text;
}

std::string CExpression::GetText(const CRegisterTable* pTable) const
{
    std::string text;
    // Most tokens show in under 8 bytes; registers with a comment take more.
    text.reserve(m_tokens.size() * 8);
    for (const Token& t : m_tokens) AppendTokenText(text, t, m_bStatementStyle, pTable);
    return text;
}
