/*
 * Builds an expression tree from tokens by precedence climbing and gives each node its C type on
 * the way. The exported parse functions differ only in the flags they hand to a CParser, which
 * lives for one call and appends to the caller's node list. ParseUnary reads operands,
 * ParseBinaryFrom gathers the operators after them, and Combine inserts conversions and types the
 * result. Operands are appended before their operator, and a parse step that returns -1 has
 * failed. The literal functions at the end supply the type and value of constant leaves.
 */
#include "program/ExprTree.h"

#include <cmath>
#include <cstring>

#include "model/Translate.h"
#include "program/ExprArith.h"

const char* const kIncompleteExpression = N_("表达式不完整");
const char* const kFloatInBitOperation = N_("浮点数不能参与位运算");

namespace {

// C's binary precedence, higher binds tighter; 0: not a binary operator of the style.
constexpr int Precedence(ExprOp op)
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

// Writes op only when the kind is a binary operator of the style. The same AND and OR tokens mean
// & and | in a statement but && and || in a condition.
constexpr bool BinaryOp(int32_t nKind, bool bStatementStyle, ExprOp& op)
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
    // A statement has no comparisons, so 1 < 2 stops at its second token there and Parse reports
    // the text as incomplete.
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
constexpr ScalarType CommonType(ScalarType a, ScalarType b)
{
    // Tested from the strongest type down, so the order matters: S64 with U32 gives S64, and S32
    // with U32 gives U32.
    if (a == SCALAR_FP32 || b == SCALAR_FP32)
        return SCALAR_FP32;
    if (a == SCALAR_S64 || b == SCALAR_S64)
        return SCALAR_S64;  // long long holds every 32-bit value
    if (a == SCALAR_U32 || b == SCALAR_U32)
        return SCALAR_U32;
    return SCALAR_S32;
}

// The operator and its precedence by kind, per style (0 condition, 1
// statement), and the common types: a program's load parses every
// expression, and the switches mispredict on operators in no order.
struct ParseTables {
    // Meaningful only where aPrecedence is not 0: for other kinds the entry stays 0, which is
    // XOP_CONST.
    uint8_t aOp[2][256];
    uint8_t aPrecedence[2][256];  // 0: no binary operator
    uint8_t aCommon[SCALAR_TYPES][SCALAR_TYPES];
};

constexpr ParseTables MakeParseTables()
{
    ParseTables t{};
    for (int nStyle = 0; nStyle < 2; ++nStyle) {
        for (int k = 0; k < 256; ++k) {
            ExprOp op = XOP_CONST;
            if (BinaryOp(k, nStyle != 0, op)) {
                t.aOp[nStyle][k] = op;
                t.aPrecedence[nStyle][k] = static_cast<uint8_t>(Precedence(op));
            }
        }
    }
    for (int a = 0; a < SCALAR_TYPES; ++a) {
        for (int b = 0; b < SCALAR_TYPES; ++b)
            t.aCommon[a][b] = CommonType(static_cast<ScalarType>(a), static_cast<ScalarType>(b));
    }
    return t;
}

constexpr ParseTables kParse = MakeParseTables();

// One parse over a token array. It refers to the caller's tokens and tree without owning them, so
// both must outlive it; m_nPos is the next unread token.
class CParser {
public:
    CParser(const Token* p, size_t n, bool bStatement, bool bThroughTypeErrors, ExprTree& tree,
            bool bCurrentProc = false)
        : m_pTokens(p),
          m_nCount(n),
          m_bStatement(bStatement),
          m_bThroughTypeErrors(bThroughTypeErrors),
          m_bCurrentProc(bCurrentProc),
          m_nodes(tree.listNodes),
          m_tree(tree),
          m_pOp(kParse.aOp[bStatement ? 1 : 0]),
          m_pPrecedence(kParse.aPrecedence[bStatement ? 1 : 0])
    {
    }

    bool Parse(std::string* pError)
    {
        // Clearing keeps the capacity for a reused tree. A text that is not read to its end leaves
        // nRoot at -1, though nodes may remain in the list.
        m_nodes.clear();
        m_tree.nRoot = -1;
        if (m_nCount == 0)
            return true;
        // A node per token and at most two conversions per operator: no
        // growth while the tree is built.
        if (m_nodes.capacity() < 3 * m_nCount)
            m_nodes.reserve(3 * m_nCount);
        const int root = ParseBinary(1);
        // Tokens left over are an error too: in "1 )" the tree for 1 is complete, but the position
        // is 1 of 2. No message was recorded then, so the incomplete one is used.
        if (root < 0 || m_nPos != m_nCount) {
            if (pError)
                *pError = TranslateText(m_strError.empty() ? kIncompleteExpression : m_strError.c_str());
            return false;
        }
        m_tree.nRoot = root;
        // Only the mode that goes on through type errors gets here with a message: the root is set
        // for the caller to inspect, yet the result is still false.
        if (!m_strError.empty()) {
            if (pError)
                *pError = TranslateText(m_strError.c_str());  // a type error passed through
            return false;
        }
        return true;
    }

private:
    int Add(ExprOp op, ScalarType type, int nLeft, int nRight, bool bReadsRegister, int64_t nConst = 0,
            int32_t nRegKind = 0, uint16_t wAddress = 0)
    {
        // Field by field in place: a node built on the stack and copied
        // costs a store-forwarding stall.
        ExprNode& node = m_nodes.emplace_back();
        node.nOp = op;
        node.type = type;
        node.bReadsRegister = bReadsRegister;
        node.nLeft = nLeft;
        node.nRight = nRight;
        node.nConst = nConst;
        node.nRegKind = nRegKind;
        node.wAddress = wAddress;
        return static_cast<int>(m_nodes.size()) - 1;
    }

