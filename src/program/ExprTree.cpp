#include "program/ExprTree.h"

#include <cmath>
#include <cstring>

const char* const kIncompleteExpression = "表达式不完整";
const char* const kFloatInBitOperation = "浮点数不能参与位运算";

namespace {

// C's binary precedence, higher binds tighter; 0: not a binary operator of the style.
int Precedence(ExprOp op)
{
    switch (op) {
    case XOP_MUL:
    case XOP_DIV: return 10;
    case XOP_ADD:
    case XOP_SUB: return 9;
    case XOP_LT:
    case XOP_GT:
    case XOP_LE:
    case XOP_GE: return 7;
    case XOP_EQ:
    case XOP_NE: return 6;
    case XOP_BITAND: return 5;
    case XOP_BITXOR: return 4;
    case XOP_BITOR: return 3;
    case XOP_LOGAND: return 2;
    case XOP_LOGOR: return 1;
    default: return 0;
    }
}

bool BinaryOp(int32_t nKind, bool bStatementStyle, ExprOp& op)
{
    switch (nKind) {
    case TK_ADD: op = XOP_ADD; return true;
    case TK_SUB: op = XOP_SUB; return true;
    case TK_MUL: op = XOP_MUL; return true;
    case TK_DIV: op = XOP_DIV; return true;
    case TK_AND: op = bStatementStyle ? XOP_BITAND : XOP_LOGAND; return true;
    case TK_OR: op = bStatementStyle ? XOP_BITOR : XOP_LOGOR; return true;
    case TK_XOR: op = XOP_BITXOR; return true;
    default: break;
    }
    if (bStatementStyle)
        return false;
    switch (nKind) {
    case TK_LT: op = XOP_LT; return true;
    case TK_GT: op = XOP_GT; return true;
    case TK_LE: op = XOP_LE; return true;
    case TK_GE: op = XOP_GE; return true;
    case TK_EQ: op = XOP_EQ; return true;
    case TK_NE: op = XOP_NE; return true;
    default: return false;
    }
}

// The common type of the usual arithmetic conversions, for the four types.
ScalarType CommonType(ScalarType a, ScalarType b)
{
    if (a == SCALAR_FP32 || b == SCALAR_FP32)
        return SCALAR_FP32;
    if (a == SCALAR_S64 || b == SCALAR_S64)
        return SCALAR_S64;  // long long holds every 32-bit value
    if (a == SCALAR_U32 || b == SCALAR_U32)
        return SCALAR_U32;
    return SCALAR_S32;
}

class CParser {
public:
    CParser(const Token* p, size_t n, bool bStatement, bool bThroughTypeErrors, ExprTree& tree)
        : m_pTokens(p),
          m_nCount(n),
          m_bStatement(bStatement),
          m_bThroughTypeErrors(bThroughTypeErrors),
          m_tree(tree)
    {
    }

    bool Parse(std::string* pError)
    {
        m_tree.listNodes.clear();
        m_tree.nRoot = -1;
        if (m_nCount == 0)
            return true;
        const int root = ParseBinary(1);
        if (root < 0 || m_nPos != m_nCount) {
            if (pError)
                *pError = m_strError.empty() ? kIncompleteExpression : m_strError;
            return false;
        }
        m_tree.nRoot = root;
        if (!m_strError.empty()) {
            if (pError)
                *pError = m_strError;  // a type error passed through
            return false;
        }
        return true;
    }

private:
    int Add(const ExprNode& node)
    {
        m_tree.listNodes.push_back(node);
        return static_cast<int>(m_tree.listNodes.size()) - 1;
    }

    ScalarType TypeOf(int n) const { return m_tree.listNodes[static_cast<size_t>(n)].type; }

    int Convert(int n, ScalarType to)
    {
        if (TypeOf(n) == to)
            return n;
        ExprNode node;
        node.nOp = XOP_CONVERT;
        node.type = to;
        node.nLeft = n;
        return Add(node);
    }

    int Fail(const char* pszMessage)
    {
        if (m_strError.empty())
            m_strError = pszMessage;
        return -1;
    }

