// The program text read: line by line, each checked and cut at its
// comment, and the expressions on them token by token: numbers, registers
// by type and address or by name, jumps, operators (the item list's wide
// symbols too). The path every byte of a text takes, in one file so that it
// is compiled as one; the items and the messages are ProgramTextItems.cpp.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "model/ProgramStore.h"
#include "model/TextLines.h"
#include "model/Translate.h"
#include "text/TextReader.h"

using namespace text_syntax;

namespace text_reader {

namespace {

// Bytes at the front of [p, p + n) that are printable ASCII and start no
// comment: most of every line, skipped many at a time. It stops at the first
// control character, DEL, byte of a multi-byte character, '#' or '/'.
size_t PlainAsciiRun(const char* p, size_t n)
{
    // One index runs through all the loops: 16 bytes at a time where SSE2 is there, then 8, then
    // single bytes. Each loop runs while a full step still fits, so no load reaches past p + n,
    // and n == 0 gives 0.
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i kSpace = _mm_set1_epi8(0x20);
    const __m128i kDel = _mm_set1_epi8(0x7F);
    const __m128i kHash = _mm_set1_epi8('#');
    const __m128i kSlash = _mm_set1_epi8('/');
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // Signed: the bytes of multi-byte characters are below the space too.
        const __m128i bad = _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(v, kSpace), _mm_cmpeq_epi8(v, kDel)),
                                         _mm_or_si128(_mm_cmpeq_epi8(v, kHash), _mm_cmpeq_epi8(v, kSlash)));
        // Bit k of the mask stands for byte k, so the count of trailing zeros is the offset of the
        // first byte to stop at: a '#' in the sixth byte gives mask 0x20 and offset 5.
        const unsigned nMask = static_cast<unsigned>(_mm_movemask_epi8(bad));
        if (nMask != 0)
            return i + static_cast<size_t>(__builtin_ctz(nMask));
    }
#endif
    // Eight at a time; the lowest flagged byte is exact (bit tricks from
    // "Bit Twiddling Hacks": a false flag only ever sits above a true one).
    constexpr uint64_t k01 = 0x0101010101010101ull;
    constexpr uint64_t k80 = 0x8080808080808080ull;
    const auto hasZero = [](uint64_t x) { return (x - k01) & ~x & k80; };
    for (; i + 8 <= n; i += 8) {
        uint64_t v;
        std::memcpy(&v, p + i, sizeof v);
        uint64_t bad = v & k80;
        // A byte below 0x20 borrows into its top bit: 0x1F - 0x20 gives 0xFF. The & ~v drops bytes
        // whose top bit was set already; those were flagged by the step before.
        bad |= (v - k01 * 0x20) & ~v & k80;
        // The XOR turns the wanted byte into zero and the others into something else, so one zero
        // test serves DEL, '#' and '/'.
        bad |= hasZero(v ^ (k01 * 0x7F));
        bad |= hasZero(v ^ (k01 * '#'));
        bad |= hasZero(v ^ (k01 * '/'));
        // The flag of byte k is bit 8k + 7, so dividing by 8 gives k: a '/' in the third byte sets
        // bit 23, and 23 / 8 is 2. This counts the lowest byte of the word as the first of the
        // text, as a little-endian load gives it.
        if (bad != 0)
            return i + static_cast<size_t>(__builtin_ctzll(bad)) / 8;
    }
    for (; i < n; ++i) {
        // Unsigned here, unlike the vector loop: the bytes of multi-byte characters are 0x80 and
        // up and are caught by the upper bound.
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (c < 0x20 || c >= 0x7F || c == '#' || c == '/')
            break;
    }
    return i;
}

}  // namespace

// UTF-8, no control characters; cuts the comment off the line.
bool CTextReader::CheckLine()
{
    const char* const pBegin = m_text.data();
    // The end of the line before any cut. It bounds Utf8Length, so a character broken off at the
    // line's end is not completed with bytes of the next line.
    const char* const pEnd = pBegin + m_nLineEnd;
    // Equal to the line's end as long as no comment was found. The scan goes on behind a comment's
    // start, so a control character or broken UTF-8 inside a comment is refused too.
    size_t nCut = m_nLineEnd;
    for (size_t i = m_nLineStart; i < m_nLineEnd;) {
        i += PlainAsciiRun(pBegin + i, m_nLineEnd - i);
        if (i >= m_nLineEnd)
            break;
        const unsigned char c = static_cast<unsigned char>(m_text[i]);
        // A tab also stops PlainAsciiRun but is let through here, and is then stepped over like
        // any other character.
        if ((c < 0x20 && c != '\t') || c == 0x7F)
            return Fail(i, ControlCharacterText(c));
        const size_t n = Utf8Length(pBegin + i, pEnd);
        if (n == 0)
            return Fail(i, TR("文本不是有效的 UTF-8（请以 UTF-8 编码保存）"));
        // A single '/' is a division and stays; it takes two to start a comment. The first start
        // wins: in "1 # a // b" the cut is at the '#', and the later "//" no longer moves it.
        if (nCut == m_nLineEnd && (c == '#' || (c == '/' && i + 1 < m_nLineEnd && m_text[i + 1] == '/')))
            nCut = i;
        // PlainAsciiRun gives 0 at the byte it stopped on, so this step is what moves past a tab,
        // a '#', a lone '/' or a whole multi-byte character.
        i += n;
    }
    // Set after the loop, since the loop still needs the uncut end. From here on the token readers
    // take m_nLineEnd as their limit and never see the comment.
    m_nLineEnd = nCut;
    // Trailing white space carries nothing.
    while (m_nLineEnd > m_nLineStart) {
        // White space may mix one-byte spaces with the three-byte ideographic one, so both are
        // tried each round. The length test keeps the comparison from reaching back before the
        // line's start.
        if (IsAsciiSpace(m_text[m_nLineEnd - 1]))
            --m_nLineEnd;
        else if (m_nLineEnd - m_nLineStart >= 3 && m_text.compare(m_nLineEnd - 3, 3, kIdeographicSpace) == 0)
            m_nLineEnd -= 3;
        else
            break;
    }
    return true;
}

