#include "model/Expression.h"

#include <cstring>

namespace {

enum TokenClass : uint8_t { CLS_OPERAND, CLS_INFIX, CLS_UNARY, CLS_OPEN, CLS_CLOSE, CLS_JUMP, CLS_INVALID };

constexpr bool IsOperandKind(int32_t k)
{
    return (k >= TK_S16 && k <= TK_FP32) || (k >= TK_REG_S16 && k <= TK_REG_FP32);
}

constexpr TokenClass ClassifyCondition(int32_t k)
{
    if (IsOperandKind(k))
        return CLS_OPERAND;
    switch (k) {
    case TK_ADD:
    case TK_SUB:
    case TK_MUL:
    case TK_DIV:
    case TK_AND:
    case TK_OR:
    case TK_XOR:
    case TK_EQ:
    case TK_LT:
    case TK_GT:
    case TK_LE:
    case TK_GE:
    case TK_NE: return CLS_INFIX;
    case TK_NOT: return CLS_UNARY;
    case TK_LPAREN: return CLS_OPEN;
    case TK_RPAREN: return CLS_CLOSE;
    default: return CLS_INVALID;
    }
}

constexpr TokenClass ClassifyStatement(int32_t k)
{
    if (IsOperandKind(k))
        return CLS_OPERAND;
    switch (k) {
    case TK_ADD:
    case TK_SUB:
    case TK_MUL:
    case TK_DIV:
    case TK_AND:
    case TK_OR:
    case TK_XOR:
    case TK_EQ: return CLS_INFIX;
    case TK_NOT: return CLS_UNARY;
    case TK_LPAREN: return CLS_OPEN;
    case TK_RPAREN: return CLS_CLOSE;
    case TK_CALL:
    case TK_GOTO: return CLS_JUMP;
    default: return CLS_INVALID;
    }
}

constexpr int TokenSize(int32_t k)
{
    if (k == TK_S16 || k == TK_U16 || (k >= TK_REG_S16 && k <= TK_REG_FP32))
        return 3;
    if (k == TK_S32 || k == TK_U32 || k == TK_FP32)
        return 5;
    if (k >= TK_ADD && k <= TK_NE)
        return 1;
    if (k == TK_CALL || k == TK_GOTO)
        return 2;
    return 0;
}

// The same by table for the kinds a byte can hold: decoding takes every
// token of every item through them, and the branches mispredict.
struct KindTables {
    uint8_t aClass[2][256];
    uint8_t aSize[256];
};

constexpr KindTables MakeKindTables()
{
    KindTables t{};
    for (int k = 0; k < 256; ++k) {
        t.aClass[0][k] = ClassifyCondition(k);
        t.aClass[1][k] = ClassifyStatement(k);
        t.aSize[k] = static_cast<uint8_t>(TokenSize(k));
    }
    return t;
}

constexpr KindTables kKinds = MakeKindTables();

TokenClass ClassOf(int32_t k, int bStatementStyle)
{
    if (k < 0 || k > 255)
        return CLS_INVALID;
    return static_cast<TokenClass>(kKinds.aClass[bStatementStyle ? 1 : 0][k]);
}

// Bytes the encoder writes for a kind, decided by the high nibble alone.
// By table, not by branch: the sizes of a list come in no order.
int EncodedSize(int32_t k)
{
    static constexpr uint8_t kSizes[16] = {5, 0, 0, 0, 3, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0};
    const int nNibble = (k >> 4) & 0xF;
    // The two 16-bit literals are the short ones of the first nibble.
    return kSizes[nNibble] - (nNibble == 0 && k < 2 ? 2 : 0);
}

// One step of the grammar's scan from a state without error, on scalars the
// compiler keeps in registers. A refused token leaves the state untouched;
// the depth test that AddToken runs on the whole list is part of it.
struct ScanScalars {
    bool bExpectOperand;
    long nDepth;
    bool bFirst;
    bool bAssignment;
    bool bJump;
};

constexpr bool TryStep(ScanScalars& s, int32_t nKind, TokenClass cls, int bStatementStyle)
{
    bool bExpect = s.bExpectOperand;
    long nDepth = s.nDepth;
    bool bAssignment = s.bAssignment;
    bool bJump = s.bJump;
    if (bStatementStyle) {
        if (cls == CLS_JUMP)
            bJump = true;
        if (s.bFirst) {
            if (!(nKind >= TK_REG_S16 && nKind <= TK_REG_FP32) && cls != CLS_JUMP)
                return false;
        } else if (!bAssignment) {
            if (nKind != TK_EQ || bJump)
                return false;
            bAssignment = true;
        } else if (nKind == TK_EQ) {
            return false;
        }
        if (cls == CLS_JUMP) {
            if (!s.bFirst)
                return false;
            s.bExpectOperand = false;
            s.bFirst = false;
            s.bAssignment = bAssignment;
            s.bJump = bJump;
            return true;
        }
    }
    if (bExpect) {
        switch (cls) {
        case CLS_OPERAND: bExpect = false; break;
        case CLS_UNARY: break;
        case CLS_OPEN: ++nDepth; break;
        default: return false;
        }
    } else {
        switch (cls) {
        case CLS_INFIX: bExpect = true; break;
        case CLS_CLOSE: --nDepth; break;
        default: return false;
        }
    }
    if (nDepth < 0)
        return false;
    s.bExpectOperand = bExpect;
    s.nDepth = nDepth;
    if (bStatementStyle)
        s.bFirst = false;
    s.bAssignment = bAssignment;
    s.bJump = bJump;
    return true;
}

// TryStep as a table for the decoder. A step depends on the state's four
// flags and on the token only through its class, whether it is a register
// and whether it is TK_EQ; the depth enters only through its change, tested
// at run time. The table is TryStep itself, evaluated by the compiler.
constexpr int kStates = 16;
constexpr int kRefinedClasses = 28;
constexpr uint8_t kRefused = 0x80;

constexpr int RefinedClass(int32_t k, int bStatementStyle)
{
    if (!bStatementStyle)
        return ClassifyCondition(k) * 4;
    return ClassifyStatement(k) * 4 + ((k >= TK_REG_S16 && k <= TK_REG_FP32) ? 2 : 0) + (k == TK_EQ ? 1 : 0);
}

constexpr int EncodeFlags(const ScanScalars& s)
{
    return (s.bExpectOperand ? 1 : 0) | (s.bFirst ? 2 : 0) | (s.bAssignment ? 4 : 0) | (s.bJump ? 8 : 0);
}

constexpr ScanScalars DecodeFlags(int nState, long nDepth)
{
    return ScanScalars{(nState & 1) != 0, nDepth, (nState & 2) != 0, (nState & 4) != 0, (nState & 8) != 0};
}

struct DecodeTables {
    uint8_t aRefined[2][256];
    // New flags in bits 0-3, depth change + 1 in bits 4-5, or kRefused.
    uint8_t aStep[2][kStates][kRefinedClasses];
};

constexpr DecodeTables MakeDecodeTables()
{
    DecodeTables t{};
    for (int nStyle = 0; nStyle < 2; ++nStyle) {
        int aSample[kRefinedClasses] = {};
        for (int r = 0; r < kRefinedClasses; ++r) aSample[r] = -1;
        for (int k = 0; k < 256; ++k) {
            const int r = RefinedClass(k, nStyle);
            t.aRefined[nStyle][k] = static_cast<uint8_t>(r);
            if (aSample[r] < 0)
                aSample[r] = k;
        }
        for (int nState = 0; nState < kStates; ++nState) {
            for (int r = 0; r < kRefinedClasses; ++r) {
                t.aStep[nStyle][nState][r] = kRefused;
                const int k = aSample[r];
                if (k < 0)
                    continue;
                // From depth 1 no step can fail the depth test itself.
                ScanScalars s = DecodeFlags(nState, 1);
                const TokenClass cls = nStyle ? ClassifyStatement(k) : ClassifyCondition(k);
                if (!TryStep(s, k, cls, nStyle))
                    continue;
                // The new depth from 1 is the change + 1.
                t.aStep[nStyle][nState][r] = static_cast<uint8_t>(EncodeFlags(s) | (s.nDepth << 4));
            }
        }
    }
    return t;
}

constexpr DecodeTables kDecode = MakeDecodeTables();

// The step by kind itself, for the decoder of whole statements: one load
// per token instead of two in a chain.
struct KindSteps {
    uint8_t aStep[2][kStates][256];
};

constexpr KindSteps MakeKindSteps()
{
    KindSteps t{};
    for (int nStyle = 0; nStyle < 2; ++nStyle)
        for (int nState = 0; nState < kStates; ++nState)
            for (int k = 0; k < 256; ++k)
                t.aStep[nStyle][nState][k] = kDecode.aStep[nStyle][nState][kDecode.aRefined[nStyle][k]];
    return t;
}

constexpr KindSteps kKindSteps = MakeKindSteps();

ScanScalars ToScalars(const CExpression::ScanState& st)
{
    return ScanScalars{st.bExpectOperand, st.nDepth, st.bFirst, st.bAssignment, st.bJump};
}

void FromScalars(const ScanScalars& s, CExpression::ScanState& st)
{
    st.bError = false;
    st.bExpectOperand = s.bExpectOperand;
    st.nDepth = s.nDepth;
    st.bFirst = s.bFirst;
    st.bAssignment = s.bAssignment;
    st.bJump = s.bJump;
}

}  // namespace

