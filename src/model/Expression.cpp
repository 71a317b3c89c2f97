#include "model/Expression.h"

#include <cstring>

namespace {

enum TokenClass { CLS_OPERAND, CLS_INFIX, CLS_UNARY, CLS_OPEN, CLS_CLOSE, CLS_JUMP, CLS_INVALID };

TokenClass ClassifyCondition(int32_t k)
{
    if (IsLiteralKind(k) || IsRegisterKind(k)) return CLS_OPERAND;
    switch (k) {
    case TK_ADD: case TK_SUB: case TK_MUL: case TK_DIV:
    case TK_AND: case TK_OR: case TK_XOR: case TK_EQ:
    case TK_LT: case TK_GT: case TK_LE: case TK_GE: case TK_NE:
        return CLS_INFIX;
    case TK_NOT: return CLS_UNARY;
    case TK_LPAREN: return CLS_OPEN;
    case TK_RPAREN: return CLS_CLOSE;
    default: return CLS_INVALID;
    }
}

TokenClass ClassifyStatement(int32_t k)
{
    if (IsLiteralKind(k) || IsRegisterKind(k)) return CLS_OPERAND;
    switch (k) {
    case TK_ADD: case TK_SUB: case TK_MUL: case TK_DIV:
    case TK_AND: case TK_OR: case TK_XOR: case TK_EQ:
        return CLS_INFIX;
    case TK_NOT: return CLS_UNARY;
    case TK_LPAREN: return CLS_OPEN;
    case TK_RPAREN: return CLS_CLOSE;
    case TK_CALL: case TK_GOTO: return CLS_JUMP;
    default: return CLS_INVALID;
    }
}

int TokenSize(int32_t k)
{
    if (k == TK_S16 || k == TK_U16 || IsRegisterKind(k)) return 3;
    if (k == TK_S32 || k == TK_U32 || k == TK_FP32) return 5;
    if (IsOperatorKind(k)) return 1;
    if (IsJumpKind(k)) return 2;
    return 0;
}

// Bytes the encoder writes for a kind, decided by the high nibble alone.
int EncodedSize(int32_t k)
{
    switch ((k >> 4) & 0xF) {
    case 0x0: return k < 2 ? 3 : 5;
    case 0x4: return 3;
    case 0x8: return 1;
    case 0xA: return 2;
    default: return 0;
    }
}

}  // namespace

void CExpression::Step(ScanState& st, int32_t nKind, int bStatementStyle)
{
    if (st.bError) return;
    const TokenClass cls = bStatementStyle ? ClassifyStatement(nKind) : ClassifyCondition(nKind);
    if (bStatementStyle) {
        // Position rules: a register or a jump first, then the one assignment
        // sign, and no jump anywhere after the first token.
        if (cls == CLS_JUMP) st.bJump = true;
        if (st.bFirst) {
            if (!IsRegisterKind(nKind) && cls != CLS_JUMP) st.bError = true;
        } else if (!st.bAssignment) {
            if (nKind != TK_EQ || st.bJump) st.bError = true;
            st.bAssignment = true;
        } else if (nKind == TK_EQ) {
            st.bError = true;
        }
        if (st.bError) return;
        if (cls == CLS_JUMP) {
            if (!st.bFirst) st.bError = true;
            st.bExpectOperand = false;
            st.bFirst = false;
            return;
        }
        st.bFirst = false;
    }
    if (st.bExpectOperand) {
        switch (cls) {
        case CLS_OPERAND: st.bExpectOperand = false; return;
        case CLS_UNARY: return;
        case CLS_OPEN: ++st.nDepth; return;
        default: st.bError = true; return;
        }
    }
    switch (cls) {
    case CLS_INFIX: st.bExpectOperand = true; return;
    case CLS_CLOSE: --st.nDepth; return;
    default: st.bError = true; return;
    }
}

CExpression::ScanState CExpression::Scan(int bStatementStyle) const
{
    ScanState st;
    for (const Token& t : m_tokens) {
        Step(st, t.nKind, bStatementStyle);
        if (st.bError) break;
    }
    return st;
}