// Reads the whole text or nothing. CheckLine must pass before a line is looked at; a header line
// then opens an item through ReadHeader, any other line goes to ReadExpressionLine as part of the
// open item, and FinishItem closes the last one. The first failure stops the loop, empties records
// and hands out m_error; success replaces records and resets error.
bool CTextReader::Run(std::vector<std::unique_ptr<Record>>& records, TextError& error)
{
    CTextLines lines(m_text);
    bool bOk = true;
    while (bOk && lines.Next(&m_nLineStart, &m_nLineEnd)) {
        // Counted before the check and for blank lines too, so that whatever is reported about
        // this line carries its place in the text.
        ++m_nLine;
        if (!CheckLine()) {
            bOk = false;
            break;
        }
        // A line of spaces or of a comment alone has nothing left after CheckLine and is passed
        // over, also between the statements of an item.
        const size_t nFirst = SkipSpace(m_nLineStart);
        if (nFirst >= m_nLineEnd)
            continue;
        // The whole-word tests come first. A keyword with something stuck to it, such as a number
        // without a space, falls to the third test and gets a message about the missing space, not
        // one about an unknown statement. The error position there uses the length of kProcedure
        // for both keywords, so it relies on the two being equally long in bytes.
        if (StartsWithWord(nFirst, kProcedure))
            bOk = ReadHeader(nFirst, false);
        else if (StartsWithWord(nFirst, kCondition))
            bOk = ReadHeader(nFirst, true);
        else if (StartsWith(nFirst, kProcedure) || StartsWith(nFirst, kCondition))
            bOk = Fail(nFirst + std::strlen(kProcedure), TR("此处应为空格和ID"));
        else
            bOk = ReadExpressionLine(nFirst);
    }
    if (bOk) {
        // An error about the last item points at its header.
        bOk = FinishItem();
    }
    if (!bOk) {
        error = m_error;
        records.clear();
        return false;
    }
    records = std::move(m_records);
    error = TextError();
    return true;
}

// Reads one condition expression from part of a line, with no items around it. The caller's words
// stand for operands and are tried before anything else in ReadToken; the list is kept by pointer
// and must live through the call. Tokens are replaced on success and emptied on failure.
bool CTextReader::RunCondition(size_t nBegin, size_t nEnd, const std::vector<TextOperandWord>& words,
                               std::vector<Token>& tokens, TextError& error)
{
    m_pWords = &words;
    m_nLine = 1;
    // The check starts at the beginning of the text and not at nBegin, so error positions count
    // from there. A comment sign before nBegin can therefore pull m_nLineEnd below it, which is
    // why nBegin is limited once more after CheckLine; the expression is then empty.
    m_nLineStart = 0;
    m_nLineEnd = std::min(nEnd, m_text.size());
    CExpression expr(0);
    // Without a line break find gives npos, which passes as well. A break at or behind the end
    // does no harm; one before it means that the range spans lines.
    bool bOk = m_text.find('\n') >= m_nLineEnd && nBegin <= m_nLineEnd;
    if (!bOk)
        Fail(std::min(nBegin, m_nLineEnd), TR("表达式不能跨行"));
    else
        bOk = CheckLine() && ReadExpression(std::min(nBegin, m_nLineEnd), expr, CONDITION_PACK_CAPACITY);
    if (!bOk) {
        error = m_error;
        tokens.clear();
        return false;
    }
    tokens = expr.GetTokens();
    error = TextError();
    return true;
}

// ---------------------------------------------------------------- items

namespace {

// The display symbols of the item list and the editors' keys, read as
// their ASCII operators.
struct WideOperator {
    const char* pszText;
    int32_t nKind;
};
// clang-format off
const WideOperator kWideOperators[] = {
    {"＋", TK_ADD},    {"－", TK_SUB},    {"×", TK_MUL}, {"／", TK_DIV}, {"÷", TK_DIV},
    {"（", TK_LPAREN}, {"）", TK_RPAREN}, {"＜", TK_LT}, {"＞", TK_GT},  {"＝", TK_EQ},  // untranslated: symbols
    {"≤", TK_LE},      {"≥", TK_GE},      {"≠", TK_NE},
};
// clang-format on

// The register type names once, with their lengths, not a call per register.
struct TypeName {
    const char* psz;
    size_t n;
};

// Built on the first call and kept. The index is the ScalarType value, and ReadRegister adds the
// same index to TK_REG_S16, so the order of the types must match the order of the register kinds.
const std::array<TypeName, SCALAR_REGISTER_TYPES>& RegisterTypeNames()
{
    static const auto kNames = [] {
        std::array<TypeName, SCALAR_REGISTER_TYPES> names{};
        for (size_t i = 0; i < names.size(); ++i) {
            names[i].psz = GetScalarTypeName(static_cast<ScalarType>(i));
            names[i].n = std::strlen(names[i].psz);
        }
        return names;
    }();
    return kNames;
}

}  // namespace

