#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "model/Expression.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "text/ProgramText.h"
#include "text/TextSyntax.h"

using namespace text_syntax;

namespace {

void AppendInt(std::string& out, long long nValue)
{
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, nValue);
    out.append(buf, res.ptr);
}

void AppendHex(std::string& out, uint32_t nValue, int nDigits)
{
    static const char kDigits[] = "0123456789ABCDEF";
    for (int i = nDigits - 1; i >= 0; --i) out += kDigits[(nValue >> (4 * i)) & 0xF];
}

// The shortest decimal that reads back to the same float, so every finite
// value is exact; the values without digits get words.
void AppendFloat(std::string& out, uint32_t nBits)
{
    float f;
    std::memcpy(&f, &nBits, sizeof f);
    if (std::isnan(f)) {
        if (nBits == kPlainNanBits) {
            out += "nan";
        } else {
            out += "nan(0x";
            AppendHex(out, nBits, 8);
            out += ')';
        }
        return;
    }
    if (std::isinf(f)) {
        out += f > 0 ? "inf" : "-inf";
        return;
    }
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, f);
    const std::string digits(buf, res.ptr);
    out += digits;
    // "1" would read as an integer: a real always shows a point or exponent.
    if (digits.find_first_of(".e") == std::string::npos)
        out += ".0";
    out += 'f';
}

const char* GetOperatorText(int32_t nKind, int bStatementStyle)
{
    switch (nKind) {
    case TK_ADD: return "+";
    case TK_SUB: return "-";
    case TK_MUL: return "*";
    case TK_DIV: return "/";
    case TK_AND: return bStatementStyle ? "&" : "AND";
    case TK_OR: return bStatementStyle ? "|" : "OR";
    case TK_NOT: return bStatementStyle ? "~" : "NOT";
    case TK_XOR: return bStatementStyle ? "^" : "XOR";
    case TK_LPAREN: return "(";
    case TK_RPAREN: return ")";
    case TK_LT: return "<";
    case TK_GT: return ">";
    case TK_EQ: return bStatementStyle ? "=" : "==";
    case TK_LE: return "<=";
    case TK_GE: return ">=";
    case TK_NE: return "!=";
    default: return nullptr;
    }
}

void AppendToken(std::string& out, const Token& token, int bStatementStyle)
{
    const int32_t k = token.nKind;
    const uint32_t v = token.nValue;
    switch (k) {
    case TK_S16: AppendInt(out, static_cast<int16_t>(v & 0xFFFF)); return;
    case TK_U16:
        AppendInt(out, v & 0xFFFF);
        out += 'u';
        return;
    case TK_S32:
        AppendInt(out, static_cast<int32_t>(v));
        out += 'l';
        return;
    case TK_U32:
        AppendInt(out, v);
        out += "ul";
        return;
    case TK_FP32: AppendFloat(out, v); return;
    case TK_CALL:
    case TK_GOTO:
        out += k == TK_CALL ? "CALL " : "GOTO ";
        AppendInt(out, v);
        return;
    default: break;
    }
    if (IsRegisterKind(k)) {
        out += "REG[";
        out += GetScalarTypeName(ScalarTypeOfKind(k));
        out += ",0x";
        AppendHex(out, v & 0xFFFF, 4);
        out += ']';
        return;
    }
    // Only tokens the grammar took reach here, and those are all named.
    if (const char* pszText = GetOperatorText(k, bStatementStyle))
        out += pszText;
}

// Register comments come from a file: they must not end the line or break
// the UTF-8 of the text.
void AppendCommentText(std::string& out, const std::string& text)
{
    const char* const pEnd = text.data() + text.size();
    for (const char* p = text.data(); p < pEnd;) {
        const unsigned char c = static_cast<unsigned char>(*p);
        const size_t n = Utf8Length(p, pEnd);
        if (n == 0) {
            out += '?';
            ++p;
        } else {
            if (c < 0x20 || c == 0x7F)
                out += ' ';
            else
                out.append(p, n);
            p += n;
        }
    }
}

// "  // MODE 运行模式, SPD+1 速度" for the described registers, each once.
void AppendRegisterNames(std::string& out, const std::vector<Token>& tokens, const CRegisterTable* pTable)
{
    if (!pTable || pTable->GetCount() == 0)
        return;
    std::vector<uint32_t> seen;
    std::string names;
    for (const Token& t : tokens) {
        if (!IsRegisterKind(t.nKind))
            continue;
        const uint32_t addr = t.nValue & 0xFFFF;
        const RegisterEntry* pEntry = pTable->FindByAddress(addr);
        if (!pEntry)
            continue;
        bool bSeen = false;
        for (uint32_t a : seen) bSeen = bSeen || a == addr;
        if (bSeen)
            continue;
        seen.push_back(addr);
        if (!names.empty())
            names += ", ";
        AppendCommentText(names, pEntry->strName);
        if (addr != pEntry->wBase) {
            names += '+';
            AppendInt(names, static_cast<long long>(addr) - pEntry->wBase);
        }
        if (!pEntry->strComment.empty()) {
            names += ' ';
            AppendCommentText(names, pEntry->strComment);
        }
    }
    if (names.empty())
        return;
    out += "  // ";
    out += names;
}

