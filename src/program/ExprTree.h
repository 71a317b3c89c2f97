#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/ScalarType.h"
#include "model/Token.h"

// An expression of the C text as C reads it: precedence, the types of the
// literals as written, promotions and the usual arithmetic conversions.
// A node's type is one of the working types of ScalarType: S32 (int and
// long), U32, S64 (long long) and FP32.

enum ExprOp : uint8_t {
    XOP_CONST,         // m_nConst holds the value in the node's type (float: its bits)
    XOP_REG,           // m_nRegKind read at m_wAddress, promoted
    XOP_CURRENT_PROC,  // g_nCurProcID, an int: only in a run's row conditions
    XOP_CONVERT,
    XOP_ADD,
    XOP_SUB,
    XOP_MUL,
    XOP_DIV,
    XOP_BITAND,
    XOP_BITOR,
    XOP_BITXOR,
    XOP_BITNOT,
    XOP_LOGNOT,
    XOP_LOGAND,
    XOP_LOGOR,
    XOP_LT,
    XOP_GT,
    XOP_LE,
    XOP_GE,
    XOP_EQ,
    XOP_NE,
};

struct ExprNode {
    ExprOp nOp = XOP_CONST;
    ScalarType type = SCALAR_S32;
    bool bReadsRegister = false;  // somewhere in the subexpression; else it is literals only
    int nLeft = -1;               // operand (unary and conversion: the only one)
    int nRight = -1;
    int64_t nConst = 0;
    int32_t nRegKind = 0;
    uint16_t wAddress = 0;
};

struct ExprTree {
    std::vector<ExprNode> listNodes;
    int nRoot = -1;  // -1: empty
};

// Messages of the places C refuses.
extern const char* const kIncompleteExpression;  // "表达式不完整"
extern const char* const kFloatInBitOperation;   // "浮点数不能参与位运算"

// Parses tokens of one style (statement style: the part after "=").
// Returns false with *pError set when C would refuse the text; an empty
// list gives an empty tree.
bool ParseExpression(const Token* pTokens, size_t nCount, bool bStatementStyle, ExprTree& tree,
                     std::string* pError);

// The token a row condition's grammar reads 当前过程 as: the text's grammar
// knows registers and literals as operands, so a register token at an
// address no register has. ParseRowCondition makes it an XOP_CURRENT_PROC
// leaf.
constexpr Token kCurrentProcToken = {TK_REG_S16, 0x10000u};

// A condition on a run's row: as ParseExpression in the condition style,
// with kCurrentProcToken read as g_nCurProcID.
bool ParseRowCondition(const Token* pTokens, size_t nCount, ExprTree& tree, std::string* pError);

// As ParseExpression, but a float in a bit operation does not stop it: that
// operation is typed int and the tree is built all the same, so that a check
// can look at the rest of an expression C refuses. Returns false (*pError
// set) exactly when ParseExpression does; the tree is empty only when the
// text is unfinished.
bool ParseExpressionThroughTypeErrors(const Token* pTokens, size_t nCount, bool bStatementStyle,
                                      ExprTree& tree, std::string* pError);

// The C type of a literal as the translation writes it, and its value in it.
ScalarType LiteralType(const Token& token);
int64_t LiteralValue(const Token& token);
// The float a FP32 literal's text means (a NaN's text means the machine's NaN).
uint32_t LiteralFloatBits(uint32_t nBits);
