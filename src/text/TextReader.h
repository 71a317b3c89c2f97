#pragma once

// The reader of the program text, in two files by role:
// ProgramTextReader.cpp the path every byte takes (lines, expressions,
// tokens), ProgramTextItems.cpp the items (headers, IDs, an item made into
// its record) and the messages of what is refused. Only those two include
// this header; every other layer reads through ProgramText.h.

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/Expression.h"
#include "model/Record.h"
#include "model/RegisterTable.h"
#include "model/ScalarType.h"
#include "model/Token.h"
#include "text/ProgramText.h"
#include "text/TextSyntax.h"

namespace text_reader {

constexpr int PROCEDURE_ID_LAST = 126;
constexpr int CONDITION_ID_FIRST = 128;
constexpr int CONDITION_ID_LAST = 254;

inline bool IsAsciiSpace(char c) { return c == ' ' || c == '\t'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
inline bool IsWordChar(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

inline std::string Upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

inline int HexValue(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

inline constexpr char kIdeographicSpace[] = "\xE3\x80\x80";

// "REG[TYPE," by type as 16 bytes and the mask of its own, compared in two
// words: a library compare per register is most of reading one.
struct RegisterPrefix {
    uint64_t aText[2];
    uint64_t aMask[2];
    size_t n;
};

const std::array<RegisterPrefix, SCALAR_REGISTER_TYPES>& RegisterPrefixes();

class CTextReader {
public:
    CTextReader(const std::string& text, const CRegisterTable* pTable) : m_text(text), m_pTable(pTable) {}

    bool Run(std::vector<std::unique_ptr<Record>>& records, TextError& error);
    // One condition expression in [nBegin, nEnd) of m_text, a single line.
    bool RunCondition(size_t nBegin, size_t nEnd, const std::vector<TextOperandWord>& words,
                      std::vector<Token>& tokens, TextError& error);

private:
    // ---- the current line
    // Byte offset of the next character that is not white space, from nAt.
    size_t SkipSpace(size_t nAt) const;
    bool IsSpaceAt(size_t nAt) const;
    bool StartsWith(size_t nAt, const char* pszText) const;
    bool StartsWithWord(size_t nAt, const char* pszWord) const;
    // "0x" or "0X" at nAt.
    bool StartsWithHexPrefix(size_t nAt) const;
    // [nAt, nEnd) is the upper-case word, in any case.
    bool WordIs(size_t nAt, size_t nEnd, const char* pszUpper) const;
    // A field: non-space bytes from nAt.
    size_t FieldEnd(size_t nAt) const;

    bool Fail(size_t nAt, const std::string& message);
    inline bool CheckLine();

    // ---- items
    bool ReadHeader(size_t nAt, bool bCondition);
    bool FinishItem();
    std::unique_ptr<Record> BuildProcedure() const;
    bool ReadId(size_t nAt, size_t nEnd, int nFirst, int nLast, const char* pszRangeMessage, int& nId);
    bool ReadSource(size_t nAt, size_t nEnd, uint8_t& value);
    bool ReadTarget(size_t nAt, size_t nEnd, uint8_t& value);
    bool ReadMode(size_t nAt, size_t nEnd, int& nMode);
    bool ExpectWord(size_t nAt, size_t nEnd, const char* pszWord, const char* pszAlias);

    // ---- expressions (inline: defined and used in ProgramTextReader.cpp
    // alone, where the loop of ReadExpression wants them)
    inline bool ReadExpressionLine(size_t nAt);
    // pPacked: the expression's packed size. pBytes, with room for
    // nCapacity + 8 bytes: its packed form, as Pack writes it.
    inline bool ReadExpression(size_t nAt, CExpression& expr, int nCapacity, int* pPacked = nullptr,
                               uint8_t* pBytes = nullptr);
    // Once per token, from the one loop that reads them: kept in it.
    [[gnu::always_inline]] inline bool ReadToken(size_t& nAt, bool bExpectOperand, Token& token);
    inline bool ReadNumber(size_t& nAt, bool bNegative, size_t nStart, Token& token);
    inline bool ReadFloatWord(size_t& nAt, bool bNegative, size_t nStart, const std::string& word,
                              Token& token);
    inline bool ReadRegister(size_t& nAt, Token& token);
    inline bool ReadPlainRegister(size_t& nAt, Token& token) const;
    inline bool ReadRegisterName(size_t& nAt, uint32_t& address);
    inline bool ReadJump(size_t& nAt, int32_t nKind, Token& token);
    std::string RefusalMessage(const CExpression& expr, int32_t nKind, bool bExpectOperand,
                               long nDepth) const;
    std::string IncompleteMessage(const CExpression& expr, bool bExpectOperand, long nDepth) const;

    const std::string& m_text;
    const CRegisterTable* m_pTable;
    const std::array<RegisterPrefix, SCALAR_REGISTER_TYPES>& m_prefixes = RegisterPrefixes();
    const std::vector<TextOperandWord>* m_pWords = nullptr;
    TextError m_error;

    // Current line: [m_nLineStart, m_nLineEnd) of m_text, comment cut off.
    int m_nLine = 0;
    size_t m_nLineStart = 0;
    size_t m_nLineEnd = 0;

    // The item being read.
    bool m_bInItem = false;
    bool m_bCondition = false;
    int m_nItemLine = 0;
    int m_nId = 0;
    int m_nMode = 0;
    uint8_t m_source = 0, m_true = 0, m_false = 0;
    bool m_bHasExpression = false;
    CExpression m_condition{0};
    // The item's statements are the first m_nStatements; the rest are kept
    // for their token storage, so a statement costs no allocation.
    std::vector<CExpression> m_statements;
    size_t m_nStatements = 0;
    // Their packed forms, one after the other, as the record holds them.
    std::vector<uint8_t> m_procedureBytes;
    size_t m_nStoredLength = 0;

    std::map<int, int> m_idLines;  // ID -> line of its header
    std::vector<std::unique_ptr<Record>> m_records;
};

inline bool CTextReader::IsSpaceAt(size_t nAt) const
{
    if (nAt >= m_nLineEnd)
        return false;
    const char c = m_text[nAt];
    return IsAsciiSpace(c) || (c == kIdeographicSpace[0] && StartsWith(nAt, kIdeographicSpace));
}

inline size_t CTextReader::SkipSpace(size_t nAt) const
{
    while (nAt < m_nLineEnd) {
        const char c = m_text[nAt];
        if (IsAsciiSpace(c))
            ++nAt;
        else if (c == kIdeographicSpace[0] && StartsWith(nAt, kIdeographicSpace))
            nAt += 3;
        else
            break;
    }
    return nAt;
}

inline bool CTextReader::StartsWith(size_t nAt, const char* pszText) const
{
    const size_t n = std::strlen(pszText);
    return nAt + n <= m_nLineEnd && std::memcmp(m_text.data() + nAt, pszText, n) == 0;
}

inline bool CTextReader::WordIs(size_t nAt, size_t nEnd, const char* pszUpper) const
{
    for (; nAt < nEnd; ++nAt, ++pszUpper) {
        const char c = m_text[nAt];
        if (*pszUpper == '\0' || (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != *pszUpper)
            return false;
    }
    return *pszUpper == '\0';
}

inline bool CTextReader::StartsWithHexPrefix(size_t nAt) const
{
    return nAt + 2 <= m_nLineEnd && m_text[nAt] == '0' && (m_text[nAt + 1] == 'x' || m_text[nAt + 1] == 'X');
}

inline bool CTextReader::StartsWithWord(size_t nAt, const char* pszWord) const
{
    const size_t n = std::strlen(pszWord);
    return StartsWith(nAt, pszWord) && (nAt + n == m_nLineEnd || IsSpaceAt(nAt + n));
}

inline size_t CTextReader::FieldEnd(size_t nAt) const
{
    while (nAt < m_nLineEnd && !IsSpaceAt(nAt)) ++nAt;
    return nAt;
}

}  // namespace text_reader
