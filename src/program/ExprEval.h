#pragma once
// The value of an expression tree as C computes it, with ExprArith.h's
// arithmetic. Its leaves are read through a reader: the constant folder's
// refuses every leaf, so that only literals fold; the conditions of
// scenarios and breakpoints read the simulator's registers. The pass loop
// and the machine code are tested against it.

#include <cstdint>

#include "program/ExprArith.h"
#include "program/ExprTree.h"

// What the leaves of a tree read.
class CExprLeafReader {
public:
    // The register's bits (16 or 32, in the run's word order); false where
    // there is none to read, which makes the expression's value unknown.
    virtual bool ReadRegister(ScalarType type, uint16_t wAddress, uint32_t* pBits) const = 0;
    // g_nCurProcID (an XOP_CURRENT_PROC leaf).
    virtual bool ReadCurrentProcedure(int32_t* pId) const = 0;

protected:
    ~CExprLeafReader() = default;
};

// The reader of the constant folder: no leaf has a value.
class CNoLeafReader final : public CExprLeafReader {
public:
    bool ReadRegister(ScalarType, uint16_t, uint32_t*) const override { return false; }
    bool ReadCurrentProcedure(int32_t*) const override { return false; }
};

enum EvalEnd : uint8_t {
    EVAL_VALUE,     // *pValue holds the value in the node's type
    EVAL_NO_VALUE,  // a leaf that is evaluated has no value
    EVAL_FAULT,     // C faults (*ppFault: kDivideByZero or kDivideOverflow)
};

// The binary operator on values of the operands' type (the left operand's
// node type), as the luaO_rawarith of Lua: the one arithmetic the run and the
// folder share. Not for && and ||, whose right operand is evaluated only
// when the left does not decide.
EvalEnd EvaluateBinary(ExprOp op, ScalarType type, int64_t a, int64_t b, int64_t* pValue,
                       const char** ppFault);
// A conversion, ~ or ! of the value a of type from, giving a value of type to.
int64_t EvaluateUnary(ExprOp op, ScalarType from, ScalarType to, int64_t a);

// The value of node nNode of the tree's nodes, evaluated in C's order
// (left before right, && and || short-circuited): the first fault or
// missing leaf ends it. ppFault may be null.
EvalEnd EvaluateExpression(const ExprNode* pNodes, int nNode, const CExprLeafReader& reader, int64_t* pValue,
                           const char** ppFault);
inline EvalEnd EvaluateExpression(const ExprTree& tree, const CExprLeafReader& reader, int64_t* pValue,
                                  const char** ppFault)
{
    return EvaluateExpression(tree.listNodes.data(), tree.nRoot, reader, pValue, ppFault);
}

// A literal-only subexpression's value, for the compiler to run instead;
// false where it reads a leaf or would fault, which stays for the run: C
// faults only where and when the text evaluates it.
inline bool FoldConstant(const ExprNode* pNodes, int nNode, int64_t* pValue)
{
    return EvaluateExpression(pNodes, nNode, CNoLeafReader(), pValue, nullptr) == EVAL_VALUE;
}