// The start of a register as two 8-byte words with a mask for the bytes that count. "REG[U16,"
// fills 8 bytes, so the second word is masked out whole; "REG[FP32," has 9, and one byte of the
// second word counts. ReadPlainRegister can then compare a prefix without a loop over characters.
const std::array<RegisterPrefix, SCALAR_REGISTER_TYPES>& RegisterPrefixes()
{
    static const auto kPrefixes = [] {
        std::array<RegisterPrefix, SCALAR_REGISTER_TYPES> prefixes{};
        for (size_t i = 0; i < prefixes.size(); ++i) {
            const std::string text = std::string("REG[") + RegisterTypeNames()[i].psz + ",";
            char aText[16] = {};
            unsigned char aMask[16] = {};
            const size_t n = std::min(text.size(), sizeof aText);
            std::memcpy(aText, text.data(), n);
            std::memset(aMask, 0xFF, n);
            // Copied as bytes, just as ReadPlainRegister loads the text, so the two compare equal
            // whatever the byte order of the machine.
            std::memcpy(prefixes[i].aText, aText, sizeof aText);
            std::memcpy(prefixes[i].aMask, aMask, sizeof aMask);
            prefixes[i].n = n;
        }
        return prefixes;
    }();
    return kPrefixes;
}

// ---------------------------------------------------------------- expressions

bool CTextReader::ReadExpressionLine(size_t nAt)
{
    // A statement belongs to the item whose header came before it; text that starts with an
    // expression has none.
    if (!m_bInItem)
        return Fail(nAt, TR("语句之前缺少“过程”或“条件”行"));
    // The writer puts this word before the raw bytes of a statement it could not express as
    // tokens. Such a line is refused by name here, before the token reader would stumble over the
    // bytes.
    if (StartsWithWord(nAt, kDamaged))
        return Fail(nAt, TR("这条语句在程序文件中已损坏（只列出了原始字节），不能读入"));
    // A condition holds a single expression, read straight into m_condition; m_bHasExpression
    // makes a second line an error. A procedure's statements take the path below and are also
    // packed into bytes on the way.
    if (m_bCondition) {
        if (m_bHasExpression)
            return Fail(nAt, TR("条件只能有一行表达式"));
        if (!ReadExpression(nAt, m_condition, CONDITION_PACK_CAPACITY))
            return false;
        m_bHasExpression = true;
        return true;
    }
    // Read in place: a statement copied into the list costs a copy of its tokens.
    if (m_nStatements == m_statements.size())
        m_statements.emplace_back(1);
    // The first m_nStatements entries are in use and the list grows when all of them are. An entry
    // left from earlier reading may still hold tokens, so it is emptied first.
    CExpression& statement = m_statements[m_nStatements];
    statement.RemoveAllTokens();
    int nPacked = 0;
    // Each token writes five bytes before the capacity is tested. With nPacked at most at the
    // capacity, the last write ends five bytes past it, and the 8 spare bytes take that up.
    uint8_t aPacked[STATEMENT_PACK_CAPACITY + 8];
    if (!ReadExpression(nAt, statement, STATEMENT_PACK_CAPACITY, &nPacked, aPacked))
        return false;
    ++m_nStatements;
    const size_t nSize = static_cast<size_t>(nPacked);
    // Tested before the bytes are appended, so m_nStoredLength and m_procedureBytes stay within
    // the limit and in step with each other.
    if (m_nStoredLength + nSize > MAX_STORED_LENGTH)
        return Fail(nAt, FormatText(TR("过程 %1 过长（超过 65535 字节）"), {std::to_string(m_nId)}));
    m_nStoredLength += nSize;
    m_procedureBytes.insert(m_procedureBytes.end(), aPacked, aPacked + nSize);
    return true;
}

bool CTextReader::ReadExpression(size_t nAt, CExpression& expr, int nCapacity, int* pPacked, uint8_t* pBytes)
{
    const int bStatement = expr.m_bStatementStyle;
    bool bExpectOperand = true;
    long nDepth = 0;
    size_t nTokenEnd = nAt;
    // Kept token by token: GetPackedSize walks the whole list.
    int nPacked = expr.GetPackedSize(nCapacity);
    for (nAt = SkipSpace(nAt); nAt < m_nLineEnd; nAt = SkipSpace(nAt)) {
        const size_t nStart = nAt;
        // ReadToken moves nAt behind the token. The start is kept apart so that a refusal points
        // at the token itself and not at what follows it.
        Token token;
        if (!ReadToken(nAt, bExpectOperand, token))
            return false;
        if (!expr.AddToken(token.nKind, token.nValue))
            return Fail(nStart, RefusalMessage(expr, token.nKind, bExpectOperand, nDepth));
        const int32_t k = token.nKind;
        if (pBytes) {
            // Five bytes whatever the size: the next token writes over the rest.
            uint8_t* const q = pBytes + nPacked;
            q[0] = static_cast<uint8_t>(k);
            q[1] = static_cast<uint8_t>(token.nValue);
            q[2] = static_cast<uint8_t>(token.nValue >> 8);
            q[3] = static_cast<uint8_t>(token.nValue >> 16);
            q[4] = static_cast<uint8_t>(token.nValue >> 24);
        }
        // The sizes must agree with PackedTokenSize in the writer, which checks stored bytes
        // against them. "REG[U16,0x0010] = 5" takes 3 + 1 + 3 bytes, 8 with the length byte in
        // front.
        nPacked += IsOperatorKind(k)                              ? 1
                   : IsJumpKind(k)                                ? 2
                   : (k == TK_S32 || k == TK_U32 || k == TK_FP32) ? 5
                                                                  : 3;
        // Tested per token, so the error points at the first one that no longer fits.
        if (nPacked > nCapacity)
            return Fail(nStart,
                        bStatement ? TR("语句过长（超过 254 字节）") : TR("条件表达式过长（超过 252 字节）"));
        nTokenEnd = nAt;
        // Decides how a following '-' is read. In "3 -2" the 3 ends an operand and the '-' is a
        // subtraction; in "3 * -2" an operand is due after the '*', and "-2" becomes one literal.
        if (IsLiteralKind(k) || IsRegisterKind(k) || IsJumpKind(k) || k == TK_RPAREN)
            bExpectOperand = false;
        else
            bExpectOperand = true;
        // The depth serves the error messages; whether the parentheses match is left to expr.
        if (k == TK_LPAREN)
            ++nDepth;
        if (k == TK_RPAREN)
            --nDepth;
    }
    // Each token was allowed where it stood, but the whole may still be unfinished, as "1 +" is.
    // The error points behind the last token, not behind trailing spaces; for an empty expression
    // that is its start.
    if (!expr.IsValid(1))
        return Fail(nTokenEnd, IncompleteMessage(expr, bExpectOperand, nDepth));
    if (pPacked)
        *pPacked = nPacked;
    // The length byte does not count itself, and it can be filled in only now that all tokens are
    // known.
    if (pBytes)
        pBytes[0] = static_cast<uint8_t>(nPacked - 1);
    return true;
}

