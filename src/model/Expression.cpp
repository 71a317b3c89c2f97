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

// The alternation of operands and infix operators shared by both styles.
// Returns false on an error.
bool Alternate(TokenClass cls, bool& bExpectOperand, long& nDepth)
{
    if (bExpectOperand) {
        switch (cls) {
        case CLS_OPERAND: bExpectOperand = false; return true;
        case CLS_UNARY: return true;
        case CLS_OPEN: ++nDepth; return true;
        default: return false;
        }
    }
    switch (cls) {
    case CLS_INFIX: bExpectOperand = true; return true;
    case CLS_CLOSE: --nDepth; return true;
    default: return false;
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

int CExpression::AddToken(int32_t nKind, uint32_t nValue)
{
    m_tokens.push_back(Token{nKind, nValue});
    if (!IsValid(0)) {
        m_tokens.pop_back();
        return 0;
    }
    return 1;
}

int CExpression::RemoveLastToken()
{
    if (!m_tokens.empty()) m_tokens.pop_back();
    return 1;
}

int CExpression::RemoveAllTokens()
{
    m_tokens.clear();
    return 1;
}

int CExpression::IsValid(int bComplete) const
{
    return m_bStatementStyle ? IsValidStatement(bComplete) : IsValidCondition(bComplete);
}

int CExpression::IsValidCondition(int bComplete) const
{
    bool bExpectOperand = true;
    long nDepth = 0;
    for (const Token& t : m_tokens) {
        if (!Alternate(ClassifyCondition(t.nKind), bExpectOperand, nDepth)) return 0;
    }
    if (!m_tokens.empty() && nDepth < 0) return 0;
    if (bComplete && (m_tokens.empty() || nDepth != 0 || bExpectOperand)) return 0;
    return 1;
}

int CExpression::IsValidStatement(int bComplete) const
{
    bool bExpectOperand = true;
    long nDepth = 0;
    bool bFirst = true;
    bool bAssignment = false;
    bool bJump = false;
    for (const Token& t : m_tokens) {
        TokenClass cls = ClassifyStatement(t.nKind);
        if (cls == CLS_JUMP) bJump = true;
        if (bFirst) {
            if (!IsRegisterKind(t.nKind) && cls != CLS_JUMP) return 0;
        } else if (!bAssignment) {
            if (t.nKind != TK_EQ || bJump) return 0;
            bAssignment = true;
        } else if (t.nKind == TK_EQ) {
            return 0;
        }
        if (cls == CLS_JUMP) {
            if (!bFirst) return 0;
            bExpectOperand = false;
        } else if (!Alternate(cls, bExpectOperand, nDepth)) {
            return 0;
        }
        bFirst = false;
    }
    if (!m_tokens.empty() && nDepth < 0) return 0;
    if (bComplete && !bJump) {
        if (m_tokens.size() < 3 || nDepth != 0 || bExpectOperand) return 0;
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
