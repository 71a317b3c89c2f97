#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>

#include "model/Expression.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "model/TextWriter.h"
#include "model/Translate.h"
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
// value is exact; the values without digits get words. At most
// kMaxTokenChars bytes at q; gives the end.
char* PutFloat(char* q, uint32_t nBits)
{
    static const char kDigits[] = "0123456789ABCDEF";
    float f;
    std::memcpy(&f, &nBits, sizeof f);
    if (std::isnan(f)) {
        if (nBits == kPlainNanBits) {
            std::memcpy(q, "nan", 3);
            return q + 3;
        }
        std::memcpy(q, "nan(0x", 6);
        q += 6;
        for (int i = 7; i >= 0; --i) *q++ = kDigits[(nBits >> (4 * i)) & 0xF];
        *q++ = ')';
        return q;
    }
    if (std::isinf(f)) {
        if (f > 0) {
            std::memcpy(q, "inf", 3);
            return q + 3;
        }
        std::memcpy(q, "-inf", 4);
        return q + 4;
    }
    char* const pStart = q;
    q = std::to_chars(q, q + 24, f).ptr;
    // "1" would read as an integer: a real always shows a point or exponent.
    if (std::string_view(pStart, static_cast<size_t>(q - pStart)).find_first_of(".e") ==
        std::string_view::npos) {
        *q++ = '.';
        *q++ = '0';
    }
    *q++ = 'f';
    return q;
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

// A token's fixed text, padded so that it is copied in one piece.
struct FixedText {
    char a[16];
    size_t n;
};

FixedText MakeFixedText(std::string_view text)
{
    FixedText t{};
    t.n = std::min(text.size(), sizeof t.a);
    std::memcpy(t.a, text.data(), t.n);
    return t;
}

// The operators of both styles by kind, and "REG[TYPE," by register type,
// made once from GetOperatorText and the type names.
struct TokenTexts {
    FixedText aOperator[2][TK_NE - TK_ADD + 1];
    FixedText aRegister[TK_REG_FP32 - TK_REG_S16 + 1];
};

const TokenTexts& GetTokenTexts()
{
    static const TokenTexts kTexts = [] {
        TokenTexts t{};
        for (int nStyle = 0; nStyle < 2; ++nStyle)
            for (int32_t k = TK_ADD; k <= TK_NE; ++k) {
                const char* pszText = GetOperatorText(k, nStyle);
                t.aOperator[nStyle][k - TK_ADD] = MakeFixedText(pszText ? pszText : "");
            }
        for (int32_t k = TK_REG_S16; k <= TK_REG_FP32; ++k)
            t.aRegister[k - TK_REG_S16] =
                MakeFixedText(std::string("REG[") + GetScalarTypeName(ScalarTypeOfKind(k)) + ",");
        return t;
    }();
    return kTexts;
}

// The most one token writes, its leading space included ("REG[FP32,0xFFFF]",
// "nan(0x7FC00001)", "-2147483648l"), and what the fixed copies write past
// it.
constexpr size_t kMaxTokenChars = 24;
constexpr size_t kCopySlack = 16;

char* PutFixed(char* q, const FixedText& text)
{
    std::memcpy(q, text.a, sizeof text.a);
    return q + text.n;
}

template <typename T>
char* PutInt(char* q, T nValue)
{
    return std::to_chars(q, q + kMaxTokenChars, nValue).ptr;
}

char* PutToken(char* q, const TokenTexts& texts, const Token& token, int bStatementStyle)
{
    static const char kDigits[] = "0123456789ABCDEF";
    const int32_t k = token.nKind;
    const uint32_t v = token.nValue;
    if (IsRegisterKind(k)) {
        q = PutFixed(q, texts.aRegister[k - TK_REG_S16]);
        q[0] = '0';
        q[1] = 'x';
        q[2] = kDigits[(v >> 12) & 0xF];
        q[3] = kDigits[(v >> 8) & 0xF];
        q[4] = kDigits[(v >> 4) & 0xF];
        q[5] = kDigits[v & 0xF];
        q[6] = ']';
        return q + 7;
    }
    if (IsOperatorKind(k))
        return PutFixed(q, texts.aOperator[bStatementStyle ? 1 : 0][k - TK_ADD]);
    switch (k) {
    case TK_S16: return PutInt(q, static_cast<int16_t>(v & 0xFFFF));
    case TK_U16:
        q = PutInt(q, v & 0xFFFF);
        *q++ = 'u';
        return q;
    case TK_S32:
        q = PutInt(q, static_cast<int32_t>(v));
        *q++ = 'l';
        return q;
    case TK_U32:
        q = PutInt(q, v);
        *q++ = 'u';
        *q++ = 'l';
        return q;
    case TK_FP32: return PutFloat(q, v);
    case TK_CALL:
    case TK_GOTO: std::memcpy(q, k == TK_CALL ? "CALL " : "GOTO ", 5); return PutInt(q + 5, v);
    // Only tokens the grammar took reach here, and those are all named.
    default: return q;
    }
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

// The addresses already named on the current line: a small open-addressing
// set whose entries carry the line's number, so a new line clears nothing
// (a line names at most 85 registers, 3 bytes each, in 256 slots).
class CLineRegisters {
public:
    void NextLine()
    {
        m_nCount = 0;
        if (++m_nLine == 0) {
            std::fill(std::begin(m_aSlots), std::end(m_aSlots), 0);
            m_nLine = 1;
        }
    }
    // True the first time the address is seen on the line.
    bool Insert(uint16_t wAddress)
    {
        // Past the slots only a caller's own list could go: such an address
        // is named again.
        if (m_nCount >= kSlots - 1)
            return true;
        const uint64_t key = (static_cast<uint64_t>(m_nLine) << 16) | wAddress;
        for (size_t i = (static_cast<uint32_t>(wAddress) * 0x9E3779B1u) >> 24;; i = (i + 1) % kSlots) {
            if (m_aSlots[i] == key)
                return false;
            if ((m_aSlots[i] >> 16) != m_nLine) {
                m_aSlots[i] = key;
                ++m_nCount;
                return true;
            }
        }
    }

private:
    static constexpr size_t kSlots = 256;
    uint64_t m_aSlots[kSlots] = {};
    uint32_t m_nLine = 0;
    size_t m_nCount = 0;
};

// "  // MODE 运行模式, SPD+1 速度" for the described registers, each once.
void AppendRegisterNames(CTextWriter& out, const std::vector<Token>& tokens, CRegisterNotes& notes,
                         CLineRegisters& seen)
{
    if (notes.IsEmpty())
        return;
    seen.NextLine();
    bool bFirst = true;
    for (const Token& t : tokens) {
        if (!IsRegisterKind(t.nKind))
            continue;
        const uint16_t wAddress = static_cast<uint16_t>(t.nValue & 0xFFFF);
        if (!seen.Insert(wAddress))
            continue;
        const std::string& note = notes.Get(wAddress);
        if (note.empty())
            continue;
        out.Put(bFirst ? std::string_view("  // ") : std::string_view(", "));
        out.Put(note);
        bFirst = false;
    }
}

// Bytes a token the grammar took packs into.
int PackedTokenSize(int32_t k)
{
    if (k == TK_S16 || k == TK_U16 || IsRegisterKind(k))
        return 3;
    if (IsLiteralKind(k))
        return 5;
    if (IsOperatorKind(k))
        return 1;
    return IsJumpKind(k) ? 2 : 0;
}

// The tokens of an unpacked line when they pack into exactly nSize bytes
// (see AppendExpressionLine), else false with nothing written. Written by
// pointer on the stack and handed to the writer at once: the pieces are
// millions in a large program, and their sizes are summed on the way.
bool AppendTokens(CTextWriter& out, const CExpression& expr, int bStatementStyle, size_t nSize)
{
    const std::vector<Token>& tokens = expr.GetTokens();
    // At most 256 bytes give at most 256 tokens.
    if (tokens.size() > 256)
        return false;
    char aLine[256 * kMaxTokenChars + kCopySlack];
    const TokenTexts& texts = GetTokenTexts();
    char* q = aLine;
    bool bGlue = true;
    size_t nPacked = 1;
    for (const Token& t : tokens) {
        if (!bGlue && t.nKind != TK_RPAREN)
            *q++ = ' ';
        q = PutToken(q, texts, t, bStatementStyle);
        bGlue = t.nKind == TK_LPAREN || (bStatementStyle && t.nKind == TK_NOT);
        nPacked += static_cast<size_t>(PackedTokenSize(t.nKind));
    }
    if (nPacked != nSize)
        return false;
    out.Put(std::string_view(aLine, static_cast<size_t>(q - aLine)));
    return true;
}

// What writing a program keeps from one line to the next.
struct WriteState {
    CTextWriter& out;
    CRegisterNotes notes;
    CExpression statement{1};
    CExpression condition{0};
    CLineRegisters seen{};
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
    if (AppendTokens(w.out, expr, bStatementStyle, nSize)) {
        AppendRegisterNames(w.out, expr.GetTokens(), w.notes, w.seen);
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
        return TR("文本读回的字节与记录不同");
    return std::string();
}
