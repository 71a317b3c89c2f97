#pragma once
// The simulator's ops: the instruction format, the list of ops, and the
// tables by which the compiler merges an op with its operands or its store.
// Shared by the compiler (SimCompiler.cpp) and the pass loop (SimExec.cpp)
// only; nothing outside the simulator includes this.
//
// Instruction (24 bytes), one per op, in CSimulator::m_code:
//
//   +-----------+------+------+------+-----------+
//   | pHandler  | nOp  |  w   |  a   |     k     |
//   |  8 bytes  |  2   |  2   |  4   |  8 bytes  |
//   +-----------+------+------+------+-----------+
//
//   pHandler  the op's label in the pass loop (threaded code), set at load
//   nOp       the op
//   w         the register a merged store (*_ST16, *_ST32) writes
//   a         the register an op reads or writes, or a target pc
//   k         a literal, the right register of a leaf pair (LL_*), the
//             a second target; ENTER: a the body's length, k its cost,
//             w the body; NATIVE: k the function, a where the run ends
//
// The pass loop is a stack machine with the top of the stack in a local
// (acc). Names read OP_<operation>[_<right operand>][_ST16|_ST32]:
//   _K          the right operand is the literal k
//   _RS16 ...   the right operand is the register at a, read as that type
//   _CS16 ...   the same, an integer register converted to float
//   LL_<op>_<left>_<right>  both operands leaves, the left register at a,
//               the right register at k (or the literal k): pushes the result
//   _ST16/_ST32 the result written to the register at w instead of pushed
// A value on the stack is held in 64 bits: integers sign-correct for their
// C type, FP32 as its bits.

#include <cstdint>
#include <cstring>

#include "program/ExprArith.h"
#include "sim/Simulator.h"