// Reads one token at nAt, which must lie before m_nLineEnd, and leaves nAt behind it. The order of
// the attempts matters: the caller's words, numbers, a sign that belongs to a literal, ASCII
// operators, wide symbols, and words last. A false return comes with an error set and ends the
// reading, so nAt has no use after it.
bool CTextReader::ReadToken(size_t& nAt, bool bExpectOperand, Token& token)
{
    const size_t nStart = nAt;
    const char c = m_text[nAt];
    auto op = [&](int32_t nKind, size_t nLength) {
        token = Token{nKind, 0};
        nAt += nLength;
        return true;
    };
    if (m_pWords) {
        for (const TextOperandWord& w : *m_pWords) {
            // An empty word would match everywhere without moving nAt. The first match in the list
            // wins, so where one word begins with another their order can matter.
            const size_t n = w.strWord.size();
            if (n == 0 || !StartsWith(nAt, w.strWord.c_str()))
                continue;
            // A word ending in a word character must end there in the text too: "Temp" is not
            // found in "Temp2". One ending in a bracket or sign needs no such check.
            if (IsWordChar(w.strWord.back()) && nAt + n < m_nLineEnd && IsWordChar(m_text[nAt + n]))
                continue;
            token = w.token;
            nAt += n;
            return true;
        }
    }
    if (IsDigit(c) || (c == '.' && nAt + 1 < m_nLineEnd && IsDigit(m_text[nAt + 1])))
        return ReadNumber(nAt, false, nStart, token);
    // The sign is taken into the literal here, which lets -32768 fit S16 although 32768 does not.
    // nStart stays on the '-', so range errors point at the sign.
    if (c == '-' && bExpectOperand && nAt + 1 < m_nLineEnd) {
        const char d = m_text[nAt + 1];
        if (IsDigit(d) || d == '.') {
            ++nAt;
            return ReadNumber(nAt, true, nStart, token);
        }
        // Other words on these letters, "-not" for one, fall through and the '-' becomes an
        // operator.
        if (d == 'i' || d == 'I' || d == 'n' || d == 'N') {
            size_t nWordEnd = nAt + 1;
            while (nWordEnd < m_nLineEnd && IsWordChar(m_text[nWordEnd])) ++nWordEnd;
            const std::string word = Upper(m_text.substr(nAt + 1, nWordEnd - nAt - 1));
            if (word == "INF" || word == "NAN") {
                nAt = nWordEnd;
                return ReadFloatWord(nAt, true, nStart, word, token);
            }
        }
    }
    // Two-character forms are tried before their first character alone; otherwise "<=" would give
    // '<' and then '='. Several spellings share a kind: "&" and "&&", "|" and "||", "=" and "==",
    // "~" and "!".
    switch (c) {
    case '+': return op(TK_ADD, 1);
    case '-': return op(TK_SUB, 1);
    case '*': return op(TK_MUL, 1);
    case '/': return op(TK_DIV, 1);
    case '&': return op(TK_AND, StartsWith(nAt, "&&") ? 2 : 1);
    case '|': return op(TK_OR, StartsWith(nAt, "||") ? 2 : 1);
    case '~': return op(TK_NOT, 1);
    case '^': return op(TK_XOR, 1);
    case '(': return op(TK_LPAREN, 1);
    case ')': return op(TK_RPAREN, 1);
    case '!': return StartsWith(nAt, "!=") ? op(TK_NE, 2) : op(TK_NOT, 1);
    case '<': return StartsWith(nAt, "<=") ? op(TK_LE, 2) : op(TK_LT, 1);
    case '>': return StartsWith(nAt, ">=") ? op(TK_GE, 2) : op(TK_GT, 1);
    case '=': return op(TK_EQ, StartsWith(nAt, "==") ? 2 : 1);
    default: break;
    }
    // The wide symbols all start with such a byte, so plain ASCII text never walks the table.
    if (static_cast<unsigned char>(c) >= 0x80) {
        for (const WideOperator& w : kWideOperators)
            if (StartsWith(nAt, w.pszText))
                return op(w.nKind, std::strlen(w.pszText));
    }

    if (IsWordChar(c)) {
        // The quick form first. It leaves nAt alone when it does not match, so the general path
        // below reads the same characters again and finds the error, if there is one.
        if (c == 'R' && ReadPlainRegister(nAt, token))
            return true;
        // The full word is measured before it is compared, so "ANDY" is an unknown word and not
        // AND followed by Y.
        size_t nWordEnd = nAt;
        while (nWordEnd < m_nLineEnd && IsWordChar(m_text[nWordEnd])) ++nWordEnd;
        if (WordIs(nAt, nWordEnd, "REG")) {
            nAt = nWordEnd;
            return ReadRegister(nAt, token);
        }
        const bool bCall = WordIs(nAt, nWordEnd, "CALL");
        if (bCall || WordIs(nAt, nWordEnd, "GOTO")) {
            nAt = nWordEnd;
            return ReadJump(nAt, bCall ? TK_CALL : TK_GOTO, token);
        }
        if (WordIs(nAt, nWordEnd, "INF") || WordIs(nAt, nWordEnd, "NAN")) {
            const std::string word = Upper(m_text.substr(nAt, nWordEnd - nAt));
            nAt = nWordEnd;
            return ReadFloatWord(nAt, false, nStart, word, token);
        }
        static const struct {
            const char* pszWord;
            int32_t nKind;
        } kWords[] = {{"AND", TK_AND}, {"OR", TK_OR}, {"NOT", TK_NOT}, {"XOR", TK_XOR}};
        for (const auto& w : kWords)
            if (WordIs(nAt, nWordEnd, w.pszWord))
                return op(w.nKind, nWordEnd - nAt);
        return Fail(nStart, FormatText(TR("无法识别“%1”"), {m_text.substr(nAt, nWordEnd - nAt)}));
    }
    // The whole character goes into the message, not its first byte, which would break the
    // message's own UTF-8.
    const size_t nChar = std::max<size_t>(1, Utf8Length(m_text.data() + nAt, m_text.data() + m_nLineEnd));
    return Fail(nStart, FormatText(TR("无法识别的字符“%1”"), {m_text.substr(nAt, nChar)}));
}

