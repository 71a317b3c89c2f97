#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "model/Expression.h"
#include "model/FloatText.h"
#include "model/RegisterTable.h"
#include "model/SafeText.h"
#include "model/TextWriter.h"

namespace {

// Register texts up to the address, indexed by kind minus TK_REG_S16.
constexpr std::string_view kRegisterPrefix[5] = {"REG[S16,", "REG[U16,", "REG[S32,", "REG[U32,", "REG[FP32,"};

// Writes what GetTokenText gives, without a string per token: the list and
// the editors show every token of every item.
void PutTokenText(CTextWriter& w, const Token& token, int bStatementStyle, const CRegisterTable* pTable)
{
    const int32_t k = token.nKind;
    const uint32_t v = token.nValue;
    if (w.PutIntegerLiteral(k, v))
        return;
    switch (k) {
    case TK_FP32: {
        float f;
        std::memcpy(&f, &v, sizeof f);
        if (std::isfinite(f)) {
            w.Put(FormatFloatExact(f));
        } else {
            char text[16];
            std::snprintf(text, sizeof text, "%f", static_cast<double>(f));
            w.Put(text);
        }
        w.Put('f');
        return;
    }
    case TK_REG_S16:
    case TK_REG_U16:
    case TK_REG_S32:
    case TK_REG_U32:
    case TK_REG_FP32: {
        const unsigned addr = v & 0xFFFF;
        w.Put(kRegisterPrefix[k - TK_REG_S16]);
        w.PutHexAddress(addr);
        if (const RegisterEntry* pEntry = pTable ? pTable->FindByAddress(addr) : nullptr) {
            w.Put(' ');
            // A comment holding right-to-left text would turn the line around.
            if (NeedsIsolation(pEntry->strComment))
                w.Put(IsolateName(pEntry->strComment));
            else
                w.Put(pEntry->strComment);
        }
        w.Put(']');
        return;
    }
    case TK_ADD: w.Put("＋"); return;
    case TK_SUB: w.Put("－"); return;
    case TK_MUL: w.Put("×"); return;
    case TK_DIV: w.Put("／"); return;
    case TK_AND: w.Put(bStatementStyle ? " & " : " AND "); return;
    case TK_OR: w.Put(bStatementStyle ? " | " : " OR "); return;
    case TK_NOT: w.Put(bStatementStyle ? " ~ " : "NOT "); return;
    case TK_XOR: w.Put(bStatementStyle ? " ^ " : " XOR "); return;
    case TK_LPAREN: w.Put("（"); return;  // untranslated: a symbol
    case TK_RPAREN: w.Put("）"); return;  // untranslated: a symbol
    case TK_LT: w.Put("＜"); return;
    case TK_GT: w.Put("＞"); return;
    case TK_EQ: w.Put("＝"); return;
    case TK_LE: w.Put("≤"); return;
    case TK_GE: w.Put("≥"); return;
    case TK_NE: w.Put("≠"); return;
    case TK_CALL:
        w.Put("CALL ");
        w.PutInt(static_cast<int>(v));
        return;
    case TK_GOTO:
        w.Put("GOTO ");
        w.PutInt(static_cast<int>(v));
        return;
    // untranslated: the item's text as data
    default: w.Put("<\t错误操作符>"); return;
    }
}

}  // namespace

std::string GetTokenText(const Token& token, int bStatementStyle, const CRegisterTable* pTable)
{
    std::string text;
    {
        CTextWriter w(text);
        PutTokenText(w, token, bStatementStyle, pTable);
    }
    return text;
}

std::string CExpression::GetText(const CRegisterTable* pTable) const
{
    std::string text;
    // Most tokens show in under 8 bytes; registers with a comment take more.
    text.reserve(m_tokens.size() * 8);
    {
        CTextWriter w(text);
        for (const Token& t : m_tokens) PutTokenText(w, t, m_bStatementStyle, pTable);
    }
    return text;
}
