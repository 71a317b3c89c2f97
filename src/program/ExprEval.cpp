/*
 * Walks a parsed expression tree recursively and yields its value in a 64-bit slot, with floats
 * held as their bits. EvaluateExpression takes leaf values from constants or the reader, evaluates
 * operands left to right and decides && and || itself; other operators go to EvaluateUnary or
 * EvaluateBinary together with the operand type. An end other than EVAL_VALUE passes straight up
 * the recursion, and *pValue is then left unwritten.
 */
#include "program/ExprEval.h"

#include "model/Translate.h"

using namespace exprarith;

const char* const exprarith::kDivideByZero = N_("整数除以零");
const char* const exprarith::kDivideOverflow = N_("整数除法溢出");

EvalEnd EvaluateBinary(ExprOp op, ScalarType type, int64_t a, int64_t b, int64_t* pValue,
                       const char** ppFault)
{
    const bool bFloat = type == SCALAR_FP32;
    switch (op) {
    case XOP_ADD:
        *pValue = bFloat               ? AddF32(a, b)
                  : type == SCALAR_S32 ? AddS32(a, b)
                  : type == SCALAR_U32 ? AddU32(a, b)
                                       : AddS64(a, b);
        return EVAL_VALUE;
    case XOP_SUB:
        *pValue = bFloat               ? SubF32(a, b)
                  : type == SCALAR_S32 ? SubS32(a, b)
                  : type == SCALAR_U32 ? SubU32(a, b)
                                       : SubS64(a, b);
        return EVAL_VALUE;
    case XOP_MUL:
        *pValue = bFloat               ? MulF32(a, b)
                  : type == SCALAR_S32 ? MulS32(a, b)
                  : type == SCALAR_U32 ? MulU32(a, b)
                                       : MulS64(a, b);
        return EVAL_VALUE;
    case XOP_DIV: {
        if (bFloat) {
            *pValue = DivF32(a, b);
            return EVAL_VALUE;
        }
        // Asked before dividing, since in C++ an integer division by zero, or one whose quotient
        // does not fit, is undefined. ppFault is null when constants are folded.
        if (const char* pszFault = DivisionFault(type, a, b)) {
            if (ppFault)
                *ppFault = pszFault;
            return EVAL_FAULT;
        }
        *pValue = type == SCALAR_S32 ? DivS32(a, b) : type == SCALAR_U32 ? DivU32(a, b) : DivS64(a, b);
        return EVAL_VALUE;
    }
    // The integer types are held sign-correctly: bits and comparisons work
    // on the 64 bits as they are.
    case XOP_BITAND: *pValue = a & b; return EVAL_VALUE;
    case XOP_BITOR: *pValue = a | b; return EVAL_VALUE;
    case XOP_BITXOR: *pValue = a ^ b; return EVAL_VALUE;
    case XOP_LT: *pValue = bFloat ? LtF32(a, b) : a < b; return EVAL_VALUE;
    case XOP_GT: *pValue = bFloat ? GtF32(a, b) : a > b; return EVAL_VALUE;
    case XOP_LE: *pValue = bFloat ? LeF32(a, b) : a <= b; return EVAL_VALUE;
    case XOP_GE: *pValue = bFloat ? GeF32(a, b) : a >= b; return EVAL_VALUE;
    case XOP_EQ: *pValue = bFloat ? EqF32(a, b) : a == b; return EVAL_VALUE;
    case XOP_NE: *pValue = bFloat ? NeF32(a, b) : a != b; return EVAL_VALUE;
    // && and || end here too: two ready values would mean the right operand had already been
    // evaluated.
    default: return EVAL_NO_VALUE;
    }
}

int64_t EvaluateUnary(ExprOp op, ScalarType from, ScalarType to, int64_t a)
{
    switch (op) {
    case XOP_CONVERT:
        if (to == SCALAR_FP32)
            return from == SCALAR_FP32 ? a : IntToF32(a);
        // In C, -1 converted to unsigned int is 4294967295. Integer comparisons look at all 64
        // bits, so the negative form must not survive here.
        if (to == SCALAR_U32)
            return Zext32(static_cast<uint64_t>(a));
        return a;  // to long long: the value as it is
    case XOP_BITNOT: return to == SCALAR_U32 ? NotU32(a) : NotSigned(a);
    case XOP_LOGNOT: return !Truth(from, a);
    default: return a;
    }
}

EvalEnd EvaluateExpression(const ExprNode* pNodes, int nNode, const CExprLeafReader& reader, int64_t* pValue,
                           const char** ppFault)
{
    // The root of an empty tree is -1.
    if (nNode < 0)
        return EVAL_NO_VALUE;
    const ExprNode& node = pNodes[nNode];
    switch (node.nOp) {
    case XOP_CONST: *pValue = node.nConst; return EVAL_VALUE;
    case XOP_REG: {
        // node.type is already the promoted type, so the register's own type comes from nRegKind:
        // a short is read as 16 bits and only then promoted to int.
        const ScalarType type = ScalarTypeOfKind(node.nRegKind);
        uint32_t nBits = 0;
        if (!reader.ReadRegister(type, node.wAddress, &nBits))
            return EVAL_NO_VALUE;
        *pValue = PromoteRegister(type, nBits);
        return EVAL_VALUE;
    }
    case XOP_CURRENT_PROC: {
        int32_t nId = 0;
        if (!reader.ReadCurrentProcedure(&nId))
            return EVAL_NO_VALUE;
        *pValue = nId;
        return EVAL_VALUE;
    }
    default: break;
    }
    int64_t a = 0, b = 0;
    const EvalEnd left = EvaluateExpression(pNodes, node.nLeft, reader, &a, ppFault);
    if (left != EVAL_VALUE)
        return left;
    // A comparison of floats is itself typed int, so the operand's type, not node.type, picks the
    // arithmetic. In a tree the parser accepted, both operands of such an operator have this type.
    const ScalarType type = pNodes[node.nLeft].type;
    switch (node.nOp) {
    case XOP_CONVERT:
    case XOP_BITNOT:
    case XOP_LOGNOT: *pValue = EvaluateUnary(node.nOp, type, node.type, a); return EVAL_VALUE;
    case XOP_LOGAND:
    case XOP_LOGOR: {
        const bool bLeft = Truth(type, a);
        // True on the left decides ||, false decides &&. For 0 && 1 / 0, bLeft and the test for ||
        // are both false, so the value is 0 and the division is never evaluated.
        if (bLeft == (node.nOp == XOP_LOGOR)) {
            *pValue = bLeft;
            return EVAL_VALUE;
        }
        const EvalEnd right = EvaluateExpression(pNodes, node.nRight, reader, &b, ppFault);
        if (right != EVAL_VALUE)
            return right;
        *pValue = Truth(pNodes[node.nRight].type, b);
        return EVAL_VALUE;
    }
    default: break;
    }
    const EvalEnd right = EvaluateExpression(pNodes, node.nRight, reader, &b, ppFault);
    if (right != EVAL_VALUE)
        return right;
    return EvaluateBinary(node.nOp, type, a, b, pValue, ppFault);
}