const CExpression::ScanState& CExpression::GetScanState() const
{
    const int nStyle = m_bStatementStyle ? 1 : 0;
    if (m_nScanStyle != nStyle) {
        m_scan = Scan(nStyle);
        m_nScanStyle = nStyle;
    }
    return m_scan;
}

int CExpression::AddToken(int32_t nKind, uint32_t nValue)
{
    ScanState next = GetScanState();
    Step(next, nKind, m_bStatementStyle ? 1 : 0);
    // The depth test runs on the whole list after the scan.
    if (next.bError || next.nDepth < 0) return 0;
    m_tokens.push_back(Token{nKind, nValue});
    m_scan = next;
    return 1;
}

int CExpression::RemoveLastToken()
{
    if (!m_tokens.empty()) {
        m_tokens.pop_back();
        m_nScanStyle = -1;
    }
    return 1;
}

int CExpression::RemoveAllTokens()
{
    m_tokens.clear();
    m_nScanStyle = -1;
    return 1;
}

int CExpression::IsValid(int bComplete) const
{
    return m_bStatementStyle ? IsValidStatement(bComplete) : IsValidCondition(bComplete);
}

int CExpression::IsValidCondition(int bComplete) const
{
    const ScanState st = m_nScanStyle == 0 ? m_scan : Scan(0);
    if (st.bError) return 0;
    if (!m_tokens.empty() && st.nDepth < 0) return 0;
    if (bComplete && (m_tokens.empty() || st.nDepth != 0 || st.bExpectOperand)) return 0;
    return 1;
}

int CExpression::IsValidStatement(int bComplete) const
{
    const ScanState st = m_nScanStyle == 1 ? m_scan : Scan(1);
    if (st.bError) return 0;
    if (!m_tokens.empty() && st.nDepth < 0) return 0;
    if (bComplete && !st.bJump) {
        if (m_tokens.size() < 3 || st.nDepth != 0 || st.bExpectOperand) return 0;
    }
    return 1;
}

int CExpression::GetPackedSize(int nCapacity) const
{
    int nTotal = nCapacity <= 256 ? 1 : 2;
    for (const Token& t : m_tokens) nTotal += EncodedSize(t.nKind);
    return nTotal;
}

int CExpression::Pack(uint8_t* pDest, int nCapacity) const
{
    const int nPrefix = nCapacity <= 256 ? 1 : 2;
    const int nTotal = GetPackedSize(nCapacity);
    if (nTotal > nCapacity || pDest == nullptr) return -1;

    std::vector<uint8_t> scratch;
    scratch.reserve(static_cast<size_t>(nTotal));
    scratch.resize(static_cast<size_t>(nPrefix));
    for (const Token& t : m_tokens) {
        const int nSize = EncodedSize(t.nKind);
        if (nSize == 0) continue;
        scratch.push_back(static_cast<uint8_t>(t.nKind));
        for (int i = 0; i < nSize - 1; ++i) scratch.push_back(static_cast<uint8_t>(t.nValue >> (8 * i)));
    }
    const int nTokenBytes = nTotal - nPrefix;
    scratch[0] = static_cast<uint8_t>(nTokenBytes);
    if (nPrefix == 2) scratch[1] = static_cast<uint8_t>(nTokenBytes >> 8);
    std::memcpy(pDest, scratch.data(), scratch.size());
    return nTotal;
}

void CExpression::Unpack(const uint8_t* pSrc, int nLength)
{
    RemoveAllTokens();
    if (pSrc == nullptr || nLength < 2 || nLength != pSrc[0] + 1) return;
    int nOffset = 1;
    while (nOffset < nLength) {
        const int32_t nKind = pSrc[nOffset];
        const int nSize = TokenSize(nKind);
        // An unknown kind or a token cut off by the end stops decoding.
        if (nSize == 0 || nOffset + nSize > nLength) break;
        uint32_t nValue = 0;
        for (int i = nSize - 1; i >= 1; --i) nValue = (nValue << 8) | pSrc[nOffset + i];
        AddToken(nKind, nValue);
        nOffset += nSize;
    }
}