void AppendTokens(std::string& out, const std::vector<Token>& tokens, int bStatementStyle)
{
    bool bGlue = true;
    for (const Token& t : tokens) {
        if (!bGlue && t.nKind != TK_RPAREN)
            out += ' ';
        AppendToken(out, t, bStatementStyle);
        bGlue = t.nKind == TK_LPAREN || (bStatementStyle && t.nKind == TK_NOT);
    }
}

// One line of an expression: its tokens when the bytes are exactly what
// those tokens pack into, else the bytes themselves.
void AppendExpressionLine(std::string& out, const uint8_t* pBytes, size_t nSize, int bStatementStyle,
                          const CRegisterTable* pTable)
{
    CExpression expr(bStatementStyle);
    expr.Unpack(pBytes, static_cast<int>(nSize));
    uint8_t packed[256];
    const int nPacked = expr.Pack(packed, static_cast<int>(sizeof packed));
    out += "    ";
    if (nPacked == static_cast<int>(nSize) && std::memcmp(packed, pBytes, nSize) == 0) {
        AppendTokens(out, expr.GetTokens(), bStatementStyle);
        AppendRegisterNames(out, expr.GetTokens(), pTable);
    } else {
        out += kDamaged;
        for (size_t i = 1; i < nSize; ++i) {
            out += ' ';
            AppendHex(out, pBytes[i], 2);
        }
    }
    out += '\n';
}

void AppendIdOrWord(std::string& out, uint8_t value, uint8_t wordValue, const char* pszWord)
{
    if (value == wordValue)
        out += pszWord;
    else
        AppendInt(out, value);
}

}  // namespace

std::string TextError::Format() const
{
    return std::to_string(nLine) + ":" + std::to_string(nColumn) + ": " + strMessage;
}

std::string WriteItemText(const Record& rec, const CRegisterTable* pTable)
{
    std::string out;
    if (rec.empty())
        return out;
    const uint8_t id = GetRecordId(rec);
    if (IsConditionRecord(rec)) {
        out += kCondition;
        out += ' ';
        AppendInt(out, id);
        if (rec.size() > COND_FALSE) {
            out += ' ';
            out += kSource;
            out += ' ';
            const uint8_t source = rec[COND_SOURCE];
            if (source == SOURCE_FUNCTION)
                out += kFunction;
            else
                AppendIdOrWord(out, source, SOURCE_GLOBAL, kGlobal);
            out += ' ';
            out += kTrue;
            out += ' ';
            AppendIdOrWord(out, rec[COND_TRUE], TARGET_NONE, kNone);
            out += ' ';
            out += kFalse;
            out += ' ';
            AppendIdOrWord(out, rec[COND_FALSE], TARGET_NONE, kNone);
        }
        out += '\n';
        if (rec.size() > COND_EXPR) {
            const size_t nSize = 1 + static_cast<size_t>(rec[COND_EXPR]);
            // An empty expression has no line; the reader asks for one.
            if (nSize > 1 && COND_EXPR + nSize <= rec.size())
                AppendExpressionLine(out, rec.data() + COND_EXPR, nSize, 0, pTable);
        }
        return out;
    }
    out += kProcedure;
    out += ' ';
    AppendInt(out, id);
    if (rec.size() > PROC_MODE) {
        out += ' ';
        const uint8_t mode = rec[PROC_MODE];
        if (mode <= EXEC_ONCE) {
            out += kModeNames[mode];
        } else {
            out += kUnknownMode;
            AppendInt(out, mode);
        }
    }
    out += '\n';
    for (const auto& span : GetStatementSpans(rec))
        AppendExpressionLine(out, rec.data() + span.first, span.second, 1, pTable);
    return out;
}

std::string WriteProgramText(const std::vector<const Record*>& items, const CRegisterTable* pTable)
{
    std::string out;
    for (const Record* pRec : items) {
        if (!pRec)
            continue;
        if (!out.empty())
            out += '\n';
        out += WriteItemText(*pRec, pTable);
    }
    return out;
}

std::string WriteProgramText(const CProgramStore& store, const CRegisterTable* pTable)
{
    std::vector<const Record*> items;
    items.reserve(store.GetCount());
    for (size_t i = 0; i < store.GetCount(); ++i) items.push_back(store.GetAt(i));
    return WriteProgramText(items, pTable);
}

std::string CheckRecordForText(const Record& rec)
{
    std::vector<std::unique_ptr<Record>> records;
    TextError error;
    if (!ParseProgramText(WriteItemText(rec, nullptr), nullptr, records, error))
        return error.strMessage;
    const size_t nLength = GetRecordLength(rec);
    if (records.size() != 1 || GetRecordLength(*records[0]) != nLength ||
        !std::equal(rec.begin(), rec.begin() + static_cast<long>(nLength), records[0]->begin()))
        return "文本读回的字节与记录不同";
    return std::string();
}
