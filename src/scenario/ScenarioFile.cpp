/*
 * Reads scenario text line by line into scenarios, and later gives back the condition of a stored
 * line. Run takes each line through CheckLine, which finds where its content ends, then ReadLine
 * sends it to ReadHeader or ReadStep. These share the current line and m_nEnd, so nothing may look
 * at a line before CheckLine has passed it. A step is checked in full, then its text joins the
 * scenario's pool and only offsets into the pool are kept. ReadScenarioCondition uses those
 * offsets to parse the condition again.
 */
#include "scenario/ScenarioFile.h"

#include <cstdint>
#include <cstring>
#include <map>

#include "model/RegisterTable.h"
#include "model/TextLines.h"
#include "model/Translate.h"
#include "registers/RegisterRef.h"
#include "registers/RegisterValue.h"
#include "text/ProgramText.h"
#include "text/TextSyntax.h"

namespace {

// U+3000, the full-width space of Chinese input, three bytes in UTF-8. It separates words here
// just as a blank or tab does.
const char kIdeographicSpace[] = "\xE3\x80\x80";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Changes ASCII letters only. Bytes of multi-byte characters are all 0x80 or above, so Chinese
// text comes through unchanged.
std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

struct Keyword {
    const char* pszChinese;
    const char* pszEnglish;
    ScenarioLineKind nKind;
};
const Keyword kKeywords[] = {
    {"设置", "set", SCN_SET},                // untranslated: a keyword
    {"期望", "expect", SCN_EXPECT},          // untranslated: a keyword
    {"最终", "eventually", SCN_EVENTUALLY},  // untranslated: a keyword
};                                           // untranslated: a scenario file's keyword
const char* const kScenarioWord = "场景";
const char* const kScenarioWordEn = "scenario";

// Reads one text once: Run moves the scenarios out, and the line count and the names seen are not
// reset.
class CScenarioReader {
public:
    CScenarioReader(const std::string& text, const std::string& strName, const CRegisterTable* pTable)
        : m_text(text), m_strFileScenario(strName), m_pTable(pTable)
    {
    }

    // Stops at the first line that fails. The caller's list is then cleared, so no partly read
    // file gets out; on success it is replaced as a whole.
    bool Run(std::vector<Scenario>& scenarios, TextError& error)
    {
        CTextLines lines(m_text);
        size_t nStart = 0, nEnd = 0;
        bool bOk = true;
        while (bOk && lines.Next(&nStart, &nEnd)) {
            ++m_nLine;
            m_line.assign(m_text, nStart, nEnd - nStart);
            bOk = ReadLine();
        }
        if (bOk && m_scenarios.empty())
            bOk = Fail(1, 0, TR("文件中没有场景（没有“场景”行，也没有“@遍数”行）"));
        if (!bOk) {
            error = m_error;
            scenarios.clear();
            return false;
        }
        // Growth by doubling left up to half of each unused.
        for (Scenario& scenario : m_scenarios) {
            scenario.lines.shrink_to_fit();
            scenario.strText.shrink_to_fit();
        }
        scenarios = std::move(m_scenarios);
        error = TextError();
        return true;
    }

private:
    // The bound is m_nEnd, not the line's length, so space before a comment is not seen as part of
    // the content.
    bool IsSpaceAt(size_t n) const
    {
        return n < m_nEnd &&
               (m_line[n] == ' ' || m_line[n] == '\t' || m_line.compare(n, 3, kIdeographicSpace) == 0);
    }
    size_t SkipSpace(size_t n) const
    {
        while (IsSpaceAt(n)) n += m_line[n] == ' ' || m_line[n] == '\t' ? 1 : 3;
        return n;
    }
    // Stepping by bytes cannot stop inside a character: the wide space starts with 0xE3, a lead
    // byte, which never occurs as a later byte of a valid UTF-8 character.
    size_t FieldEnd(size_t n) const
    {
        while (n < m_nEnd && !IsSpaceAt(n)) ++n;
        return n;
    }
    // Errors count characters while the code works in byte offsets. In "@3 期望 x" the x is at byte
    // 10 but in column 7.
    int ColumnOf(size_t nAt) const
    {
        int nColumn = 1;
        for (size_t i = 0; i < nAt && i < m_line.size(); ++i)
            if ((static_cast<unsigned char>(m_line[i]) & 0xC0) != 0x80)
                ++nColumn;
        return nColumn;
    }
    // Returns false so that callers can write "return Fail(...)". A column can be worked out only
    // for the current line, the one whose text is held; for another line it is 1.
    bool Fail(int nLine, size_t nAt, const std::string& message)
    {
        m_error = TextError{nLine, nLine == m_nLine ? ColumnOf(nAt) : 1, message};
        return false;
    }
    bool Fail(size_t nAt, const std::string& message) { return Fail(m_nLine, nAt, message); }
    // An error of the text form's reader, in the line's own place.
    bool Fail(const TextError& inner)
    {
        m_error = TextError{m_nLine, inner.nColumn, inner.strMessage};
        return false;
    }