// Called with nAt behind "inf" or "nan". The bits are set directly and not through float
// arithmetic, so a NaN's payload comes back exactly as the writer's "nan(0x…)" gave it.
bool CTextReader::ReadFloatWord(size_t& nAt, bool bNegative, size_t nStart, const std::string& word,
                                Token& token)
{
    uint32_t nBits = word == "INF" ? 0x7F800000u : kPlainNanBits;
    if (word == "NAN" && nAt < m_nLineEnd && m_text[nAt] == '(') {
        // nan(0xXXXXXXXX): a NaN given by its bits.
        size_t i = nAt + 1;
        if (!StartsWith(i, "0x") && !StartsWith(i, "0X"))
            return Fail(i, TR("nan(…) 中应为 0x 加 8 位十六进制的位模式"));
        i += 2;
        uint64_t nValue = 0;
        const size_t nDigits = i;
        while (i < m_nLineEnd && IsHexDigit(m_text[i])) {
            // Held at 2^40, which stays above 0xFFFFFFFF however many digits follow; without the
            // limit a long string could shift its high digits out and look valid.
            nValue =
                std::min<uint64_t>((nValue << 4) | static_cast<uint64_t>(HexValue(m_text[i])), 1ull << 40);
            ++i;
        }
        if (i == nDigits || nValue > 0xFFFFFFFFull)
            return Fail(nDigits, TR("nan(…) 中应为 0x 加 8 位十六进制的位模式"));
        if (i >= m_nLineEnd || m_text[i] != ')')
            return Fail(i, TR("缺少“)”"));
        nBits = static_cast<uint32_t>(nValue);
        // A NaN has all exponent bits set and a fraction that is not zero: 0x7FC00001 passes,
        // 0x7F800000 is infinity and is refused.
        if ((nBits & 0x7F800000u) != 0x7F800000u || (nBits & 0x007FFFFFu) == 0)
            return Fail(nDigits, TR("nan(…) 中的位模式不是 NaN"));
        nAt = i + 1;
    }
    // Catches what sticks to the value, such as "inf.5" or a digit right after the closing
    // parenthesis.
    if (nAt < m_nLineEnd && (IsWordChar(m_text[nAt]) || m_text[nAt] == '.'))
        return Fail(nStart, TR("无法识别的数值"));
    // The sign is flipped, not set: with a '-' in front, nan(0xFFC00001) becomes 0x7FC00001.
    if (bNegative)
        nBits ^= 0x80000000u;
    token = Token{TK_FP32, nBits};
    return true;
}

