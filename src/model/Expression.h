#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/Token.h"

class CRegisterTable;

// An ordered token list that always holds a valid beginning of an expression
// of its style: tokens enter only through AddToken, which re-runs the grammar
// test and takes a refused token back.
class CExpression {
public:
    CExpression() = default;
    explicit CExpression(int bStatementStyle) : m_bStatementStyle(bStatementStyle) {}
    virtual ~CExpression() = default;

    CExpression(const CExpression&) = default;
    CExpression& operator=(const CExpression&) = default;

    // Nonzero: procedure statement; zero: condition expression.
    int m_bStatementStyle = 0;

    int AddToken(int32_t nKind, uint32_t nValue);
    int RemoveLastToken();
    int RemoveAllTokens();
    int GetTokenCount() const { return static_cast<int>(m_tokens.size()); }
    const std::vector<Token>& GetTokens() const { return m_tokens; }

    int IsValid(int bComplete) const;
    int IsValidCondition(int bComplete) const;
    int IsValidStatement(int bComplete) const;

    // Total bytes written (prefix included), or -1 when the packed form does
    // not fit nCapacity; then pDest is left untouched.
    int Pack(uint8_t* pDest, int nCapacity) const;
    // Size of the packed form with the given capacity's prefix width.
    int GetPackedSize(int nCapacity) const;
    // nLength is the whole packed expression, prefix included; nothing at or
    // beyond pSrc + nLength is read.
    void Unpack(const uint8_t* pSrc, int nLength);
    // The tokens Unpack keeps, into pOut (room for kMaxPackedTokens) instead
    // of a list; returns their count. *pEnd (if given) receives the scan
    // state after them.
    struct ScanState;
    static constexpr size_t kMaxPackedTokens = 255;  // one length byte, a byte a token at least
    static size_t DecodeTokens(const uint8_t* pSrc, int nLength, int bStatementStyle, Token* pOut,
                               ScanState* pEnd);

    // UTF-8 display text; pTable may be null (no register comments).
    std::string GetText(const CRegisterTable* pTable) const;

    // The grammar's left-to-right scan; after a valid prefix its state alone
    // decides the next token, which keeps AddToken cheap.
    struct ScanState {
        bool bError = false;
        bool bExpectOperand = true;
        long nDepth = 0;
        bool bFirst = true;
        bool bAssignment = false;
        bool bJump = false;
    };
    static void Step(ScanState& state, int32_t nKind, int bStatementStyle);

private:
    const ScanState& GetScanState() const;
    ScanState Scan(int bStatementStyle) const;

    std::vector<Token> m_tokens;
    // Scan of m_tokens in m_nScanStyle; -1 when it must be redone.
    mutable ScanState m_scan;
    mutable int m_nScanStyle = -1;
};

// Capacities used by every caller of Pack.
constexpr int CONDITION_PACK_CAPACITY = 252;
constexpr int STATEMENT_PACK_CAPACITY = 254;

// Display text of one token, as GetText joins them.
std::string GetTokenText(const Token& token, int bStatementStyle, const CRegisterTable* pTable);