    // UTF-8, no control characters; sets m_nEnd before the comment and the
    // trailing white space.
    bool CheckLine()
    {
        const char* const p = m_line.data();
        m_nEnd = m_line.size();
        // Goes over the whole line, comment included, so a bad byte after # is an error too.
        for (size_t i = 0; i < m_line.size();) {
            const unsigned char c = static_cast<unsigned char>(m_line[i]);
            if ((c < 0x20 && c != '\t') || c == 0x7F)
                return Fail(i, ControlCharacterText(c));
            const size_t n = text_syntax::Utf8Length(p + i, p + m_line.size());
            if (n == 0)
                return Fail(i, TR("文本不是有效的 UTF-8（请以 UTF-8 编码保存）"));
            // While m_nEnd equals the line's length no comment has been found, so only the first
            // mark counts. There is no quoting: # or // cuts the line wherever it stands.
            if (m_nEnd == m_line.size() &&
                (c == '#' || (c == '/' && i + 1 < m_line.size() && m_line[i + 1] == '/')))
                m_nEnd = i;
            i += n;
        }
        // Steps back over trailing blanks, tabs and wide spaces in any mix. A line that is only a
        // comment ends with m_nEnd at 0.
        while (m_nEnd > 0) {
            if (m_line[m_nEnd - 1] == ' ' || m_line[m_nEnd - 1] == '\t')
                --m_nEnd;
            else if (m_nEnd >= 3 && m_line.compare(m_nEnd - 3, 3, kIdeographicSpace) == 0)
                m_nEnd -= 3;
            else
                break;
        }
        return true;
    }

    bool ReadLine()
    {
        if (!CheckLine())
            return false;
        const size_t nFirst = SkipSpace(0);
        // Blank and comment lines are accepted and leave no trace but the line count.
        if (nFirst >= m_nEnd)
            return true;
        const size_t nWordEnd = FieldEnd(nFirst);
        const std::string word = m_line.substr(nFirst, nWordEnd - nFirst);
        if (word == kScenarioWord || Lower(word) == kScenarioWordEn)
            return ReadHeader(nWordEnd);
        // Catches a header with no space after the word, as in "场景启动", and points just behind the
        // word instead of giving the general message below.
        if (m_line.compare(nFirst, std::strlen(kScenarioWord), kScenarioWord) == 0)
            return Fail(nFirst + std::strlen(kScenarioWord), TR("“场景”之后应为空格和场景名"));
        if (m_line[nFirst] != '@')
            return Fail(nFirst, TR("一行应以“@遍数”或“场景”开始"));
        return ReadStep(nFirst);
    }