    const ExprNode& NodeAt(int n) const { return m_nodes[static_cast<size_t>(n)]; }

    int Convert(int n, ScalarType to)
    {
        const ExprNode& node = NodeAt(n);
        if (node.type == to)
            return n;
        return Add(XOP_CONVERT, to, n, -1, node.bReadsRegister);
    }

    int Fail(const char* pszMessage)
    {
        // The first message wins, so a later failure does not hide the earlier cause.
        if (m_strError.empty())
            m_strError = pszMessage;
        return -1;
    }

    static bool IsLeafKind(int32_t nKind) { return IsRegisterKind(nKind) || IsLiteralKind(nKind); }

    // A register or a literal.
    int AddLeaf(const Token& token)
    {
        const int32_t nKind = token.nKind;
        if (IsRegisterKind(nKind)) {
            // Must come before the address is cut to 16 bits: 0x10000 & 0xFFFF is 0, which would
            // turn the token into a read of the register at address 0.
            if (m_bCurrentProc && token == kCurrentProcToken)
                return Add(XOP_CURRENT_PROC, SCALAR_S32, -1, -1, true);
            // short and unsigned short promote to int
            const ScalarType type = nKind == TK_REG_U32    ? SCALAR_U32
                                    : nKind == TK_REG_FP32 ? SCALAR_FP32
                                                           : SCALAR_S32;
            return Add(XOP_REG, type, -1, -1, true, 0, nKind, static_cast<uint16_t>(token.nValue & 0xFFFF));
        }
        return Add(XOP_CONST, LiteralType(token), -1, -1, false, LiteralValue(token));
    }

    int ParseUnary()
    {
        if (m_nPos >= m_nCount)
            return Fail(kIncompleteExpression);
        const Token& token = m_pTokens[m_nPos++];
        const int32_t nKind = token.nKind;
        if (IsLeafKind(nKind))
            return AddLeaf(token);
        // ParseUnary reads the operand itself, so NOT binds tighter than a binary operator and may
        // repeat: !!a becomes two nested nodes.
        if (nKind == TK_NOT) {
            const int operand = ParseUnary();
            if (operand < 0)
                return -1;
            const ExprNode& inner = NodeAt(operand);
            if (!m_bStatement)
                return Add(XOP_LOGNOT, SCALAR_S32, operand, -1, inner.bReadsRegister);
            // ~ works on the promoted integer type.
            ScalarType type = inner.type;
            if (type == SCALAR_FP32) {
                if (!m_bThroughTypeErrors)
                    return Fail(kFloatInBitOperation);
                // The -1 is dropped here: the message is recorded, and the tree goes on with the
                // operation typed int.
                Fail(kFloatInBitOperation);
                type = SCALAR_S32;
            }
            return Add(XOP_BITNOT, type, operand, -1, inner.bReadsRegister);
        }
        if (nKind == TK_LPAREN) {
            const int inner = ParseBinary(1);
            if (inner < 0)
                return -1;
            // The inner parse stops at the closing bracket because it is no binary operator. The
            // brackets get no node, as the tree's shape already holds the grouping.
            if (m_nPos >= m_nCount || m_pTokens[m_nPos].nKind != TK_RPAREN)
                return Fail(kIncompleteExpression);
            ++m_nPos;
            return inner;
        }
        return Fail(kIncompleteExpression);
    }

    // The precedence of the operator at the position, 0 where there is none.
    int PrecedenceHere() const
    {
        if (m_nPos >= m_nCount)
            return 0;
        // The cast makes a negative kind a large number, so one comparison keeps both ends inside
        // the 256-entry table.
        const uint32_t nKind = static_cast<uint32_t>(m_pTokens[m_nPos].nKind);
        return nKind < 256 ? m_pPrecedence[nKind] : 0;
    }

    int ParseBinary(int nMinPrecedence)
    {
        const int left = ParseUnary();
        if (left < 0)
            return -1;
        return ParseBinaryFrom(left, nMinPrecedence);
    }