// Reads the number at nAt, whose sign the caller has already passed and gives in bNegative.
// Without a suffix a whole number is S16 and a real one FP32; a suffix picks another type, and a
// value outside the type is an error, never cut to fit.
bool CTextReader::ReadNumber(size_t& nAt, bool bNegative, size_t nStart, Token& token)
{
    // The writer's 16-bit literals, "123" and "123u", in range: what the
    // general reading below gives, without its suffix and range tables.
    {
        const char* const p = m_text.data();
        size_t i = nAt;
        uint32_t nValue = 0;
        // Six digits at most cannot overflow nValue and are enough to go beyond 65535. Anything
        // longer or out of range goes to the general reading, which has the messages; nAt has not
        // moved by then.
        while (i < m_nLineEnd && i - nAt < 6 && IsDigit(p[i]))
            nValue = nValue * 10 + static_cast<uint32_t>(p[i++] - '0');
        const bool bUnsigned = i < m_nLineEnd && p[i] == 'u';
        const size_t nEnd = i + (bUnsigned ? 1 : 0);
        // What follows must not belong to the number: "12l", "0x10" and "1.5" all fail here and
        // are read below.
        const bool bEnded = nEnd >= m_nLineEnd || (!IsWordChar(p[nEnd]) && p[nEnd] != '.');
        const bool bDecimal =
            i > nAt && !(i - nAt > 1 && p[nAt] == '0' && (p[nAt + 1] == 'x' || p[nAt + 1] == 'X'));
        if (bDecimal && bEnded && (i >= m_nLineEnd || !IsDigit(p[i]))) {
            // The sign counts before the range test: -32768 passes and is stored as 0x8000, -5 as
            // 0xFFFB, while "-1u" goes on to the general reading and is refused there.
            const int32_t nSigned = bNegative ? -static_cast<int32_t>(nValue) : static_cast<int32_t>(nValue);
            if (bUnsigned ? nSigned >= 0 && nSigned <= 65535 : nSigned >= -32768 && nSigned <= 32767) {
                token = Token{bUnsigned ? TK_U16 : TK_S16, static_cast<uint32_t>(nSigned) & 0xFFFF};
                nAt = nEnd;
                return true;
            }
        }
    }
    const size_t nDigits = nAt;
    bool bHex = false;
    bool bReal = false;
    if (StartsWithHexPrefix(nAt)) {
        bHex = true;
        nAt += 2;
        while (nAt < m_nLineEnd && IsHexDigit(m_text[nAt])) ++nAt;
        if (nAt == nDigits + 2)
            return Fail(nStart, TR("0x 之后缺少十六进制数字"));
    } else {
        while (nAt < m_nLineEnd && IsDigit(m_text[nAt])) ++nAt;
        if (nAt < m_nLineEnd && m_text[nAt] == '.') {
            bReal = true;
            ++nAt;
            while (nAt < m_nLineEnd && IsDigit(m_text[nAt])) ++nAt;
        }
        // The exponent counts only with a digit behind it. In "1e" the 'e' is left over and is
        // refused as a suffix.
        if (nAt < m_nLineEnd && (m_text[nAt] == 'e' || m_text[nAt] == 'E')) {
            size_t i = nAt + 1;
            if (i < m_nLineEnd && (m_text[i] == '+' || m_text[i] == '-'))
                ++i;
            if (i < m_nLineEnd && IsDigit(m_text[i])) {
                bReal = true;
                while (i < m_nLineEnd && IsDigit(m_text[i])) ++i;
                nAt = i;
            }
        }
    }
    // Everything attached to the number is taken as its suffix, dots included, so "1.2.3" is
    // refused for ".3" and not split into two numbers.
    const size_t nNumberEnd = nAt;
    while (nAt < m_nLineEnd && (IsWordChar(m_text[nAt]) || m_text[nAt] == '.')) ++nAt;
    const std::string_view number(m_text.data() + nDigits, nNumberEnd - nDigits);

    int nType;
    // In a hexadecimal number an 'f' is a digit and never gets here as a suffix: 0x1F is 31. A
    // whole number such as "5f" does become FP32.
    if (nAt == nNumberEnd)
        nType = bReal ? TK_FP32 : TK_S16;
    else if (WordIs(nNumberEnd, nAt, "U"))
        nType = TK_U16;
    else if (WordIs(nNumberEnd, nAt, "L"))
        nType = TK_S32;
    else if (WordIs(nNumberEnd, nAt, "UL") || WordIs(nNumberEnd, nAt, "LU"))
        nType = TK_U32;
    else if (WordIs(nNumberEnd, nAt, "F") && !bHex)
        nType = TK_FP32;
    else
        return Fail(nNumberEnd, FormatText(TR("无法识别的数值后缀“%1”（应为 u、l、ul 或 f）"),
                                           {m_text.substr(nNumberEnd, nAt - nNumberEnd)}));
    if (bReal && nType != TK_FP32)
        return Fail(nStart, TR("带小数点或指数的数值只能是 FP32（后缀 f）"));

    if (nType == TK_FP32) {
        float f = 0;
        // from_chars does not depend on the locale, so the point is a point everywhere. It must
        // use up all of the number; a lone "." fails here.
        const auto res = std::from_chars(number.data(), number.data() + number.size(), f);
        if (res.ec == std::errc::result_out_of_range)
            return Fail(nStart, TR("数值超出 FP32 的范围"));
        if (res.ec != std::errc() || res.ptr != number.data() + number.size())
            return Fail(nStart, TR("无法识别的数值"));
        // Negated after reading, which keeps the sign of zero: "-0.0f" gives the bits 0x80000000.
        if (bNegative)
            f = -f;
        uint32_t nBits;
        std::memcpy(&nBits, &f, sizeof nBits);
        token = Token{TK_FP32, nBits};
        return true;
    }

    // The magnitude, saturated well past every type's range.
    uint64_t nValue = 0;
    // 2^40 times ten or sixteen still fits in 64 bits, so the loop cannot wrap back into a valid
    // range.
    const uint64_t kCap = 1ull << 40;
    for (size_t i = bHex ? 2 : 0; i < number.size(); ++i)
        nValue = std::min(bHex ? (nValue << 4) | static_cast<uint64_t>(HexValue(number[i]))
                               : nValue * 10 + static_cast<uint64_t>(number[i] - '0'),
                          kCap);
    struct Range {
        int64_t nMin;
        int64_t nMax;
        uint64_t nBitsMax;       // a hexadecimal literal is the type's bit pattern
        const char* pszOutside;  // the message for a number outside
    };
    // Indexed by nType, so the literal kinds S16, U16, S32 and U32 must be 0 to 3 in this order.
    static const Range kRanges[4] = {
        {-32768, 32767, 0xFFFF, N_("数值超出 S16 的范围（-32768~32767）")},
        {0, 65535, 0xFFFF, N_("数值超出 U16 的范围（0~65535）")},
        {-2147483648LL, 2147483647LL, 0xFFFFFFFFull, N_("数值超出 S32 的范围（-2147483648~2147483647）")},
        {0, 4294967295LL, 0xFFFFFFFFull, N_("数值超出 U32 的范围（0~4294967295）")},
    };
    const Range& range = kRanges[nType];
    uint32_t nBits;
    // Hexadecimal without a sign gives the bits: 0xFFFF is -1 as S16. With a sign it is a value
    // like any decimal: -0x8000 just fits S16 and -0x8001 does not.
    if (bHex && !bNegative) {
        if (nValue > range.nBitsMax)
            return Fail(nStart, TranslateText(range.pszOutside));
        nBits = static_cast<uint32_t>(nValue);
    } else {
        const int64_t nSigned = bNegative ? -static_cast<int64_t>(nValue) : static_cast<int64_t>(nValue);
        if (nSigned < range.nMin || nSigned > range.nMax)
            return Fail(nStart, TranslateText(range.pszOutside));
        nBits = static_cast<uint32_t>(static_cast<uint64_t>(nSigned));
    }
    // What the packed form gives back: 16-bit values with their upper bits clear.
    if (nType == TK_S16 || nType == TK_U16)
        nBits &= 0xFFFF;
    token = Token{nType, nBits};
    return true;
}