    int ParseUnary()
    {
        if (m_nPos >= m_nCount)
            return Fail(kIncompleteExpression);
        const Token& token = m_pTokens[m_nPos++];
        if (token.nKind == TK_NOT) {
            const int operand = ParseUnary();
            if (operand < 0)
                return -1;
            ExprNode node;
            node.nLeft = operand;
            if (m_bStatement) {
                // ~ works on the promoted integer type.
                node.nOp = XOP_BITNOT;
                node.type = TypeOf(operand);
                if (node.type == SCALAR_FP32) {
                    if (!m_bThroughTypeErrors)
                        return Fail(kFloatInBitOperation);
                    Fail(kFloatInBitOperation);
                    node.type = SCALAR_S32;
                }
            } else {
                node.nOp = XOP_LOGNOT;
                node.type = SCALAR_S32;
            }
            return Add(node);
        }
        if (token.nKind == TK_LPAREN) {
            const int inner = ParseBinary(1);
            if (inner < 0)
                return -1;
            if (m_nPos >= m_nCount || m_pTokens[m_nPos].nKind != TK_RPAREN)
                return Fail(kIncompleteExpression);
            ++m_nPos;
            return inner;
        }
        ExprNode node;
        if (IsLiteralKind(token.nKind)) {
            node.nOp = XOP_CONST;
            node.type = LiteralType(token);
            node.nConst = LiteralValue(token);
            return Add(node);
        }
        if (IsRegisterKind(token.nKind)) {
            node.nOp = XOP_REG;
            node.nRegKind = token.nKind;
            node.wAddress = static_cast<uint16_t>(token.nValue & 0xFFFF);
            switch (token.nKind) {
            case TK_REG_U32: node.type = SCALAR_U32; break;
            case TK_REG_FP32: node.type = SCALAR_FP32; break;
            default: node.type = SCALAR_S32; break;  // short and unsigned short promote to int
            }
            return Add(node);
        }
        return Fail(kIncompleteExpression);
    }

    int ParseBinary(int nMinPrecedence)
    {
        int left = ParseUnary();
        if (left < 0)
            return -1;
        while (m_nPos < m_nCount) {
            ExprOp op;
            if (!BinaryOp(m_pTokens[m_nPos].nKind, m_bStatement, op))
                break;
            const int prec = Precedence(op);
            if (prec < nMinPrecedence)
                break;
            ++m_nPos;
            const int right = ParseBinary(prec + 1);
            if (right < 0)
                return -1;
            left = Combine(op, left, right);
            if (left < 0)
                return -1;
        }
        return left;
    }

    int Combine(ExprOp op, int left, int right)
    {
        ExprNode node;
        node.nOp = op;
        if (op == XOP_LOGAND || op == XOP_LOGOR) {
            node.type = SCALAR_S32;
            node.nLeft = left;
            node.nRight = right;
            return Add(node);
        }
        const ScalarType common = CommonType(TypeOf(left), TypeOf(right));
        if ((op == XOP_BITAND || op == XOP_BITOR || op == XOP_BITXOR) && common == SCALAR_FP32) {
            if (!m_bThroughTypeErrors)
                return Fail(kFloatInBitOperation);
            Fail(kFloatInBitOperation);
            node.nLeft = left;
            node.nRight = right;
            node.type = SCALAR_S32;
            return Add(node);
        }
        node.nLeft = Convert(left, common);
        node.nRight = Convert(right, common);
        node.type = op >= XOP_LT ? SCALAR_S32 : common;
        return Add(node);
    }

    const Token* m_pTokens;
    size_t m_nCount;
    size_t m_nPos = 0;
    bool m_bStatement;
    bool m_bThroughTypeErrors;
    ExprTree& m_tree;
    std::string m_strError;
};

}  // namespace

bool ParseExpression(const Token* pTokens, size_t nCount, bool bStatementStyle, ExprTree& tree,
                     std::string* pError)
{
    CParser parser(pTokens, nCount, bStatementStyle, false, tree);
    return parser.Parse(pError);
}

bool ParseExpressionThroughTypeErrors(const Token* pTokens, size_t nCount, bool bStatementStyle,
                                      ExprTree& tree, std::string* pError)
{
    CParser parser(pTokens, nCount, bStatementStyle, true, tree);
    return parser.Parse(pError);
}

ScalarType LiteralType(const Token& token)
{
    switch (token.nKind) {
    case TK_S32:
        // "-2147483648l" is minus applied to 2147483648l, a long long.
        return token.nValue == 0x80000000u ? SCALAR_S64 : SCALAR_S32;
    case TK_U32: return token.nValue > 0x7FFFFFFFu ? SCALAR_S64 : SCALAR_S32;
    case TK_FP32: return SCALAR_FP32;
    default: return SCALAR_S32;  // S16 and U16 literals are ints
    }
}

int64_t LiteralValue(const Token& token)
{
    switch (token.nKind) {
    case TK_S16: return static_cast<int16_t>(token.nValue & 0xFFFF);
    case TK_U16: return token.nValue & 0xFFFF;
    case TK_S32: return static_cast<int32_t>(token.nValue);
    case TK_U32: return token.nValue;
    case TK_FP32: return LiteralFloatBits(token.nValue);
    default: return 0;
    }
}

uint32_t LiteralFloatBits(uint32_t nBits)
{
    float f;
    std::memcpy(&f, &nBits, sizeof(f));
    // The text of a NaN is (0.0f / 0.0f): the processor's default NaN.
    if (std::isnan(f))
        return 0xFFC00000u;
    return nBits;
}