    bool ReadHeader(size_t nAt)
    {
        // The name is all the rest of the content, so it may contain spaces.
        const size_t nName = SkipSpace(nAt);
        if (nName >= m_nEnd)
            return Fail(nName, TR("“场景”之后缺少场景名"));
        const std::string name = m_line.substr(nName, m_nEnd - nName);
        // Names are compared exactly, case included, and the message gives the line of the first
        // use.
        const auto found = m_names.find(name);
        if (found != m_names.end())
            return Fail(nName,
                        FormatText(TR("场景“%1”已在第 %2 行定义"), {name, std::to_string(found->second)}));
        m_names[name] = m_nLine;
        Scenario scenario;
        scenario.strName = name;
        scenario.nLine = m_nLine;
        m_scenarios.push_back(std::move(scenario));
        return true;
    }

    // A pass number at nAt; saturates far above the limit.
    bool ReadPass(size_t& nAt, long long& value)
    {
        const size_t nStart = nAt;
        value = 0;
        while (nAt < m_nEnd && IsDigit(m_line[nAt])) {
            // The cap is ten times the limit, 100000000, so value * 10 + 9 stays far inside long
            // long however many digits follow. A capped value is still over the limit and is
            // refused below, after all the digits have been consumed.
            value = std::min(value * 10 + (m_line[nAt] - '0'), kMaxScenarioPass * 10);
            ++nAt;
        }
        if (nAt == nStart)
            return Fail(nStart, TR("“@”之后应为遍数，例如 @3 或 @3..10"));
        if (value > kMaxScenarioPass)
            return Fail(nStart, FormatText(TR("遍数不能超过 %1"), {std::to_string(kMaxScenarioPass)}));
        return true;
    }

    // Reads "@T" or "@T..U", the keyword, then a write or a condition. Nothing is stored until all
    // checks have passed.
    bool ReadStep(size_t nAt)
    {
        ScenarioLine line;
        line.nLine = m_nLine;
        const size_t nLineStart = nAt;
        const size_t nPass = nAt + 1;
        nAt = nPass;
        long long nFirst = 0, nLast = 0;
        if (!ReadPass(nAt, nFirst))
            return false;
        // A single pass is kept as a range of one: @3 gives 3 and 3, @3..10 gives 3 and 10.
        nLast = nFirst;
        bool bRange = false;
        if (m_line.compare(nAt, 2, "..") == 0 && nAt + 2 <= m_nEnd) {
            nAt += 2;
            const size_t nLastAt = nAt;
            if (!ReadPass(nAt, nLast))
                return false;
            if (nLast < nFirst)
                return Fail(nLastAt, TR("范围的终点小于起点"));
            // Set by the dots, not by the numbers, so @3..3 also counts as a range and is refused
            // for a write.
            bRange = true;
        }
        // The casts lose nothing, as ReadPass lets through at most kMaxScenarioPass.
        line.nFirst = static_cast<int>(nFirst);
        line.nLast = static_cast<int>(nLast);
        // Without this "@3set" would be read as if the space were there.
        if (nAt < m_nEnd && !IsSpaceAt(nAt))
            return Fail(nAt, TR("遍数之后应为空格和 设置、期望 或 最终"));
        const size_t nKeyword = SkipSpace(nAt);
        if (nKeyword >= m_nEnd)
            return Fail(nKeyword, TR("缺少 设置、期望 或 最终"));
        const size_t nKeywordEnd = FieldEnd(nKeyword);
        const std::string word = m_line.substr(nKeyword, nKeywordEnd - nKeyword);
        const Keyword* pKeyword = nullptr;
        // The Chinese word must match exactly; the English one may be in any case.
        for (const Keyword& k : kKeywords)
            if (word == k.pszChinese || Lower(word) == k.pszEnglish)
                pKeyword = &k;
        if (!pKeyword)
            return Fail(nKeyword, TR("此处应为 设置、期望 或 最终（set、expect、eventually）"));
        line.nKind = pKeyword->nKind;
        const size_t nRest = SkipSpace(nKeywordEnd);
        if (line.nKind == SCN_SET) {
            if (bRange)
                return Fail(nPass, TR("设置只能在一个遍数上（@T，不能是范围）"));
            PlannedWrite write;
            if (!ReadWrite(nRest, write))
                return false;
            line.view = write.view;
            line.nBits = write.nBits;
        } else {
            // A write may stand at @0, before any pass has run, but a condition needs a row and
            // rows start at pass 1.
            if (line.nFirst == 0)
                return Fail(nPass, TR("第 0 遍没有行：期望从第 1 遍起"));
            if (nRest >= m_nEnd)
                return Fail(nRest, TR("缺少条件表达式"));
            // Checked here and dropped: the run reads it again from the text.
            TextError inner;
            if (!m_condition.Read(m_line, nRest, m_nEnd, m_pTable, inner))
                return Fail(inner);
        }
        // The first step with no header above it opens the unnamed scenario, whose nLine stays 0.
        // Once a header has been read the list is not empty and steps go to the last scenario.
        if (m_scenarios.empty()) {
            Scenario scenario;
            scenario.strName = m_strFileScenario;
            m_scenarios.push_back(std::move(scenario));
        }
        Scenario& scenario = m_scenarios.back();
        const size_t nLength = m_nEnd - nLineStart;
        // The offsets are 32 bits wide. Checking the sum before the append keeps nText, nLength
        // and nCondition all within range.
        if (scenario.strText.size() + nLength > UINT32_MAX)
            return Fail(nLineStart, TR("场景太大：一个场景的行最多共 4 GB"));
        line.nText = static_cast<uint32_t>(scenario.strText.size());
        line.nLength = static_cast<uint32_t>(nLength);
        // Moves the condition's place from the line to the pool. For "@3 期望 cur == 2" the
        // condition starts at byte 10 of the line; if the pool already holds 40 bytes, nText is
        // 40, nLength 18 and nCondition 50.
        if (line.nKind != SCN_SET)
            line.nCondition = line.nText + static_cast<uint32_t>(nRest - nLineStart);
        scenario.strText.append(m_line, nLineStart, nLength);
        // Writes count as well, so the run is long enough to reach the last line of any kind.
        scenario.nPasses = std::max<long long>(scenario.nPasses, line.nLast);
        scenario.lines.push_back(line);
        return true;
    }