void CExpression::Step(ScanState& st, int32_t nKind, int bStatementStyle)
{
    if (st.bError)
        return;
    ScanScalars s = ToScalars(st);
    if (!TryStep(s, nKind, ClassOf(nKind, bStatementStyle), bStatementStyle)) {
        st.bError = true;
        return;
    }
    FromScalars(s, st);
}

CExpression::ScanState CExpression::Scan(int bStatementStyle) const
{
    ScanState st;
    for (const Token& t : m_tokens) {
        Step(st, t.nKind, bStatementStyle);
        if (st.bError)
            break;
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
    const ScanState& current = GetScanState();
    // A kind no byte holds is refused in every state.
    if (current.bError || nKind < 0 || nKind > 255)
        return 0;
    // TryStep by the decoder's table: the classes of a list come in no
    // order, and TryStep's branches mispredict on them.
    const int nStyle = m_nScanStyle ? 1 : 0;
    const uint8_t step =
        kDecode.aStep[nStyle][EncodeFlags(ToScalars(current))][kDecode.aRefined[nStyle][nKind]];
    const long nNewDepth = current.nDepth + ((step >> 4) & 3) - 1;
    if ((step & kRefused) || nNewDepth < 0)
        return 0;
    const ScanScalars st = DecodeFlags(step & 0xF, nNewDepth);
    // Field by field: a Token built on the stack and copied costs a
    // store-forwarding stall, and reading a text adds millions.
    Token& token = m_tokens.emplace_back();
    token.nKind = nKind;
    token.nValue = nValue;
    FromScalars(st, m_scan);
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
    if (st.bError)
        return 0;
    if (!m_tokens.empty() && st.nDepth < 0)
        return 0;
    if (bComplete && (m_tokens.empty() || st.nDepth != 0 || st.bExpectOperand))
        return 0;
    return 1;
}

int CExpression::IsValidStatement(int bComplete) const
{
    const ScanState st = m_nScanStyle == 1 ? m_scan : Scan(1);
    if (st.bError)
        return 0;
    if (!m_tokens.empty() && st.nDepth < 0)
        return 0;
    if (bComplete && !st.bJump) {
        if (m_tokens.size() < 3 || st.nDepth != 0 || st.bExpectOperand)
            return 0;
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
    if (nTotal > nCapacity || pDest == nullptr)
        return -1;

    // Every token as five bytes into a buffer with room past the end, the
    // pointer moved by its size: no branch per token (building a large
    // program packs millions, of sizes in no order).
    uint8_t* pOut = pDest + nPrefix;
    uint8_t aBuf[256 + 8];
    const bool bBuffered = nTotal <= 256;
    uint8_t* q = bBuffered ? aBuf : pOut;
    for (const Token& t : m_tokens) {
        const int nSize = EncodedSize(t.nKind);
        const uint32_t v = t.nValue;
        if (bBuffered || nSize == 5) {
            q[0] = static_cast<uint8_t>(t.nKind);
            q[1] = static_cast<uint8_t>(v);
            q[2] = static_cast<uint8_t>(v >> 8);
            q[3] = static_cast<uint8_t>(v >> 16);
            q[4] = static_cast<uint8_t>(v >> 24);
        } else {
            for (int i = 0; i < nSize; ++i)
                q[i] = static_cast<uint8_t>(i == 0 ? t.nKind : v >> (8 * (i - 1)));
        }
        q += nSize;
    }
    if (bBuffered)
        std::memcpy(pOut, aBuf, static_cast<size_t>(nTotal - nPrefix));
    const int nTokenBytes = nTotal - nPrefix;
    pDest[0] = static_cast<uint8_t>(nTokenBytes);
    if (nPrefix == 2)
        pDest[1] = static_cast<uint8_t>(nTokenBytes >> 8);
    return nTotal;
}

void CExpression::Unpack(const uint8_t* pSrc, int nLength)
{
    RemoveAllTokens();
    if (pSrc == nullptr || nLength < 2 || nLength != pSrc[0] + 1)
        return;
    const ScanState& current = GetScanState();
    if (current.bError)
        return;
    // Decoded into a buffer on the stack and copied at once: counting the
    // tokens first to size the list is a second walk along the chain of sizes.
    Token aOut[kMaxPackedTokens];
    const size_t nKept = DecodeTokens(pSrc, nLength, m_nScanStyle, aOut, &m_scan);
    m_tokens.assign(aOut, aOut + nKept);
}

size_t CExpression::DecodeTokens(const uint8_t* pSrc, int nLength, int bStatementStyle, Token* pOut,
                                 ScanState* pEnd)
{
    if (pSrc == nullptr || nLength < 2 || nLength != pSrc[0] + 1) {
        if (pEnd)
            *pEnd = ScanState();
        return 0;
    }
    // Every token passes AddToken's test, here by table: decoding is the
    // bulk of every list refresh and translation. Tokens are written field by
    // field: one built and copied costs a store-forwarding stall.
    const auto& aStep = kKindSteps.aStep[bStatementStyle ? 1 : 0];
    Token* pNext = pOut;
    unsigned nFlags = static_cast<unsigned>(EncodeFlags(ToScalars(ScanState())));
    long nDepth = 0;
    const uint8_t* p = pSrc + 1;
    const uint8_t* const pEndOfTokens = pSrc + nLength;
    while (p < pEndOfTokens) {
        const unsigned nKind = *p;
        const unsigned nSize = kKinds.aSize[nKind];
        // An unknown kind or a token cut off by the end stops decoding.
        if (nSize == 0 || nSize > static_cast<size_t>(pEndOfTokens - p))
            break;
        const unsigned step = aStep[nFlags][nKind];
        const long nNewDepth = nDepth + static_cast<long>((step >> 4) & 3) - 1;
        if (!(step & kRefused) && nNewDepth >= 0) {
            uint32_t nValue = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
            // Four bytes at once where the statement has them, masked to the token's size.
            static constexpr uint32_t kValueMask[6] = {0, 0, 0xFF, 0xFFFF, 0, 0xFFFFFFFFu};
            if (pEndOfTokens - p >= 5) {
                std::memcpy(&nValue, p + 1, sizeof(nValue));
                nValue &= kValueMask[nSize];
            } else
#endif
                for (unsigned i = nSize - 1; i >= 1; --i) nValue = (nValue << 8) | p[i];
            pNext->nKind = static_cast<int32_t>(nKind);
            pNext->nValue = nValue;
            ++pNext;
            nFlags = step & 0xF;
            nDepth = nNewDepth;
        }
        p += nSize;
    }
    const size_t nKept = static_cast<size_t>(pNext - pOut);
    if (pEnd)
        FromScalars(DecodeFlags(static_cast<int>(nFlags), nDepth), *pEnd);
    return nKept;
}