    // The operators after a parsed left operand.
    int ParseBinaryFrom(int left, int nMinPrecedence)
    {
        for (;;) {
            const int prec = PrecedenceHere();
            if (prec == 0 || prec < nMinPrecedence)
                break;
            const ExprOp op = static_cast<ExprOp>(m_pOp[m_pTokens[m_nPos].nKind]);
            ++m_nPos;
            // A leaf that no tighter operator follows is the whole right
            // operand, as ParseBinary(prec + 1) would find: the common case,
            // without two calls.
            int right;
            if (m_nPos < m_nCount && IsLeafKind(m_pTokens[m_nPos].nKind)) {
                right = AddLeaf(m_pTokens[m_nPos++]);
                // In 1 + 2 * 3 the leaf 2 is followed by precedence 10 against 9, so 2 * 3 is
                // built first and becomes the right operand. Equal precedence does not enter: 8 -
                // 3 - 2 combines 8 - 3 before the loop takes the second minus, giving 3 and not 7.
                if (PrecedenceHere() > prec)
                    right = ParseBinaryFrom(right, prec + 1);
            } else {
                right = ParseBinary(prec + 1);
            }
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
        const ExprNode& leftNode = NodeAt(left);
        const ExprNode& rightNode = NodeAt(right);
        // This flag and the common type are copied out before Convert, which may append nodes and
        // so invalidate both references.
        const bool bReads = leftNode.bReadsRegister || rightNode.bReadsRegister;
        // Each side of && and || keeps its own type and is tested for truth by itself, so a float
        // and an int may stand side by side unconverted.
        if (op == XOP_LOGAND || op == XOP_LOGOR)
            return Add(op, SCALAR_S32, left, right, bReads);
        const ScalarType common = static_cast<ScalarType>(kParse.aCommon[leftNode.type][rightNode.type]);
        if ((op == XOP_BITAND || op == XOP_BITOR || op == XOP_BITXOR) && common == SCALAR_FP32) {
            if (!m_bThroughTypeErrors)
                return Fail(kFloatInBitOperation);
            Fail(kFloatInBitOperation);
            return Add(op, SCALAR_S32, left, right, bReads);
        }
        const int nLeft = Convert(left, common);
        const int nRight = Convert(right, common);
        // Relies on the comparisons standing last in ExprOp. They give int whatever they compare,
        // so 1.0f < 2 gets an int node over two float operands; an arithmetic operator added after
        // XOP_NE would be typed int as well.
        return Add(op, op >= XOP_LT ? SCALAR_S32 : common, nLeft, nRight, bReads);
    }

    const Token* m_pTokens;
    size_t m_nCount;
    size_t m_nPos = 0;
    bool m_bStatement;
    bool m_bThroughTypeErrors;
    bool m_bCurrentProc;  // kCurrentProcToken is g_nCurProcID
    std::vector<ExprNode>& m_nodes;
    ExprTree& m_tree;
    const uint8_t* m_pOp;
    const uint8_t* m_pPrecedence;
    std::string m_strError;
};

}  // namespace

bool ParseExpression(const Token* pTokens, size_t nCount, bool bStatementStyle, ExprTree& tree,
                     std::string* pError)
{
    CParser parser(pTokens, nCount, bStatementStyle, false, tree);
    return parser.Parse(pError);
}

bool ParseRowCondition(const Token* pTokens, size_t nCount, ExprTree& tree, std::string* pError)
{
    CParser parser(pTokens, nCount, false, false, tree, true);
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
    // A U32 literal is typed signed, not U32: 2147483647 still fits an int, while 2147483648
    // becomes a long long.
    case TK_U32: return token.nValue > 0x7FFFFFFFu ? SCALAR_S64 : SCALAR_S32;
    case TK_FP32: return SCALAR_FP32;
    default: return SCALAR_S32;  // S16 and U16 literals are ints
    }
}

int64_t LiteralValue(const Token& token)
{
    switch (token.nKind) {
    // 0xFFFF gives -1 here and 65535 as TK_U16.
    case TK_S16: return static_cast<int16_t>(token.nValue & 0xFFFF);
    case TK_U16: return token.nValue & 0xFFFF;
    // For 0x80000000 this gives -2147483648, already negated, in the S64 that LiteralType chose.
    case TK_S32: return static_cast<int32_t>(token.nValue);
    case TK_U32: return token.nValue;
    case TK_FP32: return LiteralFloatBits(token.nValue);
    default: return 0;
    }
}

uint32_t LiteralFloatBits(uint32_t nBits)
{
    // memcpy reads the bits as a float without breaking the aliasing rules.
    float f;
    std::memcpy(&f, &nBits, sizeof(f));
    // The text of a NaN is (0.0f / 0.0f): the processor's default NaN.
    if (std::isnan(f))
        return exprarith::kDefaultNanBits;
    return nBits;
}