    // REG[TYPE,ADDRESS] = VALUE, or TYPE:ADDRESS = VALUE as --set takes it.
    bool ReadWrite(size_t nAt, PlannedWrite& write)
    {
        if (nAt >= m_nEnd)
            return Fail(nAt, TR("缺少寄存器、“=”和值"));
        // The search may run into the comment, so an "=" at or past m_nEnd counts as missing.
        const size_t nEq = m_line.find('=', nAt);
        if (nEq == std::string::npos || nEq >= m_nEnd)
            return Fail(m_nEnd, TR("缺少“=”和要写入的值"));
        size_t nLeftEnd = nEq;
        while (nLeftEnd > nAt && (m_line[nLeftEnd - 1] == ' ' || m_line[nLeftEnd - 1] == '\t')) --nLeftEnd;
        if (nLeftEnd == nAt)
            return Fail(nAt, TR("“=”之前缺少寄存器"));
        const std::string left = m_line.substr(nAt, nLeftEnd - nAt);
        // "REG[" or "REG [" in any case goes to the condition's token reader; all else is tried as
        // a register reference such as TYPE:ADDRESS. The size test comes before left[3] is read.
        if (Lower(left.substr(0, 3)) == "reg" && left.size() > 3 && (left[3] == '[' || left[3] == ' ')) {
            std::vector<Token> tokens;
            TextError inner;
            if (!ReadConditionTokens(m_line, nAt, nLeftEnd, m_pTable, {}, tokens, inner))
                return Fail(inner);
            // Exactly one register token: something like REG[...] + 1 makes more tokens and is
            // refused.
            if (tokens.size() != 1 || !IsRegisterKind(tokens[0].nKind))
                return Fail(nAt, TR("“=”之前应为一个寄存器"));
            // Relies on the register token kinding following the order of ScalarType from
            // TK_REG_S16 on; a change to either enum must keep them in step.
            write.view.type = static_cast<ScalarType>(tokens[0].nKind - TK_REG_S16);
            write.view.wAddress = static_cast<uint16_t>(tokens[0].nValue & 0xFFFF);
        } else {
            // ParseRegisterRef takes a reference, so a null table is replaced by a shared empty
            // one.
            std::string message;
            static const CRegisterTable kNoTable;
            if (!ParseRegisterRef(left, m_pTable ? *m_pTable : kNoTable, &write.view, &message))
                return Fail(nAt, message);
        }
        const size_t nValue = SkipSpace(nEq + 1);
        if (nValue >= m_nEnd)
            return Fail(nValue, TR("“=”之后缺少值"));
        const std::string value = m_line.substr(nValue, m_nEnd - nValue);
        // Comes after the left side because the register's type decides which values fit.
        if (!ParseRegisterValue(write.view.type, value, &write.nBits))
            return Fail(nValue, FormatText(TR("“%1”不是 %2 类型能容纳的数"),
                                           {value, GetScalarTypeName(write.view.type)}));
        return true;
    }