// The general form, with nAt behind REG: spaces may stand around each part, and the address may be
// a name from the register table. ReadPlainRegister must give the same token for the forms it
// takes.
bool CTextReader::ReadRegister(size_t& nAt, Token& token)
{
    nAt = SkipSpace(nAt);
    if (nAt >= m_nLineEnd || m_text[nAt] != '[')
        return Fail(nAt, TR("REG 之后应为“[类型,地址]”，例如 REG[U16,0x0010]"));
    nAt = SkipSpace(nAt + 1);
    size_t nTypeEnd = nAt;
    while (nTypeEnd < m_nLineEnd && IsWordChar(m_text[nTypeEnd])) ++nTypeEnd;
    const auto& names = RegisterTypeNames();
    int nType = 0;
    while (nType < SCALAR_REGISTER_TYPES && !WordIs(nAt, nTypeEnd, names[static_cast<size_t>(nType)].psz))
        ++nType;
    if (nType == SCALAR_REGISTER_TYPES)
        return Fail(nAt, TR("寄存器类型应为 S16、U16、S32、U32 或 FP32"));
    nAt = SkipSpace(nTypeEnd);
    if (nAt >= m_nLineEnd || m_text[nAt] != ',')
        return Fail(nAt, TR("寄存器类型之后应为“,”和地址"));
    nAt = SkipSpace(nAt + 1);

    // A leading 0x or digit settles that this is no name, so a table name starting that way cannot
    // be used here. Decimal addresses are refused with a hint, not converted.
    uint32_t address = 0;
    if (StartsWithHexPrefix(nAt)) {
        const size_t nDigits = nAt + 2;
        size_t i = nDigits;
        uint64_t nValue = 0;
        while (i < m_nLineEnd && IsHexDigit(m_text[i])) {
            nValue =
                std::min<uint64_t>((nValue << 4) | static_cast<uint64_t>(HexValue(m_text[i])), 1ull << 40);
            ++i;
        }
        if (i == nDigits)
            return Fail(nAt, TR("0x 之后缺少十六进制数字"));
        if (nValue > 0xFFFF)
            return Fail(nAt, TR("寄存器地址超出 0x0000~0xFFFF"));
        address = static_cast<uint32_t>(nValue);
        nAt = i;
    } else if (nAt < m_nLineEnd && IsDigit(m_text[nAt])) {
        return Fail(nAt, TR("地址应写成 0x 加十六进制数字（例如 0x0010），或写寄存器名"));
    } else if (!ReadRegisterName(nAt, address)) {
        return false;
    }
    nAt = SkipSpace(nAt);
    if (nAt >= m_nLineEnd || m_text[nAt] != ']')
        return Fail(nAt, TR("寄存器地址之后应为“]”"));
    ++nAt;
    // nType is the place in the type names, so this needs the register kinds to follow TK_REG_S16
    // in the same order.
    token = Token{TK_REG_S16 + nType, address};
    return true;
}

// "REG[U16,0x0010]" exactly as the writer puts it, the form of almost every
// register of a text: what ReadRegister makes of it, without its spaces,
// cases and names. False, with nothing read, for anything else.
bool CTextReader::ReadPlainRegister(size_t& nAt, Token& token) const
{
    // The words are read from the text as it is, which holds the line's end
    // and its comment: the masks and the length test keep to the line.
    if (nAt + 16 > m_text.size())
        return false;
    // Sixteen bytes are loaded at once. The shortest register has 15, so one that closes the text
    // with nothing behind it lacks a byte and goes to ReadRegister instead.
    const char* const p = m_text.data() + nAt;
    const size_t nLeft = m_nLineEnd - nAt;
    uint64_t aWord[2];
    std::memcpy(aWord, p, sizeof aWord);
    for (const RegisterPrefix& prefix : m_prefixes) {
        if ((((aWord[0] ^ prefix.aText[0]) & prefix.aMask[0]) |
             ((aWord[1] ^ prefix.aText[1]) & prefix.aMask[1])) != 0)
            continue;
        // With a prefix of 8 or 9 bytes the whole is 15 or 16, so the bytes looked at below lie
        // inside the 16 known to be there; the length test then makes sure that they also belong
        // to this line.
        const size_t n = prefix.n;
        // "0x", four digits, "]"
        if (nLeft < n + 7)
            return false;
        const char* const h = p + n;
        if (h[0] != '0' || (h[1] != 'x' && h[1] != 'X') || h[6] != ']')
            return false;
        uint32_t address = 0;
        for (int i = 2; i < 6; ++i) {
            if (!IsHexDigit(h[i]))
                return false;
            address = (address << 4) | static_cast<uint32_t>(HexValue(h[i]));
        }
        // The place in m_prefixes is the register type, the same number ReadRegister counts up to.
        // nAt moves only here, after every test has passed.
        token = Token{TK_REG_S16 + static_cast<int32_t>(&prefix - m_prefixes.data()), address};
        nAt += n + 7;
        return true;
    }
    return false;
}

