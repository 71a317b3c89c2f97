// The program text read line by line: a line checked and cut at its comment,
// item headers and their IDs, the item made into its record when it ends.
#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "model/ProgramStore.h"
#include "model/TextLines.h"
#include "text/TextReader.h"

using namespace text_syntax;

namespace text_reader {

size_t PlainAsciiRun(const char* p, size_t n)
{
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
        bad |= (v - k01 * 0x20) & ~v & k80;
        bad |= hasZero(v ^ (k01 * 0x7F));
        bad |= hasZero(v ^ (k01 * '#'));
        bad |= hasZero(v ^ (k01 * '/'));
        if (bad != 0)
            return i + static_cast<size_t>(__builtin_ctzll(bad)) / 8;
    }
    for (; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (c < 0x20 || c >= 0x7F || c == '#' || c == '/')
            break;
    }
    return i;
}

bool CTextReader::Fail(size_t nAt, const std::string& message)
{
    m_error.nLine = m_nLine;
    // Columns count characters: the line is valid UTF-8 by now.
    int nColumn = 1;
    for (size_t i = m_nLineStart; i < nAt && i < m_text.size(); ++i)
        if ((static_cast<unsigned char>(m_text[i]) & 0xC0) != 0x80)
            ++nColumn;
    m_error.nColumn = nColumn;
    m_error.strMessage = message;
    return false;
}

// UTF-8, no control characters; cuts the comment off the line.
bool CTextReader::CheckLine()
{
    const char* const pBegin = m_text.data();
    const char* const pEnd = pBegin + m_nLineEnd;
    size_t nCut = m_nLineEnd;
    for (size_t i = m_nLineStart; i < m_nLineEnd;) {
        i += PlainAsciiRun(pBegin + i, m_nLineEnd - i);
        if (i >= m_nLineEnd)
            break;
        const unsigned char c = static_cast<unsigned char>(m_text[i]);
        if (c < 0x20 && c != '\t') {
            char code[8];
            std::snprintf(code, sizeof code, "%04X", c);
            return Fail(i, std::string("文本中有控制字符 U+") + code);
        }
        if (c == 0x7F)
            return Fail(i, "文本中有控制字符 U+007F");
        const size_t n = Utf8Length(pBegin + i, pEnd);
        if (n == 0)
            return Fail(i, "文本不是有效的 UTF-8（请以 UTF-8 编码保存）");
        if (nCut == m_nLineEnd && (c == '#' || (c == '/' && i + 1 < m_nLineEnd && m_text[i + 1] == '/')))
            nCut = i;
        i += n;
    }
    m_nLineEnd = nCut;
    // Trailing white space carries nothing.
    while (m_nLineEnd > m_nLineStart) {
        if (IsAsciiSpace(m_text[m_nLineEnd - 1]))
            --m_nLineEnd;
        else if (m_nLineEnd - m_nLineStart >= 3 && m_text.compare(m_nLineEnd - 3, 3, kIdeographicSpace) == 0)
            m_nLineEnd -= 3;
        else
            break;
    }
    return true;
}