    // A reference, so the caller's text must live as long as the reader.
    const std::string& m_text;
    const std::string m_strFileScenario;
    const CRegisterTable* m_pTable;
    TextError m_error;
    int m_nLine = 0;
    std::string m_line;  // the current line without its line end
    size_t m_nEnd = 0;   // where its content ends
    // Scenario name to the line of its header, to find duplicates.
    std::map<std::string, int> m_names;
    std::vector<Scenario> m_scenarios;
    CRowCondition m_condition;  // the line's, to check it
};

}  // namespace

bool ReadScenarioText(const std::string& text, const std::string& strName, const CRegisterTable* pTable,
                      std::vector<Scenario>& scenarios, TextError& error)
{
    CScenarioReader reader(text, strName, pTable);
    return reader.Run(scenarios, error);
}

// Works on a copy of the line's text, so the pool offset is turned back into a line offset: with
// nText 40 and nCondition 50 the condition starts at byte 10. pError may be null.
bool ReadScenarioCondition(const Scenario& scenario, const ScenarioLine& line, const CRegisterTable* pTable,
                           CRowCondition& condition, std::string* pError)
{
    TextError error;
    // Widened before adding, so that where size_t has 64 bits the sum of two 32-bit numbers cannot
    // wrap.
    const size_t nEnd = static_cast<size_t>(line.nText) + line.nLength;
    // Refuses writes, which have no condition, and offsets that do not lie within the line or the
    // pool, before substr and the subtraction use them.
    if (line.nKind == SCN_SET || line.nCondition < line.nText || line.nCondition > nEnd ||
        nEnd > scenario.strText.size()) {
        if (pError)
            *pError = TR("此行没有条件");
        return false;
    }
    // The line alone: the text reader looks at its whole string.
    const std::string text = scenario.strText.substr(line.nText, line.nLength);
    if (condition.Read(text, line.nCondition - line.nText, text.size(), pTable, error))
        return true;
    if (pError)
        *pError = FormatText(TR("条件读不出：%1"), {error.strMessage});
    return false;
}

// "tests/boot.v2.txt" gives "boot.v2": only the last extension goes.
std::string ScenarioNameOfPath(const std::string& path)
{
    const size_t nSlash = path.find_last_of('/');
    std::string name = nSlash == std::string::npos ? path : path.substr(nSlash + 1);
    const size_t nDot = name.find_last_of('.');
    // A dot in first place is part of the name, so ".boot" stays whole.
    if (nDot != std::string::npos && nDot > 0)
        name.resize(nDot);
    // A path that ends in "/" leaves no file name, and the whole path serves instead.
    return name.empty() ? path : name;
}