// Gives the address of "NAME" or "NAME+offset". The name ends at a space, '+', ',' or ']', so a
// table name holding one of these cannot be written in a text.
bool CTextReader::ReadRegisterName(size_t& nAt, uint32_t& address)
{
    const size_t nName = nAt;
    while (nAt < m_nLineEnd && !IsSpaceAt(nAt) && m_text[nAt] != '+' && m_text[nAt] != ']' &&
           m_text[nAt] != ',')
        ++nAt;
    if (nAt == nName)
        return Fail(nName, TR("缺少寄存器地址或寄存器名"));
    const std::string name = m_text.substr(nName, nAt - nName);
    if (!m_pTable || m_pTable->GetCount() == 0)
        return Fail(nName, FormatText(TR("没有寄存器表（--registers），不能使用寄存器名“%1”"), {name}));
    const RegisterEntry* pEntry = nullptr;
    // Compared byte for byte, case included; of several entries with one name the first is taken.
    for (const RegisterEntry& entry : m_pTable->GetEntries()) {
        if (entry.strName == name) {
            pEntry = &entry;
            break;
        }
    }
    if (!pEntry)
        return Fail(nName, FormatText(TR("寄存器表中没有“%1”"), {name}));

    uint64_t nOffset = 0;
    // Looked ahead with a separate index: nAt passes the spaces only if a '+' follows.
    size_t i = SkipSpace(nAt);
    if (i < m_nLineEnd && m_text[i] == '+') {
        i = SkipSpace(i + 1);
        const size_t nDigits = i;
        const bool bHex = StartsWithHexPrefix(i);
        if (bHex)
            i += 2;
        const size_t nFirst = i;
        while (i < m_nLineEnd && (bHex ? IsHexDigit(m_text[i]) : IsDigit(m_text[i]))) {
            nOffset = std::min<uint64_t>(bHex ? (nOffset << 4) | static_cast<uint64_t>(HexValue(m_text[i]))
                                              : nOffset * 10 + static_cast<uint64_t>(m_text[i] - '0'),
                                         1ull << 40);
            ++i;
        }
        if (i == nFirst)
            return Fail(nDigits, TR("“+”之后应为地址偏移（整数）"));
        // The offset must stay inside the entry and the address within 16 bits. With base 0x0010
        // and 4 addresses, +3 gives 0x0013 and +4 is refused. An entry of no addresses fails with
        // any offset here, and without one in the branch below.
        if (nOffset >= pEntry->wCount || pEntry->wBase + nOffset > 0xFFFF)
            return Fail(nDigits, FormatText(TRN("偏移超出寄存器“%1”的范围（共 %2 个地址）", pEntry->wCount),
                                            {name, std::to_string(pEntry->wCount)}));
        nAt = i;
    } else if (pEntry->wCount == 0) {
        return Fail(nName, FormatText(TR("寄存器“%1”不含任何地址"), {name}));
    }
    address = static_cast<uint32_t>(pEntry->wBase + nOffset);
    return true;
}

// Reads the ID behind CALL or GOTO. It checks the ID's range but not whether the text has such an
// item.
bool CTextReader::ReadJump(size_t& nAt, int32_t nKind, Token& token)
{
    static const char* const kMessage = TR("应为 0~126 的过程ID 或 128~254 的条件ID");
    const size_t nNumber = SkipSpace(nAt);
    size_t i = nNumber;
    long nValue = 0;
    while (i < m_nLineEnd && IsDigit(m_text[i])) {
        // The limit keeps a long row of digits from overflowing and is far above any valid ID.
        nValue = std::min(nValue * 10 + (m_text[i] - '0'), 100000L);
        ++i;
    }
    if (i == nNumber || (i < m_nLineEnd && IsWordChar(m_text[i])))
        return Fail(nNumber, kMessage);
    // One number between the two ranges belongs to neither: 126 and 128 pass, 127 does not.
    if (nValue > CONDITION_ID_LAST || nValue == PROCEDURE_ID_LAST + 1)
        return Fail(nNumber, kMessage);
    nAt = i;
    token = Token{nKind, static_cast<uint32_t>(nValue)};
    return true;
}

}  // namespace text_reader

using text_reader::CTextReader;

// A reader serves one text: its position, open item and error live in the object, so each call
// makes a new one. pTable may be null; register names are then refused.
bool ParseProgramText(const std::string& text, const CRegisterTable* pTable,
                      std::vector<std::unique_ptr<Record>>& records, TextError& error)
{
    CTextReader reader(text, pTable);
    return reader.Run(records, error);
}

bool ReadConditionTokens(const std::string& line, size_t nBegin, size_t nEnd, const CRegisterTable* pTable,
                         const std::vector<TextOperandWord>& words, std::vector<Token>& tokens,
                         TextError& error)
{
    CTextReader reader(line, pTable);
    return reader.RunCondition(nBegin, nEnd, words, tokens, error);
}

// Loads a text into store all or nothing. The records go into a store of their own first, and the
// swap comes after everything has been read, so a text with an error leaves the caller's program
// as it was.
bool ReadProgramText(const std::string& text, const CRegisterTable* pTable, CProgramStore& store,
                     TextError& error)
{
    std::vector<std::unique_ptr<Record>> records;
    if (!ParseProgramText(text, pTable, records, error))
        return false;
    CProgramStore loaded;
    for (auto& rec : records) loaded.Append(std::move(rec));
    store.Swap(loaded);
    return true;
}

std::string ControlCharacterText(unsigned char c)
{
    // Four digits and the closing zero need five bytes: 0x07 gives "0007".
    char code[8];
    std::snprintf(code, sizeof code, "%04X", c);
    return FormatText(TR("文本中有控制字符 U+%1"), {code});
}