bool CTextReader::Run(std::vector<std::unique_ptr<Record>>& records, TextError& error)
{
    CTextLines lines(m_text);
    bool bOk = true;
    while (bOk && lines.Next(&m_nLineStart, &m_nLineEnd)) {
        ++m_nLine;
        if (!CheckLine()) {
            bOk = false;
            break;
        }
        const size_t nFirst = SkipSpace(m_nLineStart);
        if (nFirst >= m_nLineEnd)
            continue;
        if (StartsWithWord(nFirst, kProcedure))
            bOk = ReadHeader(nFirst, false);
        else if (StartsWithWord(nFirst, kCondition))
            bOk = ReadHeader(nFirst, true);
        else if (StartsWith(nFirst, kProcedure) || StartsWith(nFirst, kCondition))
            bOk = Fail(nFirst + std::strlen(kProcedure), "此处应为空格和ID");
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

bool CTextReader::RunCondition(size_t nBegin, size_t nEnd, const std::vector<TextOperandWord>& words,
                               std::vector<Token>& tokens, TextError& error)
{
    m_pWords = &words;
    m_nLine = 1;
    m_nLineStart = 0;
    m_nLineEnd = std::min(nEnd, m_text.size());
    CExpression expr(0);
    bool bOk = m_text.find('\n') >= m_nLineEnd && nBegin <= m_nLineEnd;
    if (!bOk)
        Fail(std::min(nBegin, m_nLineEnd), "表达式不能跨行");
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

bool CTextReader::ReadId(size_t nAt, size_t nEnd, int nFirst, int nLast, const char* pszRangeMessage,
                         int& nId)
{
    if (nAt >= nEnd)
        return Fail(nAt, pszRangeMessage);
    long nValue = 0;
    for (size_t i = nAt; i < nEnd; ++i) {
        if (!IsDigit(m_text[i]))
            return Fail(nAt, pszRangeMessage);
        nValue = std::min(nValue * 10 + (m_text[i] - '0'), 100000L);
    }
    if (nValue < nFirst || nValue > nLast)
        return Fail(nAt, pszRangeMessage);
    nId = static_cast<int>(nValue);
    return true;
}

bool CTextReader::ReadMode(size_t nAt, size_t nEnd, int& nMode)
{
    const std::string word = m_text.substr(nAt, nEnd - nAt);
    for (int i = 0; i < 4; ++i) {
        if (word == kModeNames[i]) {
            nMode = i;
            return true;
        }
    }
    if (word == kModeOnceEditorName) {
        nMode = EXEC_ONCE;
        return true;
    }
    return Fail(nAt, "执行方式应为 条件单次、条件常态、常态执行 或 单次执行");
}

bool CTextReader::ReadSource(size_t nAt, size_t nEnd, uint8_t& value)
{
    static const char* const kMessage = "源应为 0~126 的过程ID、全局 或 函数";
    if (nAt >= nEnd)
        return Fail(nAt, kMessage);
    const std::string word = m_text.substr(nAt, nEnd - nAt);
    if (word == kGlobal)
        value = SOURCE_GLOBAL;
    else if (word == kFunction)
        value = SOURCE_FUNCTION;
    else {
        int nId = 0;
        if (!ReadId(nAt, nEnd, 0, PROCEDURE_ID_LAST, kMessage, nId))
            return false;
        value = static_cast<uint8_t>(nId);
    }
    return true;
}

bool CTextReader::ReadTarget(size_t nAt, size_t nEnd, uint8_t& value)
{
    static const char* const kMessage = "目标应为 0~126 的过程ID 或 无效";
    if (nAt >= nEnd)
        return Fail(nAt, kMessage);
    if (m_text.compare(nAt, nEnd - nAt, kNone) == 0 && nEnd - nAt == std::strlen(kNone)) {
        value = TARGET_NONE;
        return true;
    }
    int nId = 0;
    if (!ReadId(nAt, nEnd, 0, PROCEDURE_ID_LAST, kMessage, nId))
        return false;
    value = static_cast<uint8_t>(nId);
    return true;
}

bool CTextReader::ExpectWord(size_t nAt, size_t nEnd, const char* pszWord, const char* pszAlias)
{
    const std::string word = m_text.substr(nAt, nEnd - nAt);
    if (word == pszWord || Upper(word) == pszWord || (pszAlias && word == pszAlias))
        return true;
    return Fail(nAt, std::string("此处应为“") + pszWord + "”");
}

bool CTextReader::ReadHeader(size_t nAt, bool bCondition)
{
    if (!FinishItem())
        return false;
    // The fields after the keyword, with their offsets.
    std::vector<std::pair<size_t, size_t>> fields;
    nAt = SkipSpace(nAt + std::strlen(bCondition ? kCondition : kProcedure));
    while (nAt < m_nLineEnd) {
        const size_t nEnd = FieldEnd(nAt);
        fields.emplace_back(nAt, nEnd);
        nAt = SkipSpace(nEnd);
    }
    const size_t nWanted = bCondition ? 7 : 2;
    auto field = [&](size_t i) {
        return i < fields.size() ? fields[i] : std::make_pair(m_nLineEnd, m_nLineEnd);
    };

    m_bInItem = true;
    m_bCondition = bCondition;
    m_nItemLine = m_nLine;
    m_bHasExpression = false;
    m_nStatements = 0;
    m_procedureBytes.clear();
    m_condition.RemoveAllTokens();
    m_nStoredLength = PROC_STATEMENTS;

    if (!bCondition) {
        if (!ReadId(field(0).first, field(0).second, 0, PROCEDURE_ID_LAST, "过程ID应在0~126之间", m_nId))
            return false;
        if (fields.size() < 2)
            return Fail(m_nLineEnd, "缺少执行方式（条件单次、条件常态、常态执行 或 单次执行）");
        if (!ReadMode(field(1).first, field(1).second, m_nMode))
            return false;
    } else {
        if (!ReadId(field(0).first, field(0).second, CONDITION_ID_FIRST, CONDITION_ID_LAST,
                    "条件ID应在128~254之间", m_nId))
            return false;
        if (fields.size() < nWanted)
            return Fail(m_nLineEnd, "条件行应为：条件 ID 源 S TRUE T FALSE F");
        if (!ExpectWord(field(1).first, field(1).second, kSource, nullptr))
            return false;
        if (!ReadSource(field(2).first, field(2).second, m_source))
            return false;
        if (!ExpectWord(field(3).first, field(3).second, kTrue, "真"))
            return false;
        if (!ReadTarget(field(4).first, field(4).second, m_true))
            return false;
        if (!ExpectWord(field(5).first, field(5).second, kFalse, "假"))
            return false;
        if (!ReadTarget(field(6).first, field(6).second, m_false))
            return false;
        // The condition editor's own checks on OK.
        if (m_source <= PROCEDURE_ID_LAST && (m_source == m_true || m_source == m_false))
            return Fail(field(m_source == m_true ? 4 : 6).first, "源ID不能与目标ID相同");
        if (m_true == m_false)
            return Fail(field(6).first, "两目标ID不能相同");
    }
    if (fields.size() > nWanted)
        return Fail(fields[nWanted].first, "此行末尾有多余的内容");

    const auto found = m_idLines.find(m_nId);
    if (found != m_idLines.end())
        return Fail(field(0).first, std::string(bCondition ? "条件 " : "过程 ") + std::to_string(m_nId) +
                                        " 已在第 " + std::to_string(found->second) + " 行定义");
    m_idLines[m_nId] = m_nLine;
    return true;
}

bool CTextReader::FinishItem()
{
    if (!m_bInItem)
        return true;
    m_bInItem = false;
    if (m_bCondition) {
        if (!m_bHasExpression) {
            m_error.nLine = m_nItemLine;
            m_error.nColumn = 1;
            m_error.strMessage = "条件 " + std::to_string(m_nId) + " 缺少表达式（应在条件行的下一行）";
            return false;
        }
        auto rec = BuildConditionRecord(m_nId, m_source, m_true, m_false, m_condition);
        // The size was checked token by token; this cannot fail.
        if (!rec) {
            m_error = TextError{m_nItemLine, 1, "条件表达式过长"};
            return false;
        }
        m_records.push_back(std::move(rec));
        return true;
    }
    m_records.push_back(BuildProcedure());
    m_nStatements = 0;
    return true;
}

// What BuildProcedureRecord gives, from the bytes packed as the statements
// were read.
std::unique_ptr<Record> CTextReader::BuildProcedure() const
{
    if (PROC_STATEMENTS + m_procedureBytes.size() == m_nStoredLength) {
        auto rec = std::make_unique<Record>();
        rec->reserve(m_nStoredLength + 1);
        rec->push_back(static_cast<uint8_t>((m_nId << 1) & 0xFE));
        rec->push_back(static_cast<uint8_t>(m_nMode));
        rec->insert(rec->end(), m_procedureBytes.begin(), m_procedureBytes.end());
        rec->push_back(0);
        return rec;
    }
    // The count was kept token by token; this is not reached.
    std::vector<const CExpression*> statements;
    for (size_t i = 0; i < m_nStatements; ++i) statements.push_back(&m_statements[i]);
    return BuildProcedureRecord(m_nId, m_nMode, statements);
}

}  // namespace text_reader

using text_reader::CTextReader;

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
