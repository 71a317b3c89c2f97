#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "model/Expression.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "model/TextWriter.h"
#include "text/ProgramText.h"
#include "text/TextSyntax.h"

using namespace text_syntax;

namespace {

void AppendHex(CTextWriter& out, uint32_t nValue, int nDigits)
{
    static const char kDigits[] = "0123456789ABCDEF";
    for (int i = nDigits - 1; i >= 0; --i) out.Put(kDigits[(nValue >> (4 * i)) & 0xF]);
}

// The shortest decimal that reads back to the same float, so every finite
// value is exact; the values without digits get words.
void AppendFloat(CTextWriter& out, uint32_t nBits)
{
    float f;
    std::memcpy(&f, &nBits, sizeof f);
    if (std::isnan(f)) {
        if (nBits == kPlainNanBits) {
            out.Put("nan");
        } else {
            out.Put("nan(0x");
            AppendHex(out, nBits, 8);
            out.Put(')');
        }
        return;
    }
    if (std::isinf(f)) {
        out.Put(f > 0 ? "inf" : "-inf");
        return;
    }
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, f);
    const std::string_view digits(buf, static_cast<size_t>(res.ptr - buf));
    out.Put(digits);
    // "1" would read as an integer: a real always shows a point or exponent.
    if (digits.find_first_of(".e") == std::string_view::npos)
        out.Put(".0");
    out.Put('f');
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

void AppendToken(CTextWriter& out, const Token& token, int bStatementStyle)
{
    const int32_t k = token.nKind;
    const uint32_t v = token.nValue;
    switch (k) {
    case TK_S16: out.PutInt(static_cast<int16_t>(v & 0xFFFF)); return;
    case TK_U16:
        out.PutInt(v & 0xFFFF);
        out.Put('u');
        return;
    case TK_S32:
        out.PutInt(static_cast<int32_t>(v));
        out.Put('l');
        return;
    case TK_U32:
        out.PutInt(v);
        out.Put("ul");
        return;
    case TK_FP32: AppendFloat(out, v); return;
    case TK_CALL:
    case TK_GOTO:
        out.Put(k == TK_CALL ? "CALL " : "GOTO ");
        out.PutInt(v);
        return;
    default: break;
    }
    if (IsRegisterKind(k)) {
        out.Put("REG[");
        out.Put(GetScalarTypeName(ScalarTypeOfKind(k)));
        out.Put(',');
        out.PutHexAddress(v & 0xFFFF);
        out.Put(']');
        return;
    }
    // Only tokens the grammar took reach here, and those are all named.
    if (const char* pszText = GetOperatorText(k, bStatementStyle))
        out.Put(pszText);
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

// What the register comment of a line says of each address, "SPD+1 速度",
// made once per address: a large program names the same few hundred
// registers hundreds of thousands of times.
class CRegisterNotes {
public:
    explicit CRegisterNotes(const CRegisterTable* pTable)
        : m_pTable(pTable && pTable->GetCount() > 0 ? pTable : nullptr)
    {
    }

    bool IsEmpty() const { return m_pTable == nullptr; }

    // Empty when the table does not describe the address.
    const std::string& Get(uint16_t wAddress)
    {
        if (m_aIndex.empty())
            m_aIndex.assign(65536, kUnknown);
        int32_t& nIndex = m_aIndex[wAddress];
        if (nIndex == kUnknown) {
            nIndex = kNone;
            if (const RegisterEntry* pEntry = m_pTable->FindByAddress(wAddress)) {
                std::string note;
                AppendCommentText(note, pEntry->strName);
                if (wAddress != pEntry->wBase) {
                    note += '+';
                    note += std::to_string(static_cast<long long>(wAddress) - pEntry->wBase);
                }
                if (!pEntry->strComment.empty()) {
                    note += ' ';
                    AppendCommentText(note, pEntry->strComment);
                }
                nIndex = static_cast<int32_t>(m_listNotes.size());
                m_listNotes.push_back(std::move(note));
            }
        }
        return nIndex == kNone ? m_strEmpty : m_listNotes[static_cast<size_t>(nIndex)];
    }

private:
    static constexpr int32_t kUnknown = -2;
    static constexpr int32_t kNone = -1;
    const CRegisterTable* m_pTable;
    std::vector<int32_t> m_aIndex;  // address -> note, made on first use
    std::vector<std::string> m_listNotes;
    std::string m_strEmpty;
};

// "  // MODE 运行模式, SPD+1 速度" for the described registers, each once.
void AppendRegisterNames(CTextWriter& out, const std::vector<Token>& tokens, CRegisterNotes& notes)
{
    if (notes.IsEmpty())
        return;
    // A statement holds at most 84 register tokens (3 bytes each).
    uint16_t aSeen[128];
    size_t nSeen = 0;
    bool bFirst = true;
    for (const Token& t : tokens) {
        if (!IsRegisterKind(t.nKind))
            continue;
        const uint16_t wAddress = static_cast<uint16_t>(t.nValue & 0xFFFF);
        bool bSeen = false;
        for (size_t i = 0; i < nSeen && !bSeen; ++i) bSeen = aSeen[i] == wAddress;
        if (bSeen)
            continue;
        if (nSeen < sizeof aSeen / sizeof aSeen[0])
            aSeen[nSeen++] = wAddress;
        const std::string& note = notes.Get(wAddress);
        if (note.empty())
            continue;
        out.Put(bFirst ? "  // " : ", ");
        out.Put(note);
        bFirst = false;
    }
}

void AppendTokens(CTextWriter& out, const std::vector<Token>& tokens, int bStatementStyle)
{
    bool bGlue = true;
    for (const Token& t : tokens) {
        if (!bGlue && t.nKind != TK_RPAREN)
            out.Put(' ');
        AppendToken(out, t, bStatementStyle);
        bGlue = t.nKind == TK_LPAREN || (bStatementStyle && t.nKind == TK_NOT);
    }
}

// What writing a program keeps from one line to the next.
struct WriteState {
    CTextWriter& out;
    CRegisterNotes notes;
    CExpression statement{1};
    CExpression condition{0};
};

// One line of an expression: its tokens when the bytes are exactly what
// those tokens pack into, else the bytes themselves.
void AppendExpressionLine(WriteState& w, const uint8_t* pBytes, size_t nSize, int bStatementStyle)
{
    CExpression& expr = bStatementStyle ? w.statement : w.condition;
    expr.Unpack(pBytes, static_cast<int>(nSize));
    // Unpacking keeps a token with the bytes it was read from and drops
    // what the grammar refuses, so the tokens pack into exactly these bytes
    // when they account for every one of them.
    w.out.Put("    ");
    if (expr.GetPackedSize(256) == static_cast<int>(nSize)) {
        AppendTokens(w.out, expr.GetTokens(), bStatementStyle);
        AppendRegisterNames(w.out, expr.GetTokens(), w.notes);
    } else {
        w.out.Put(kDamaged);
        for (size_t i = 1; i < nSize; ++i) {
            w.out.Put(' ');
            AppendHex(w.out, pBytes[i], 2);
        }
    }
    w.out.Put('\n');
}

void AppendIdOrWord(CTextWriter& out, uint8_t value, uint8_t wordValue, const char* pszWord)
{
    if (value == wordValue)
        out.Put(pszWord);
    else
        out.PutInt(value);
}

void AppendItemText(WriteState& w, const Record& rec)
{
    CTextWriter& out = w.out;
    if (rec.empty())
        return;
    const uint8_t id = GetRecordId(rec);
    if (IsConditionRecord(rec)) {
        out.Put(kCondition);
        out.Put(' ');
        out.PutInt(id);
        if (rec.size() > COND_FALSE) {
            out.Put(' ');
            out.Put(kSource);
            out.Put(' ');
            const uint8_t source = rec[COND_SOURCE];
            if (source == SOURCE_FUNCTION)
                out.Put(kFunction);
            else
                AppendIdOrWord(out, source, SOURCE_GLOBAL, kGlobal);
            out.Put(' ');
            out.Put(kTrue);
            out.Put(' ');
            AppendIdOrWord(out, rec[COND_TRUE], TARGET_NONE, kNone);
            out.Put(' ');
            out.Put(kFalse);
            out.Put(' ');
            AppendIdOrWord(out, rec[COND_FALSE], TARGET_NONE, kNone);
        }
        out.Put('\n');
        if (rec.size() > COND_EXPR) {
            const size_t nSize = 1 + static_cast<size_t>(rec[COND_EXPR]);
            // An empty expression has no line; the reader asks for one.
            if (nSize > 1 && COND_EXPR + nSize <= rec.size())
                AppendExpressionLine(w, rec.data() + COND_EXPR, nSize, 0);
        }
        return;
    }
    out.Put(kProcedure);
    out.Put(' ');
    out.PutInt(id);
    if (rec.size() > PROC_MODE) {
        out.Put(' ');
        const uint8_t mode = rec[PROC_MODE];
        if (mode <= EXEC_ONCE) {
            out.Put(kModeNames[mode]);
        } else {
            out.Put(kUnknownMode);
            out.PutInt(mode);
        }
    }
    out.Put('\n');
    for (const auto& span : GetStatementSpans(rec))
        AppendExpressionLine(w, rec.data() + span.first, span.second, 1);
}

}  // namespace

std::string TextError::Format() const
{
    return std::to_string(nLine) + ":" + std::to_string(nColumn) + ": " + strMessage;
}

std::string WriteItemText(const Record& rec, const CRegisterTable* pTable)
{
    std::string text;
    {
        CTextWriter out(text);
        WriteState w{out, CRegisterNotes(pTable)};
        AppendItemText(w, rec);
    }
    return text;
}

std::string WriteProgramText(const std::vector<const Record*>& items, const CRegisterTable* pTable)
{
    // About five and a half bytes of text per stored byte: one allocation
    // instead of a copy at each doubling.
    size_t nStored = 0;
    for (const Record* pRec : items) nStored += pRec ? pRec->size() : 0;
    std::string text;
    text.reserve(nStored / 2 * 11 + 64);
    {
        CTextWriter out(text);
        WriteState w{out, CRegisterNotes(pTable)};
        // A blank line between items once anything is written (a record
        // that is not empty always writes its header).
        bool bWritten = false;
        for (const Record* pRec : items) {
            if (!pRec)
                continue;
            if (bWritten)
                out.Put('\n');
            AppendItemText(w, *pRec);
            bWritten = bWritten || !pRec->empty();
        }
    }
    return text;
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