namespace simops {

// clang-format off

// Ops the compiler emits by name. The ranges PUSH_S16..PUSH_F32 and
// PUSH_S16_AS_F..PUSH_U32_AS_F stay in register-type order.
#define TAVRIN_SIM_BASE_OPS(X) \
    X(PUSH_K) X(PUSH_S16) X(PUSH_U16) X(PUSH_S32) X(PUSH_U32) X(PUSH_F32) \
    X(PUSH_S16_AS_F) X(PUSH_U16_AS_F) X(PUSH_S32_AS_F) X(PUSH_U32_AS_F) \
    X(CVT_U32) X(CVT_F32) \
    X(DIV_I32) X(DIV_U32) X(DIV_I64) X(DIV_I32_K32) X(DIV_U32_K32) X(DIV_I64_K) \
    X(NOT_I) X(NOT_U32) X(LNOT_I) X(LNOT_F) X(TRUTH_I) X(TRUTH_F) X(JFALSE_KEEP) X(JTRUE_KEEP) \
    X(STORE16) X(STORE32) X(STORE_S16_F) X(STORE_U16_F) X(STORE_S32_F) X(STORE_U32_F) \
    X(MIRROR_OUT) X(MIRROR_IN) \
    X(ENTER) X(ENTER_NATIVE) X(NATIVE) X(CALL) X(CALL_IF_CHG) X(SETCUR) X(COND_CALL) X(COND_JUMP) X(CHG) X(SWITCH) X(JMP) X(RET)

// Divisions by a literal that is neither 0 nor -1, which cannot fault.
#define TAVRIN_SIM_DIVISIONS_K(D) D(DIV_I32, DIV_I32_K32) D(DIV_U32, DIV_U32_K32) D(DIV_I64, DIV_I64_K)

// The binary ops that cannot fault, by the type C computes them in:
// Y(F, name, expression of a and b).
#define TAVRIN_SIM_INT_OPS(Y, F) \
    Y(F, ADD_I32, AddS32(a, b)) \
    Y(F, SUB_I32, SubS32(a, b)) \
    Y(F, MUL_I32, MulS32(a, b)) \
    Y(F, AND, a & b) \
    Y(F, OR, a | b) \
    Y(F, XOR, a ^ b) \
    Y(F, LT_I, a < b) \
    Y(F, GT_I, a > b) \
    Y(F, LE_I, a <= b) \
    Y(F, GE_I, a >= b) \
    Y(F, EQ_I, a == b) \
    Y(F, NE_I, a != b)
#define TAVRIN_SIM_U32_OPS(Y, F) \
    Y(F, ADD_U32, AddU32(a, b)) \
    Y(F, SUB_U32, SubU32(a, b)) \
    Y(F, MUL_U32, MulU32(a, b))
#define TAVRIN_SIM_I64_OPS(Y, F) \
    Y(F, ADD_I64, AddS64(a, b)) \
    Y(F, SUB_I64, SubS64(a, b)) \
    Y(F, MUL_I64, MulS64(a, b))
#define TAVRIN_SIM_F32_OPS(Y, F) \
    Y(F, ADD_F32, AddF32(a, b)) \
    Y(F, SUB_F32, SubF32(a, b)) \
    Y(F, MUL_F32, MulF32(a, b)) \
    Y(F, DIV_F32, DivF32(a, b)) \
    Y(F, LT_F, LtF32(a, b)) \
    Y(F, GT_F, GtF32(a, b)) \
    Y(F, LE_F, LeF32(a, b)) \
    Y(F, GE_F, GeF32(a, b)) \
    Y(F, EQ_F, EqF32(a, b)) \
    Y(F, NE_F, NeF32(a, b))

// Each binary op on two stack values and on the stack and k: B(name, expr).
#define TAVRIN_SIM_EACH_B(B, N, E) B(N, E)
#define TAVRIN_SIM_BINARIES(B) \
    TAVRIN_SIM_INT_OPS(TAVRIN_SIM_EACH_B, B) TAVRIN_SIM_U32_OPS(TAVRIN_SIM_EACH_B, B) \
    TAVRIN_SIM_I64_OPS(TAVRIN_SIM_EACH_B, B) TAVRIN_SIM_F32_OPS(TAVRIN_SIM_EACH_B, B)

// The stack and a register: F(name, right operand, expr). The integer ops
// read 16-bit registers and S32 as they are (U32 makes the op unsigned);
// float ops also take an integer register converted to float.
#define TAVRIN_SIM_EACH_INT_R(F, N, E) F(N, RS16, E) F(N, RU16, E) F(N, RS32, E)
#define TAVRIN_SIM_EACH_U32_R(F, N, E) F(N, RU32, E)
#define TAVRIN_SIM_EACH_F32_R(F, N, E) F(N, RF32, E) F(N, CS16, E) F(N, CU16, E) F(N, CS32, E) F(N, CU32, E)
#define TAVRIN_SIM_FUSED_R(F) \
    TAVRIN_SIM_INT_OPS(TAVRIN_SIM_EACH_INT_R, F) TAVRIN_SIM_U32_OPS(TAVRIN_SIM_EACH_U32_R, F) \
    TAVRIN_SIM_F32_OPS(TAVRIN_SIM_EACH_F32_R, F)

// A register and a register or a literal: P(name, left, right, expr).
#define TAVRIN_SIM_LL_ROW(P, N, L, E) P(N, L, K, E) P(N, L, RS16, E) P(N, L, RU16, E) P(N, L, RS32, E)
#define TAVRIN_SIM_EACH_INT_LL(P, N, E) TAVRIN_SIM_LL_ROW(P, N, RS16, E) TAVRIN_SIM_LL_ROW(P, N, RU16, E) TAVRIN_SIM_LL_ROW(P, N, RS32, E)
#define TAVRIN_SIM_EACH_F32_LL(P, N, E) P(N, RF32, K, E) P(N, RF32, RF32, E)
#define TAVRIN_SIM_LEAF_PAIRS(P) \
    TAVRIN_SIM_INT_OPS(TAVRIN_SIM_EACH_INT_LL, P) TAVRIN_SIM_F32_OPS(TAVRIN_SIM_EACH_F32_LL, P) \
    P(DIV_I32, RS16, K, DivS32(a, b)) \
    P(DIV_I32, RU16, K, DivS32(a, b)) \
    P(DIV_I32, RS32, K, DivS32(a, b))

// Every op name once: TAVRIN_OP(name) for each, defined by the user.
#define TAVRIN_SIM_OP_BIN(N, E) TAVRIN_OP(N) TAVRIN_OP(N##_K)
#define TAVRIN_SIM_OP_R(N, R, E) TAVRIN_OP(N##_##R)
#define TAVRIN_SIM_OP_LL(N, L, R, E) TAVRIN_OP(LL_##N##_##L##_##R)
#define TAVRIN_SIM_OP_ST_BIN(N, E) TAVRIN_OP(N##_ST16) TAVRIN_OP(N##_ST32) TAVRIN_OP(N##_K_ST16) TAVRIN_OP(N##_K_ST32)
#define TAVRIN_SIM_OP_ST_R(N, R, E) TAVRIN_OP(N##_##R##_ST16) TAVRIN_OP(N##_##R##_ST32)
#define TAVRIN_SIM_OP_ST_LL(N, L, R, E) TAVRIN_OP(LL_##N##_##L##_##R##_ST16) TAVRIN_OP(LL_##N##_##L##_##R##_ST32)
#define TAVRIN_SIM_EACH_OP \
    TAVRIN_SIM_BASE_OPS(TAVRIN_OP) \
    TAVRIN_SIM_BINARIES(TAVRIN_SIM_OP_BIN) TAVRIN_SIM_FUSED_R(TAVRIN_SIM_OP_R) TAVRIN_SIM_LEAF_PAIRS(TAVRIN_SIM_OP_LL) \
    TAVRIN_SIM_BINARIES(TAVRIN_SIM_OP_ST_BIN) TAVRIN_SIM_FUSED_R(TAVRIN_SIM_OP_ST_R) TAVRIN_SIM_LEAF_PAIRS(TAVRIN_SIM_OP_ST_LL)

// clang-format on

enum Op : uint16_t {
#define TAVRIN_OP(N) OP_##N,
    TAVRIN_SIM_EACH_OP
#undef TAVRIN_OP
        OP_COUNT
};

#define TAVRIN_OP(N) +1
constexpr int kBaseOpCount = 0 TAVRIN_SIM_BASE_OPS(TAVRIN_OP);
#undef TAVRIN_OP

// The op names, for the tests and for reading a dump of the code.
extern const char* const kOpNames[OP_COUNT];

// Where an operand comes from, as the fused tables index it: the five
// register types, then the integer types read as float, then a literal.
enum OperandSource : uint8_t {
    OPND_RS16,
    OPND_RU16,
    OPND_RS32,
    OPND_RU32,
    OPND_RF32,
    OPND_CS16,
    OPND_CU16,
    OPND_CS32,
    OPND_CU32,
    OPND_K,
    OPND_COUNT
};

extern const char* const kOperandNames[OPND_COUNT];  // "RS16" ... "K"

constexpr uint16_t kNoOp = 0xFFFF;

struct FusedOps {
    uint16_t aK[OP_COUNT];                              // the right operand a literal
    uint16_t aR[OP_COUNT][OPND_K];                      // the right operand a register (converted)
    uint16_t aLL[OP_COUNT][OPND_RF32 + 1][OPND_COUNT];  // by left register and right operand
    uint16_t aStore[OP_COUNT][2];                       // the result stored to 16 or 32 bits
};

constexpr FusedOps MakeFusedOps()
{
    FusedOps t{};
    for (int i = 0; i < OP_COUNT; ++i) {
        t.aK[i] = t.aStore[i][0] = t.aStore[i][1] = kNoOp;
        for (int r = 0; r < OPND_K; ++r) t.aR[i][r] = kNoOp;
        for (int l = 0; l <= OPND_RF32; ++l)
            for (int r = 0; r < OPND_COUNT; ++r) t.aLL[i][l][r] = kNoOp;
    }
    // clang-format off
#define TAVRIN_MAP_DIV(N, NK) t.aK[OP_##N] = OP_##NK;
#define TAVRIN_MAP_BIN(N, E) t.aK[OP_##N] = OP_##N##_K; \
    t.aStore[OP_##N][0] = OP_##N##_ST16; t.aStore[OP_##N][1] = OP_##N##_ST32; \
    t.aStore[OP_##N##_K][0] = OP_##N##_K_ST16; t.aStore[OP_##N##_K][1] = OP_##N##_K_ST32;
#define TAVRIN_MAP_R(N, R, E) t.aR[OP_##N][OPND_##R] = OP_##N##_##R; \
    t.aStore[OP_##N##_##R][0] = OP_##N##_##R##_ST16; t.aStore[OP_##N##_##R][1] = OP_##N##_##R##_ST32;
#define TAVRIN_MAP_LL(N, L, R, E) t.aLL[OP_##N][OPND_##L][OPND_##R] = OP_LL_##N##_##L##_##R; \
    t.aStore[OP_LL_##N##_##L##_##R][0] = OP_LL_##N##_##L##_##R##_ST16; \
    t.aStore[OP_LL_##N##_##L##_##R][1] = OP_LL_##N##_##L##_##R##_ST32;
    // clang-format on
    TAVRIN_SIM_DIVISIONS_K(TAVRIN_MAP_DIV)
    TAVRIN_SIM_BINARIES(TAVRIN_MAP_BIN)
    TAVRIN_SIM_FUSED_R(TAVRIN_MAP_R)
    TAVRIN_SIM_LEAF_PAIRS(TAVRIN_MAP_LL)
#undef TAVRIN_MAP_DIV
#undef TAVRIN_MAP_BIN
#undef TAVRIN_MAP_R
#undef TAVRIN_MAP_LL
    return t;
}

extern const FusedOps kFused;

constexpr uint32_t kNone = 0xFFFFFFFFu;

// The arithmetic the ops compute by, shared with the folder and the
// evaluator.
using namespace exprarith;

// The 32 bits at p, p[0] the low half.
inline uint32_t Load32(const uint16_t* p)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    uint32_t v;
    std::memcpy(&v, p, sizeof(v));
    return v;
#else
    return p[0] | (uint32_t(p[1]) << 16);
#endif
}
inline void Store32(uint16_t* p, uint32_t v)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    std::memcpy(p, &v, sizeof(v));
#else
    p[0] = static_cast<uint16_t>(v);
    p[1] = static_cast<uint16_t>(v >> 16);
#endif
}
// Swaps the halves for rot 16, nothing for 0.
inline uint32_t Rotate(uint32_t v, unsigned rot) { return (v >> rot) | (v << ((32 - rot) & 31)); }

}  // namespace simops

struct CSimulator::Instr {
    const void* pHandler;
    uint16_t nOp;
    uint16_t w;
    uint32_t a;
    int64_t k;
};
