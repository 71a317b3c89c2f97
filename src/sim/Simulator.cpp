#include "sim/Simulator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <set>

#include "model/Expression.h"
#include "model/ProgramStore.h"
#include "program/ExprTree.h"
#include "program/Schedule.h"

namespace {

const char* const kDivideByZero = "整数除以零";
const char* const kDivideOverflow = "整数除法溢出";
const char* const kFloatOutOfRange = "写入整数寄存器的浮点数超出该类型的范围";
const char* const kTooManyCalls = "同时活动的过程调用超过 256 层";

#define TAVRIN_SIM_OPS(X)                                                                                    \
    X(PUSH_K)                                                                                                \
    X(PUSH_S16)                                                                                              \
    X(PUSH_U16)                                                                                              \
    X(PUSH_S32)                                                                                              \
    X(PUSH_U32)                                                                                              \
    X(PUSH_F32)                                                                                              \
    X(CVT_U32)                                                                                               \
    X(CVT_F32)                                                                                               \
    X(DIV_I32)                                                                                               \
    X(DIV_U32)                                                                                               \
    X(DIV_I64)                                                                                               \
    X(NOT_I)                                                                                                 \
    X(NOT_U32)                                                                                               \
    X(LNOT_I)                                                                                                \
    X(LNOT_F)                                                                                                \
    X(TRUTH_I)                                                                                               \
    X(TRUTH_F)                                                                                               \
    X(JFALSE_KEEP)                                                                                           \
    X(JTRUE_KEEP)                                                                                            \
    X(STORE16)                                                                                               \
    X(STORE32)                                                                                               \
    X(STORE_S16_F)                                                                                           \
    X(STORE_U16_F)                                                                                           \
    X(STORE_S32_F)                                                                                           \
    X(STORE_U32_F)                                                                                           \
    X(CALL)                                                                                                  \
    X(CALL_IF_CHG)                                                                                           \
    X(SETCUR)                                                                                                \
    X(COND_CALL)                                                                                             \
    X(COND_JUMP)                                                                                             \
    X(CHG)                                                                                                   \
    X(SWITCH)                                                                                                \
    X(JMP)                                                                                                   \
    X(RET)                                                                                                   \
    X(DIV_I32_K)                                                                                             \
    X(DIV_U32_K)                                                                                             \
    X(DIV_I64_K)                                                                                             \
    X(ADD_I32)                                                                                               \
    X(ADD_I32_K)                                                                                             \
    X(ADD_I32_RS16)                                                                                          \
    X(ADD_I32_RU16)                                                                                          \
    X(ADD_I32_RS32)                                                                                          \
    X(SUB_I32)                                                                                               \
    X(SUB_I32_K)                                                                                             \
    X(SUB_I32_RS16)                                                                                          \
    X(SUB_I32_RU16)                                                                                          \
    X(SUB_I32_RS32)                                                                                          \
    X(MUL_I32)                                                                                               \
    X(MUL_I32_K)                                                                                             \
    X(MUL_I32_RS16)                                                                                          \
    X(MUL_I32_RU16)                                                                                          \
    X(MUL_I32_RS32)                                                                                          \
    X(ADD_U32)                                                                                               \
    X(ADD_U32_K)                                                                                             \
    X(ADD_U32_RU32)                                                                                          \
    X(SUB_U32)                                                                                               \
    X(SUB_U32_K)                                                                                             \
    X(SUB_U32_RU32)                                                                                          \
    X(MUL_U32)                                                                                               \
    X(MUL_U32_K)                                                                                             \
    X(MUL_U32_RU32)                                                                                          \
    X(ADD_I64)                                                                                               \
    X(ADD_I64_K)                                                                                             \
    X(SUB_I64)                                                                                               \
    X(SUB_I64_K)                                                                                             \
    X(MUL_I64)                                                                                               \
    X(MUL_I64_K)                                                                                             \
    X(ADD_F32)                                                                                               \
    X(ADD_F32_K)                                                                                             \
    X(ADD_F32_RF32)                                                                                          \
    X(SUB_F32)                                                                                               \
    X(SUB_F32_K)                                                                                             \
    X(SUB_F32_RF32)                                                                                          \
    X(MUL_F32)                                                                                               \
    X(MUL_F32_K)                                                                                             \
    X(MUL_F32_RF32)                                                                                          \
    X(DIV_F32)                                                                                               \
    X(DIV_F32_K)                                                                                             \
    X(DIV_F32_RF32)                                                                                          \
    X(AND)                                                                                                   \
    X(AND_K)                                                                                                 \
    X(AND_RS16)                                                                                              \
    X(AND_RU16)                                                                                              \
    X(AND_RS32)                                                                                              \
    X(OR)                                                                                                    \
    X(OR_K)                                                                                                  \
    X(OR_RS16)                                                                                               \
    X(OR_RU16)                                                                                               \
    X(OR_RS32)                                                                                               \
    X(XOR)                                                                                                   \
    X(XOR_K)                                                                                                 \
    X(XOR_RS16)                                                                                              \
    X(XOR_RU16)                                                                                              \
    X(XOR_RS32)                                                                                              \
    X(LT_I)                                                                                                  \
    X(LT_I_K)                                                                                                \
    X(LT_I_RS16)                                                                                             \
    X(LT_I_RU16)                                                                                             \
    X(LT_I_RS32)                                                                                             \
    X(GT_I)                                                                                                  \
    X(GT_I_K)                                                                                                \
    X(GT_I_RS16)                                                                                             \
    X(GT_I_RU16)                                                                                             \
    X(GT_I_RS32)                                                                                             \
    X(LE_I)                                                                                                  \
    X(LE_I_K)                                                                                                \
    X(LE_I_RS16)                                                                                             \
    X(LE_I_RU16)                                                                                             \
    X(LE_I_RS32)                                                                                             \
    X(GE_I)                                                                                                  \
    X(GE_I_K)                                                                                                \
    X(GE_I_RS16)                                                                                             \
    X(GE_I_RU16)                                                                                             \
    X(GE_I_RS32)                                                                                             \
    X(EQ_I)                                                                                                  \
    X(EQ_I_K)                                                                                                \
    X(EQ_I_RS16)                                                                                             \
    X(EQ_I_RU16)                                                                                             \
    X(EQ_I_RS32)                                                                                             \
    X(NE_I)                                                                                                  \
    X(NE_I_K)                                                                                                \
    X(NE_I_RS16)                                                                                             \
    X(NE_I_RU16)                                                                                             \
    X(NE_I_RS32)                                                                                             \
    X(LT_F)                                                                                                  \
    X(LT_F_K)                                                                                                \
    X(LT_F_RF32)                                                                                             \
    X(GT_F)                                                                                                  \
    X(GT_F_K)                                                                                                \
    X(GT_F_RF32)                                                                                             \
    X(LE_F)                                                                                                  \
    X(LE_F_K)                                                                                                \
    X(LE_F_RF32)                                                                                             \
    X(GE_F)                                                                                                  \
    X(GE_F_K)                                                                                                \
    X(GE_F_RF32)                                                                                             \
    X(EQ_F)                                                                                                  \
    X(EQ_F_K)                                                                                                \
    X(EQ_F_RF32)                                                                                             \
    X(NE_F)                                                                                                  \
    X(NE_F_K)                                                                                                \
    X(NE_F_RF32)                                                                                             \
    X(LL_ADD_I32_RS16_K)                                                                                     \
    X(LL_ADD_I32_RS16_RS16)                                                                                  \
    X(LL_ADD_I32_RS16_RU16)                                                                                  \
    X(LL_ADD_I32_RS16_RS32)                                                                                  \
    X(LL_ADD_I32_RU16_K)                                                                                     \
    X(LL_ADD_I32_RU16_RS16)                                                                                  \
    X(LL_ADD_I32_RU16_RU16)                                                                                  \
    X(LL_ADD_I32_RU16_RS32)                                                                                  \
    X(LL_ADD_I32_RS32_K)                                                                                     \
    X(LL_ADD_I32_RS32_RS16)                                                                                  \
    X(LL_ADD_I32_RS32_RU16)                                                                                  \
    X(LL_ADD_I32_RS32_RS32)                                                                                  \
    X(LL_SUB_I32_RS16_K)                                                                                     \
    X(LL_SUB_I32_RS16_RS16)                                                                                  \
    X(LL_SUB_I32_RS16_RU16)                                                                                  \
    X(LL_SUB_I32_RS16_RS32)                                                                                  \
    X(LL_SUB_I32_RU16_K)                                                                                     \
    X(LL_SUB_I32_RU16_RS16)                                                                                  \
    X(LL_SUB_I32_RU16_RU16)                                                                                  \
    X(LL_SUB_I32_RU16_RS32)                                                                                  \
    X(LL_SUB_I32_RS32_K)                                                                                     \
    X(LL_SUB_I32_RS32_RS16)                                                                                  \
    X(LL_SUB_I32_RS32_RU16)                                                                                  \
    X(LL_SUB_I32_RS32_RS32)                                                                                  \
    X(LL_MUL_I32_RS16_K)                                                                                     \
    X(LL_MUL_I32_RS16_RS16)                                                                                  \
    X(LL_MUL_I32_RS16_RU16)                                                                                  \
    X(LL_MUL_I32_RS16_RS32)                                                                                  \
    X(LL_MUL_I32_RU16_K)                                                                                     \
    X(LL_MUL_I32_RU16_RS16)                                                                                  \
    X(LL_MUL_I32_RU16_RU16)                                                                                  \
    X(LL_MUL_I32_RU16_RS32)                                                                                  \
    X(LL_MUL_I32_RS32_K)                                                                                     \
    X(LL_MUL_I32_RS32_RS16)                                                                                  \
    X(LL_MUL_I32_RS32_RU16)                                                                                  \
    X(LL_MUL_I32_RS32_RS32)                                                                                  \
    X(LL_AND_RS16_K)                                                                                         \
    X(LL_AND_RS16_RS16)                                                                                      \
    X(LL_AND_RS16_RU16)                                                                                      \
    X(LL_AND_RS16_RS32)                                                                                      \
    X(LL_AND_RU16_K)                                                                                         \
    X(LL_AND_RU16_RS16)                                                                                      \
    X(LL_AND_RU16_RU16)                                                                                      \
    X(LL_AND_RU16_RS32)                                                                                      \
    X(LL_AND_RS32_K)                                                                                         \
    X(LL_AND_RS32_RS16)                                                                                      \
    X(LL_AND_RS32_RU16)                                                                                      \
    X(LL_AND_RS32_RS32)                                                                                      \
    X(LL_OR_RS16_K)                                                                                          \
    X(LL_OR_RS16_RS16)                                                                                       \
    X(LL_OR_RS16_RU16)                                                                                       \
    X(LL_OR_RS16_RS32)                                                                                       \
    X(LL_OR_RU16_K)                                                                                          \
    X(LL_OR_RU16_RS16)                                                                                       \
    X(LL_OR_RU16_RU16)                                                                                       \
    X(LL_OR_RU16_RS32)                                                                                       \
    X(LL_OR_RS32_K)                                                                                          \
    X(LL_OR_RS32_RS16)                                                                                       \
    X(LL_OR_RS32_RU16)                                                                                       \
    X(LL_OR_RS32_RS32)                                                                                       \
    X(LL_XOR_RS16_K)                                                                                         \
    X(LL_XOR_RS16_RS16)                                                                                      \
    X(LL_XOR_RS16_RU16)                                                                                      \
    X(LL_XOR_RS16_RS32)                                                                                      \
    X(LL_XOR_RU16_K)                                                                                         \
    X(LL_XOR_RU16_RS16)                                                                                      \
    X(LL_XOR_RU16_RU16)                                                                                      \
    X(LL_XOR_RU16_RS32)                                                                                      \
    X(LL_XOR_RS32_K)                                                                                         \
    X(LL_XOR_RS32_RS16)                                                                                      \
    X(LL_XOR_RS32_RU16)                                                                                      \
    X(LL_XOR_RS32_RS32)                                                                                      \
    X(LL_LT_I_RS16_K)                                                                                        \
    X(LL_LT_I_RS16_RS16)                                                                                     \
    X(LL_LT_I_RS16_RU16)                                                                                     \
    X(LL_LT_I_RS16_RS32)                                                                                     \
    X(LL_LT_I_RU16_K)                                                                                        \
    X(LL_LT_I_RU16_RS16)                                                                                     \
    X(LL_LT_I_RU16_RU16)                                                                                     \
    X(LL_LT_I_RU16_RS32)                                                                                     \
    X(LL_LT_I_RS32_K)                                                                                        \
    X(LL_LT_I_RS32_RS16)                                                                                     \
    X(LL_LT_I_RS32_RU16)                                                                                     \
    X(LL_LT_I_RS32_RS32)                                                                                     \
    X(LL_GT_I_RS16_K)                                                                                        \
    X(LL_GT_I_RS16_RS16)                                                                                     \
    X(LL_GT_I_RS16_RU16)                                                                                     \
    X(LL_GT_I_RS16_RS32)                                                                                     \
    X(LL_GT_I_RU16_K)                                                                                        \
    X(LL_GT_I_RU16_RS16)                                                                                     \
    X(LL_GT_I_RU16_RU16)                                                                                     \
    X(LL_GT_I_RU16_RS32)                                                                                     \
    X(LL_GT_I_RS32_K)                                                                                        \
    X(LL_GT_I_RS32_RS16)                                                                                     \
    X(LL_GT_I_RS32_RU16)                                                                                     \
    X(LL_GT_I_RS32_RS32)                                                                                     \
    X(LL_LE_I_RS16_K)                                                                                        \
    X(LL_LE_I_RS16_RS16)                                                                                     \
    X(LL_LE_I_RS16_RU16)                                                                                     \
    X(LL_LE_I_RS16_RS32)                                                                                     \
    X(LL_LE_I_RU16_K)                                                                                        \
    X(LL_LE_I_RU16_RS16)                                                                                     \
    X(LL_LE_I_RU16_RU16)                                                                                     \
    X(LL_LE_I_RU16_RS32)                                                                                     \
    X(LL_LE_I_RS32_K)                                                                                        \
    X(LL_LE_I_RS32_RS16)                                                                                     \
    X(LL_LE_I_RS32_RU16)                                                                                     \
    X(LL_LE_I_RS32_RS32)                                                                                     \
    X(LL_GE_I_RS16_K)                                                                                        \
    X(LL_GE_I_RS16_RS16)                                                                                     \
    X(LL_GE_I_RS16_RU16)                                                                                     \
    X(LL_GE_I_RS16_RS32)                                                                                     \
    X(LL_GE_I_RU16_K)                                                                                        \
    X(LL_GE_I_RU16_RS16)                                                                                     \
    X(LL_GE_I_RU16_RU16)                                                                                     \
    X(LL_GE_I_RU16_RS32)                                                                                     \
    X(LL_GE_I_RS32_K)                                                                                        \
    X(LL_GE_I_RS32_RS16)                                                                                     \
    X(LL_GE_I_RS32_RU16)                                                                                     \
    X(LL_GE_I_RS32_RS32)                                                                                     \
    X(LL_EQ_I_RS16_K)                                                                                        \
    X(LL_EQ_I_RS16_RS16)                                                                                     \
    X(LL_EQ_I_RS16_RU16)                                                                                     \
    X(LL_EQ_I_RS16_RS32)                                                                                     \
    X(LL_EQ_I_RU16_K)                                                                                        \
    X(LL_EQ_I_RU16_RS16)                                                                                     \
    X(LL_EQ_I_RU16_RU16)                                                                                     \
    X(LL_EQ_I_RU16_RS32)                                                                                     \
    X(LL_EQ_I_RS32_K)                                                                                        \
    X(LL_EQ_I_RS32_RS16)                                                                                     \
    X(LL_EQ_I_RS32_RU16)                                                                                     \
    X(LL_EQ_I_RS32_RS32)                                                                                     \
    X(LL_NE_I_RS16_K)                                                                                        \
    X(LL_NE_I_RS16_RS16)                                                                                     \
    X(LL_NE_I_RS16_RU16)                                                                                     \
    X(LL_NE_I_RS16_RS32)                                                                                     \
    X(LL_NE_I_RU16_K)                                                                                        \
    X(LL_NE_I_RU16_RS16)                                                                                     \
    X(LL_NE_I_RU16_RU16)                                                                                     \
    X(LL_NE_I_RU16_RS32)                                                                                     \
    X(LL_NE_I_RS32_K)                                                                                        \
    X(LL_NE_I_RS32_RS16)                                                                                     \
    X(LL_NE_I_RS32_RU16)                                                                                     \
    X(LL_NE_I_RS32_RS32)                                                                                     \
    X(LL_ADD_F32_RF32_K)                                                                                     \
    X(LL_ADD_F32_RF32_RF32)                                                                                  \
    X(LL_SUB_F32_RF32_K)                                                                                     \
    X(LL_SUB_F32_RF32_RF32)                                                                                  \
    X(LL_MUL_F32_RF32_K)                                                                                     \
    X(LL_MUL_F32_RF32_RF32)                                                                                  \
    X(LL_DIV_F32_RF32_K)                                                                                     \
    X(LL_DIV_F32_RF32_RF32)                                                                                  \
    X(LL_LT_F_RF32_K)                                                                                        \
    X(LL_LT_F_RF32_RF32)                                                                                     \
    X(LL_GT_F_RF32_K)                                                                                        \
    X(LL_GT_F_RF32_RF32)                                                                                     \
    X(LL_LE_F_RF32_K)                                                                                        \
    X(LL_LE_F_RF32_RF32)                                                                                     \
    X(LL_GE_F_RF32_K)                                                                                        \
    X(LL_GE_F_RF32_RF32)                                                                                     \
    X(LL_EQ_F_RF32_K)                                                                                        \
    X(LL_EQ_F_RF32_RF32)                                                                                     \
    X(LL_NE_F_RF32_K)                                                                                        \
    X(LL_NE_F_RF32_RF32)                                                                                     \
    X(DIV_I32_K32)                                                                                           \
    X(DIV_U32_K32)                                                                                           \
    X(MIRROR_OUT)                                                                                            \
    X(MIRROR_IN)                                                                                             \
    X(PUSH_S16_AS_F)                                                                                         \
    X(PUSH_U16_AS_F)                                                                                         \
    X(PUSH_S32_AS_F)                                                                                         \
    X(PUSH_U32_AS_F)                                                                                         \
    X(LL_DIV_I32_RS16_K)                                                                                     \
    X(LL_DIV_I32_RU16_K)                                                                                     \
    X(LL_DIV_I32_RS32_K)                                                                                     \
    TAVRIN_SIM_C_OPS(X, CS16)                                                                                \
    TAVRIN_SIM_C_OPS(X, CU16)                                                                                \
    TAVRIN_SIM_C_OPS(X, CS32)                                                                                \
    TAVRIN_SIM_C_OPS(X, CU32)

#define TAVRIN_SIM_C_OPS(X, C)                                                                               \
    X(ADD_F32_##C)                                                                                           \
    X(SUB_F32_##C) X(MUL_F32_##C) X(DIV_F32_##C) X(LT_F_##C) X(GT_F_##C) X(LE_F_##C) X(GE_F_##C) X(EQ_F_##C) \
        X(NE_F_##C)

enum Op : uint16_t {
#define TAVRIN_ENUM(N) OP_##N,
    TAVRIN_SIM_OPS(TAVRIN_ENUM)
#undef TAVRIN_ENUM
        OP_COUNT
};

#define TAVRIN_SIM_LEAF_PAIRS(P)                                                                             \
    P(ADD_I32, RS16, K, Sext32(UA + UB))                                                                     \
    P(ADD_I32, RS16, RS16, Sext32(UA + UB))                                                                  \
    P(ADD_I32, RS16, RU16, Sext32(UA + UB))                                                                  \
    P(ADD_I32, RS16, RS32, Sext32(UA + UB))                                                                  \
    P(ADD_I32, RU16, K, Sext32(UA + UB))                                                                     \
    P(ADD_I32, RU16, RS16, Sext32(UA + UB))                                                                  \
    P(ADD_I32, RU16, RU16, Sext32(UA + UB))                                                                  \
    P(ADD_I32, RU16, RS32, Sext32(UA + UB))                                                                  \
    P(ADD_I32, RS32, K, Sext32(UA + UB))                                                                     \
    P(ADD_I32, RS32, RS16, Sext32(UA + UB))                                                                  \
    P(ADD_I32, RS32, RU16, Sext32(UA + UB))                                                                  \
    P(ADD_I32, RS32, RS32, Sext32(UA + UB))                                                                  \
    P(SUB_I32, RS16, K, Sext32(UA - UB))                                                                     \
    P(SUB_I32, RS16, RS16, Sext32(UA - UB))                                                                  \
    P(SUB_I32, RS16, RU16, Sext32(UA - UB))                                                                  \
    P(SUB_I32, RS16, RS32, Sext32(UA - UB))                                                                  \
    P(SUB_I32, RU16, K, Sext32(UA - UB))                                                                     \
    P(SUB_I32, RU16, RS16, Sext32(UA - UB))                                                                  \
    P(SUB_I32, RU16, RU16, Sext32(UA - UB))                                                                  \
    P(SUB_I32, RU16, RS32, Sext32(UA - UB))                                                                  \
    P(SUB_I32, RS32, K, Sext32(UA - UB))                                                                     \
    P(SUB_I32, RS32, RS16, Sext32(UA - UB))                                                                  \
    P(SUB_I32, RS32, RU16, Sext32(UA - UB))                                                                  \
    P(SUB_I32, RS32, RS32, Sext32(UA - UB))                                                                  \
    P(MUL_I32, RS16, K, Sext32(UA* UB))                                                                      \
    P(MUL_I32, RS16, RS16, Sext32(UA* UB))                                                                   \
    P(MUL_I32, RS16, RU16, Sext32(UA* UB))                                                                   \
    P(MUL_I32, RS16, RS32, Sext32(UA* UB))                                                                   \
    P(MUL_I32, RU16, K, Sext32(UA* UB))                                                                      \
    P(MUL_I32, RU16, RS16, Sext32(UA* UB))                                                                   \
    P(MUL_I32, RU16, RU16, Sext32(UA* UB))                                                                   \
    P(MUL_I32, RU16, RS32, Sext32(UA* UB))                                                                   \
    P(MUL_I32, RS32, K, Sext32(UA* UB))                                                                      \
    P(MUL_I32, RS32, RS16, Sext32(UA* UB))                                                                   \
    P(MUL_I32, RS32, RU16, Sext32(UA* UB))                                                                   \
    P(MUL_I32, RS32, RS32, Sext32(UA* UB))                                                                   \
    P(AND, RS16, K, a& b)                                                                                    \
    P(AND, RS16, RS16, a& b)                                                                                 \
    P(AND, RS16, RU16, a& b)                                                                                 \
    P(AND, RS16, RS32, a& b)                                                                                 \
    P(AND, RU16, K, a& b)                                                                                    \
    P(AND, RU16, RS16, a& b)                                                                                 \
    P(AND, RU16, RU16, a& b)                                                                                 \
    P(AND, RU16, RS32, a& b)                                                                                 \
    P(AND, RS32, K, a& b)                                                                                    \
    P(AND, RS32, RS16, a& b)                                                                                 \
    P(AND, RS32, RU16, a& b)                                                                                 \
    P(AND, RS32, RS32, a& b)                                                                                 \
    P(OR, RS16, K, a | b)                                                                                    \
    P(OR, RS16, RS16, a | b)                                                                                 \
    P(OR, RS16, RU16, a | b)                                                                                 \
    P(OR, RS16, RS32, a | b)                                                                                 \
    P(OR, RU16, K, a | b)                                                                                    \
    P(OR, RU16, RS16, a | b)                                                                                 \
    P(OR, RU16, RU16, a | b)                                                                                 \
    P(OR, RU16, RS32, a | b)                                                                                 \
    P(OR, RS32, K, a | b)                                                                                    \
    P(OR, RS32, RS16, a | b)                                                                                 \
    P(OR, RS32, RU16, a | b)                                                                                 \
    P(OR, RS32, RS32, a | b)                                                                                 \
    P(XOR, RS16, K, a ^ b)                                                                                   \
    P(XOR, RS16, RS16, a ^ b)                                                                                \
    P(XOR, RS16, RU16, a ^ b)                                                                                \
    P(XOR, RS16, RS32, a ^ b)                                                                                \
    P(XOR, RU16, K, a ^ b)                                                                                   \
    P(XOR, RU16, RS16, a ^ b)                                                                                \
    P(XOR, RU16, RU16, a ^ b)                                                                                \
    P(XOR, RU16, RS32, a ^ b)                                                                                \
    P(XOR, RS32, K, a ^ b)                                                                                   \
    P(XOR, RS32, RS16, a ^ b)                                                                                \
    P(XOR, RS32, RU16, a ^ b)                                                                                \
    P(XOR, RS32, RS32, a ^ b)                                                                                \
    P(LT_I, RS16, K, a < b)                                                                                  \
    P(LT_I, RS16, RS16, a < b)                                                                               \
    P(LT_I, RS16, RU16, a < b)                                                                               \
    P(LT_I, RS16, RS32, a < b)                                                                               \
    P(LT_I, RU16, K, a < b)                                                                                  \
    P(LT_I, RU16, RS16, a < b)                                                                               \
    P(LT_I, RU16, RU16, a < b)                                                                               \
    P(LT_I, RU16, RS32, a < b)                                                                               \
    P(LT_I, RS32, K, a < b)                                                                                  \
    P(LT_I, RS32, RS16, a < b)                                                                               \
    P(LT_I, RS32, RU16, a < b)                                                                               \
    P(LT_I, RS32, RS32, a < b)                                                                               \
    P(GT_I, RS16, K, a > b)                                                                                  \
    P(GT_I, RS16, RS16, a > b)                                                                               \
    P(GT_I, RS16, RU16, a > b)                                                                               \
    P(GT_I, RS16, RS32, a > b)                                                                               \
    P(GT_I, RU16, K, a > b)                                                                                  \
    P(GT_I, RU16, RS16, a > b)                                                                               \
    P(GT_I, RU16, RU16, a > b)                                                                               \
    P(GT_I, RU16, RS32, a > b)                                                                               \
    P(GT_I, RS32, K, a > b)                                                                                  \
    P(GT_I, RS32, RS16, a > b)                                                                               \
    P(GT_I, RS32, RU16, a > b)                                                                               \
    P(GT_I, RS32, RS32, a > b)                                                                               \
    P(LE_I, RS16, K, a <= b)                                                                                 \
    P(LE_I, RS16, RS16, a <= b)                                                                              \
    P(LE_I, RS16, RU16, a <= b)                                                                              \
    P(LE_I, RS16, RS32, a <= b)                                                                              \
    P(LE_I, RU16, K, a <= b)                                                                                 \
    P(LE_I, RU16, RS16, a <= b)                                                                              \
    P(LE_I, RU16, RU16, a <= b)                                                                              \
    P(LE_I, RU16, RS32, a <= b)                                                                              \
    P(LE_I, RS32, K, a <= b)                                                                                 \
    P(LE_I, RS32, RS16, a <= b)                                                                              \
    P(LE_I, RS32, RU16, a <= b)                                                                              \
    P(LE_I, RS32, RS32, a <= b)                                                                              \
    P(GE_I, RS16, K, a >= b)                                                                                 \
    P(GE_I, RS16, RS16, a >= b)                                                                              \
    P(GE_I, RS16, RU16, a >= b)                                                                              \
    P(GE_I, RS16, RS32, a >= b)                                                                              \
    P(GE_I, RU16, K, a >= b)                                                                                 \
    P(GE_I, RU16, RS16, a >= b)                                                                              \
    P(GE_I, RU16, RU16, a >= b)                                                                              \
    P(GE_I, RU16, RS32, a >= b)                                                                              \
    P(GE_I, RS32, K, a >= b)                                                                                 \
    P(GE_I, RS32, RS16, a >= b)                                                                              \
    P(GE_I, RS32, RU16, a >= b)                                                                              \
    P(GE_I, RS32, RS32, a >= b)                                                                              \
    P(EQ_I, RS16, K, a == b)                                                                                 \
    P(EQ_I, RS16, RS16, a == b)                                                                              \
    P(EQ_I, RS16, RU16, a == b)                                                                              \
    P(EQ_I, RS16, RS32, a == b)                                                                              \
    P(EQ_I, RU16, K, a == b)                                                                                 \
    P(EQ_I, RU16, RS16, a == b)                                                                              \
    P(EQ_I, RU16, RU16, a == b)                                                                              \
    P(EQ_I, RU16, RS32, a == b)                                                                              \
    P(EQ_I, RS32, K, a == b)                                                                                 \
    P(EQ_I, RS32, RS16, a == b)                                                                              \
    P(EQ_I, RS32, RU16, a == b)                                                                              \
    P(EQ_I, RS32, RS32, a == b)                                                                              \
    P(NE_I, RS16, K, a != b)                                                                                 \
    P(NE_I, RS16, RS16, a != b)                                                                              \
    P(NE_I, RS16, RU16, a != b)                                                                              \
    P(NE_I, RS16, RS32, a != b)                                                                              \
    P(NE_I, RU16, K, a != b)                                                                                 \
    P(NE_I, RU16, RS16, a != b)                                                                              \
    P(NE_I, RU16, RU16, a != b)                                                                              \
    P(NE_I, RU16, RS32, a != b)                                                                              \
    P(NE_I, RS32, K, a != b)                                                                                 \
    P(NE_I, RS32, RS16, a != b)                                                                              \
    P(NE_I, RS32, RU16, a != b)                                                                              \
    P(NE_I, RS32, RS32, a != b)                                                                              \
    P(ADD_F32, RF32, K, FromFloat(AsFloat(a) + AsFloat(b)))                                                  \
    P(ADD_F32, RF32, RF32, FromFloat(AsFloat(a) + AsFloat(b)))                                               \
    P(SUB_F32, RF32, K, FromFloat(AsFloat(a) - AsFloat(b)))                                                  \
    P(SUB_F32, RF32, RF32, FromFloat(AsFloat(a) - AsFloat(b)))                                               \
    P(MUL_F32, RF32, K, FromFloat(AsFloat(a) * AsFloat(b)))                                                  \
    P(MUL_F32, RF32, RF32, FromFloat(AsFloat(a) * AsFloat(b)))                                               \
    P(DIV_F32, RF32, K, FromFloat(AsFloat(a) / AsFloat(b)))                                                  \
    P(DIV_F32, RF32, RF32, FromFloat(AsFloat(a) / AsFloat(b)))                                               \
    P(LT_F, RF32, K, AsFloat(a) < AsFloat(b))                                                                \
    P(LT_F, RF32, RF32, AsFloat(a) < AsFloat(b))                                                             \
    P(GT_F, RF32, K, AsFloat(a) > AsFloat(b))                                                                \
    P(GT_F, RF32, RF32, AsFloat(a) > AsFloat(b))                                                             \
    P(LE_F, RF32, K, AsFloat(a) <= AsFloat(b))                                                               \
    P(LE_F, RF32, RF32, AsFloat(a) <= AsFloat(b))                                                            \
    P(GE_F, RF32, K, AsFloat(a) >= AsFloat(b))                                                               \
    P(GE_F, RF32, RF32, AsFloat(a) >= AsFloat(b))                                                            \
    P(EQ_F, RF32, K, AsFloat(a) == AsFloat(b))                                                               \
    P(EQ_F, RF32, RF32, AsFloat(a) == AsFloat(b))                                                            \
    P(NE_F, RF32, K, AsFloat(a) != AsFloat(b))                                                               \
    P(NE_F, RF32, RF32, AsFloat(a) != AsFloat(b))                                                            \
    P(DIV_I32, RS16, K, static_cast<int32_t>(a) / static_cast<int32_t>(b))                                   \
    P(DIV_I32, RU16, K, static_cast<int32_t>(a) / static_cast<int32_t>(b))                                   \
    P(DIV_I32, RS32, K, static_cast<int32_t>(a) / static_cast<int32_t>(b))

#define TAVRIN_SIM_BINARIES(B)                                                                               \
    B(ADD_I32, Sext32(UA + UB))                                                                              \
    B(SUB_I32, Sext32(UA - UB))                                                                              \
    B(MUL_I32, Sext32(UA* UB))                                                                               \
    B(ADD_U32, Zext32(UA + UB))                                                                              \
    B(SUB_U32, Zext32(UA - UB))                                                                              \
    B(MUL_U32, Zext32(UA* UB))                                                                               \
    B(ADD_I64, static_cast<int64_t>(UA + UB))                                                                \
    B(SUB_I64, static_cast<int64_t>(UA - UB))                                                                \
    B(MUL_I64, static_cast<int64_t>(UA * UB))                                                                \
    B(ADD_F32, FromFloat(AsFloat(a) + AsFloat(b)))                                                           \
    B(SUB_F32, FromFloat(AsFloat(a) - AsFloat(b)))                                                           \
    B(MUL_F32, FromFloat(AsFloat(a) * AsFloat(b)))                                                           \
    B(DIV_F32, FromFloat(AsFloat(a) / AsFloat(b)))                                                           \
    B(AND, a& b)                                                                                             \
    B(OR, a | b)                                                                                             \
    B(XOR, a ^ b)                                                                                            \
    B(LT_I, a < b)                                                                                           \
    B(GT_I, a > b)                                                                                           \
    B(LE_I, a <= b)                                                                                          \
    B(GE_I, a >= b)                                                                                          \
    B(EQ_I, a == b)                                                                                          \
    B(NE_I, a != b)                                                                                          \
    B(LT_F, AsFloat(a) < AsFloat(b))                                                                         \
    B(GT_F, AsFloat(a) > AsFloat(b))                                                                         \
    B(LE_F, AsFloat(a) <= AsFloat(b))                                                                        \
    B(GE_F, AsFloat(a) >= AsFloat(b))                                                                        \
    B(EQ_F, AsFloat(a) == AsFloat(b))                                                                        \
    B(NE_F, AsFloat(a) != AsFloat(b))

#define TAVRIN_SIM_FUSED_R(F)                                                                                \
    F(ADD_I32, RS16, Sext32(UA + UB))                                                                        \
    F(ADD_I32, RU16, Sext32(UA + UB))                                                                        \
    F(ADD_I32, RS32, Sext32(UA + UB))                                                                        \
    F(SUB_I32, RS16, Sext32(UA - UB))                                                                        \
    F(SUB_I32, RU16, Sext32(UA - UB))                                                                        \
    F(SUB_I32, RS32, Sext32(UA - UB))                                                                        \
    F(MUL_I32, RS16, Sext32(UA* UB))                                                                         \
    F(MUL_I32, RU16, Sext32(UA* UB))                                                                         \
    F(MUL_I32, RS32, Sext32(UA* UB))                                                                         \
    F(ADD_U32, RU32, Zext32(UA + UB))                                                                        \
    F(SUB_U32, RU32, Zext32(UA - UB))                                                                        \
    F(MUL_U32, RU32, Zext32(UA* UB))                                                                         \
    F(ADD_F32, RF32, FromFloat(AsFloat(a) + AsFloat(b)))                                                     \
    F(SUB_F32, RF32, FromFloat(AsFloat(a) - AsFloat(b)))                                                     \
    F(MUL_F32, RF32, FromFloat(AsFloat(a) * AsFloat(b)))                                                     \
    F(DIV_F32, RF32, FromFloat(AsFloat(a) / AsFloat(b)))                                                     \
    F(AND, RS16, a& b)                                                                                       \
    F(AND, RU16, a& b)                                                                                       \
    F(AND, RS32, a& b)                                                                                       \
    F(OR, RS16, a | b)                                                                                       \
    F(OR, RU16, a | b)                                                                                       \
    F(OR, RS32, a | b)                                                                                       \
    F(XOR, RS16, a ^ b)                                                                                      \
    F(XOR, RU16, a ^ b)                                                                                      \
    F(XOR, RS32, a ^ b)                                                                                      \
    F(LT_I, RS16, a < b)                                                                                     \
    F(LT_I, RU16, a < b)                                                                                     \
    F(LT_I, RS32, a < b)                                                                                     \
    F(GT_I, RS16, a > b)                                                                                     \
    F(GT_I, RU16, a > b)                                                                                     \
    F(GT_I, RS32, a > b)                                                                                     \
    F(LE_I, RS16, a <= b)                                                                                    \
    F(LE_I, RU16, a <= b)                                                                                    \
    F(LE_I, RS32, a <= b)                                                                                    \
    F(GE_I, RS16, a >= b)                                                                                    \
    F(GE_I, RU16, a >= b)                                                                                    \
    F(GE_I, RS32, a >= b)                                                                                    \
    F(EQ_I, RS16, a == b)                                                                                    \
    F(EQ_I, RU16, a == b)                                                                                    \
    F(EQ_I, RS32, a == b)                                                                                    \
    F(NE_I, RS16, a != b)                                                                                    \
    F(NE_I, RU16, a != b)                                                                                    \
    F(NE_I, RS32, a != b)                                                                                    \
    F(LT_F, RF32, AsFloat(a) < AsFloat(b))                                                                   \
    F(GT_F, RF32, AsFloat(a) > AsFloat(b))                                                                   \
    F(LE_F, RF32, AsFloat(a) <= AsFloat(b))                                                                  \
    F(GE_F, RF32, AsFloat(a) >= AsFloat(b))                                                                  \
    F(EQ_F, RF32, AsFloat(a) == AsFloat(b))                                                                  \
    F(NE_F, RF32, AsFloat(a) != AsFloat(b))                                                                  \
    TAVRIN_SIM_FUSED_C(F, CS16)                                                                              \
    TAVRIN_SIM_FUSED_C(F, CU16)                                                                              \
    TAVRIN_SIM_FUSED_C(F, CS32)                                                                              \
    TAVRIN_SIM_FUSED_C(F, CU32)

// Float ops whose right operand is an integer register converted to float.
#define TAVRIN_SIM_FUSED_C(F, C)                                                                             \
    F(ADD_F32, C, FromFloat(AsFloat(a) + AsFloat(b)))                                                        \
    F(SUB_F32, C, FromFloat(AsFloat(a) - AsFloat(b)))                                                        \
    F(MUL_F32, C, FromFloat(AsFloat(a) * AsFloat(b)))                                                        \
    F(DIV_F32, C, FromFloat(AsFloat(a) / AsFloat(b)))                                                        \
    F(LT_F, C, AsFloat(a) < AsFloat(b))                                                                      \
    F(GT_F, C, AsFloat(a) > AsFloat(b))                                                                      \
    F(LE_F, C, AsFloat(a) <= AsFloat(b))                                                                     \
    F(GE_F, C, AsFloat(a) >= AsFloat(b))                                                                     \
    F(EQ_F, C, AsFloat(a) == AsFloat(b))                                                                     \
    F(NE_F, C, AsFloat(a) != AsFloat(b))

// The ops above with the statement's store merged in: the result goes to
// the 16-bit or 32-bit register at w instead of the stack.
#define TAVRIN_ST_BIN(N, EXPR)                                                                               \
    TAVRIN_ST_ENTRY(N##_ST16)                                                                                \
    TAVRIN_ST_ENTRY(N##_ST32) TAVRIN_ST_ENTRY(N##_K_ST16) TAVRIN_ST_ENTRY(N##_K_ST32)
#define TAVRIN_ST_R(N, R, EXPR) TAVRIN_ST_ENTRY(N##_##R##_ST16) TAVRIN_ST_ENTRY(N##_##R##_ST32)
#define TAVRIN_ST_LL(N, L, R, EXPR)                                                                          \
    TAVRIN_ST_ENTRY(LL_##N##_##L##_##R##_ST16) TAVRIN_ST_ENTRY(LL_##N##_##L##_##R##_ST32)
#define TAVRIN_SIM_STORE_OPS                                                                                 \
    TAVRIN_SIM_BINARIES(TAVRIN_ST_BIN) TAVRIN_SIM_FUSED_R(TAVRIN_ST_R) TAVRIN_SIM_LEAF_PAIRS(TAVRIN_ST_LL)

enum StoreOp : uint16_t {
    OP_STORE_OPS_BEFORE = OP_COUNT - 1,
#define TAVRIN_ST_ENTRY(N) OP_##N,
    TAVRIN_SIM_STORE_OPS
#undef TAVRIN_ST_ENTRY
        OP_ALL_COUNT
};

// By op: its variant storing 16 bits, and 32 bits; kNoStore where none.
constexpr uint16_t kNoStore = 0xFFFF;
struct StoreFusedOps {
    uint16_t a[OP_COUNT][2];
};
constexpr StoreFusedOps MakeStoreFusedOps()
{
    StoreFusedOps t{};
    for (int i = 0; i < OP_COUNT; ++i) t.a[i][0] = t.a[i][1] = kNoStore;
#define TAVRIN_MAP_BIN(N, EXPR)                                                                              \
    t.a[OP_##N][0] = OP_##N##_ST16, t.a[OP_##N][1] = OP_##N##_ST32;                                          \
    t.a[OP_##N##_K][0] = OP_##N##_K_ST16, t.a[OP_##N##_K][1] = OP_##N##_K_ST32;
#define TAVRIN_MAP_R(N, R, EXPR)                                                                             \
    t.a[OP_##N##_##R][0] = OP_##N##_##R##_ST16, t.a[OP_##N##_##R][1] = OP_##N##_##R##_ST32;
#define TAVRIN_MAP_LL(N, L, R, EXPR)                                                                         \
    t.a[OP_LL_##N##_##L##_##R][0] = OP_LL_##N##_##L##_##R##_ST16,                                            \
    t.a[OP_LL_##N##_##L##_##R][1] = OP_LL_##N##_##L##_##R##_ST32;
    TAVRIN_SIM_BINARIES(TAVRIN_MAP_BIN)
    TAVRIN_SIM_FUSED_R(TAVRIN_MAP_R)
    TAVRIN_SIM_LEAF_PAIRS(TAVRIN_MAP_LL)
#undef TAVRIN_MAP_BIN
#undef TAVRIN_MAP_R
#undef TAVRIN_MAP_LL
    return t;
}
constexpr StoreFusedOps kStoreFused = MakeStoreFusedOps();

constexpr uint32_t kNone = 0xFFFFFFFFu;

inline int64_t Sext32(uint64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }
inline int64_t Zext32(uint64_t v) { return static_cast<uint32_t>(v); }
inline float AsFloat(int64_t v)
{
    const uint32_t bits = static_cast<uint32_t>(v);
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}
inline int64_t FromFloat(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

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

// A binary op whose right operand is a constant or a register read, in one
// instruction: the divisions only where the constant cannot fault.
constexpr uint16_t kNoOp = 0xFFFF;

struct FusedOps {
    uint16_t aK[OP_COUNT];
    uint16_t aR[OP_COUNT][5];      // by register type
    uint16_t aC[OP_COUNT][4];      // by the converted register's type (S16 U16 S32 U32)
    uint16_t aLL[OP_COUNT][5][6];  // by the left register and the right (5: constant)
};

constexpr FusedOps MakeFusedOps()
{
    FusedOps t{};
    for (int i = 0; i < OP_COUNT; ++i) {
        t.aK[i] = kNoOp;
        for (int r = 0; r < 4; ++r) t.aC[i][r] = kNoOp;
        for (int r = 0; r < 5; ++r) {
            t.aR[i][r] = kNoOp;
            for (int k = 0; k < 6; ++k) t.aLL[i][r][k] = kNoOp;
        }
    }
    t.aK[OP_ADD_I32] = OP_ADD_I32_K;
    t.aR[OP_ADD_I32][0] = OP_ADD_I32_RS16;
    t.aR[OP_ADD_I32][1] = OP_ADD_I32_RU16;
    t.aR[OP_ADD_I32][2] = OP_ADD_I32_RS32;
    t.aK[OP_SUB_I32] = OP_SUB_I32_K;
    t.aR[OP_SUB_I32][0] = OP_SUB_I32_RS16;
    t.aR[OP_SUB_I32][1] = OP_SUB_I32_RU16;
    t.aR[OP_SUB_I32][2] = OP_SUB_I32_RS32;
    t.aK[OP_MUL_I32] = OP_MUL_I32_K;
    t.aR[OP_MUL_I32][0] = OP_MUL_I32_RS16;
    t.aR[OP_MUL_I32][1] = OP_MUL_I32_RU16;
    t.aR[OP_MUL_I32][2] = OP_MUL_I32_RS32;
    t.aK[OP_ADD_U32] = OP_ADD_U32_K;
    t.aR[OP_ADD_U32][3] = OP_ADD_U32_RU32;
    t.aK[OP_SUB_U32] = OP_SUB_U32_K;
    t.aR[OP_SUB_U32][3] = OP_SUB_U32_RU32;
    t.aK[OP_MUL_U32] = OP_MUL_U32_K;
    t.aR[OP_MUL_U32][3] = OP_MUL_U32_RU32;
    t.aK[OP_ADD_I64] = OP_ADD_I64_K;
    t.aK[OP_SUB_I64] = OP_SUB_I64_K;
    t.aK[OP_MUL_I64] = OP_MUL_I64_K;
    t.aK[OP_ADD_F32] = OP_ADD_F32_K;
    t.aR[OP_ADD_F32][4] = OP_ADD_F32_RF32;
    t.aK[OP_SUB_F32] = OP_SUB_F32_K;
    t.aR[OP_SUB_F32][4] = OP_SUB_F32_RF32;
    t.aK[OP_MUL_F32] = OP_MUL_F32_K;
    t.aR[OP_MUL_F32][4] = OP_MUL_F32_RF32;
    t.aK[OP_DIV_F32] = OP_DIV_F32_K;
    t.aR[OP_DIV_F32][4] = OP_DIV_F32_RF32;
    t.aK[OP_AND] = OP_AND_K;
    t.aR[OP_AND][0] = OP_AND_RS16;
    t.aR[OP_AND][1] = OP_AND_RU16;
    t.aR[OP_AND][2] = OP_AND_RS32;
    t.aK[OP_OR] = OP_OR_K;
    t.aR[OP_OR][0] = OP_OR_RS16;
    t.aR[OP_OR][1] = OP_OR_RU16;
    t.aR[OP_OR][2] = OP_OR_RS32;
    t.aK[OP_XOR] = OP_XOR_K;
    t.aR[OP_XOR][0] = OP_XOR_RS16;
    t.aR[OP_XOR][1] = OP_XOR_RU16;
    t.aR[OP_XOR][2] = OP_XOR_RS32;
    t.aK[OP_LT_I] = OP_LT_I_K;
    t.aR[OP_LT_I][0] = OP_LT_I_RS16;
    t.aR[OP_LT_I][1] = OP_LT_I_RU16;
    t.aR[OP_LT_I][2] = OP_LT_I_RS32;
    t.aK[OP_GT_I] = OP_GT_I_K;
    t.aR[OP_GT_I][0] = OP_GT_I_RS16;
    t.aR[OP_GT_I][1] = OP_GT_I_RU16;
    t.aR[OP_GT_I][2] = OP_GT_I_RS32;
    t.aK[OP_LE_I] = OP_LE_I_K;
    t.aR[OP_LE_I][0] = OP_LE_I_RS16;
    t.aR[OP_LE_I][1] = OP_LE_I_RU16;
    t.aR[OP_LE_I][2] = OP_LE_I_RS32;
    t.aK[OP_GE_I] = OP_GE_I_K;
    t.aR[OP_GE_I][0] = OP_GE_I_RS16;
    t.aR[OP_GE_I][1] = OP_GE_I_RU16;
    t.aR[OP_GE_I][2] = OP_GE_I_RS32;
    t.aK[OP_EQ_I] = OP_EQ_I_K;
    t.aR[OP_EQ_I][0] = OP_EQ_I_RS16;
    t.aR[OP_EQ_I][1] = OP_EQ_I_RU16;
    t.aR[OP_EQ_I][2] = OP_EQ_I_RS32;
    t.aK[OP_NE_I] = OP_NE_I_K;
    t.aR[OP_NE_I][0] = OP_NE_I_RS16;
    t.aR[OP_NE_I][1] = OP_NE_I_RU16;
    t.aR[OP_NE_I][2] = OP_NE_I_RS32;
    t.aK[OP_LT_F] = OP_LT_F_K;
    t.aR[OP_LT_F][4] = OP_LT_F_RF32;
    t.aK[OP_GT_F] = OP_GT_F_K;
    t.aR[OP_GT_F][4] = OP_GT_F_RF32;
    t.aK[OP_LE_F] = OP_LE_F_K;
    t.aR[OP_LE_F][4] = OP_LE_F_RF32;
    t.aK[OP_GE_F] = OP_GE_F_K;
    t.aR[OP_GE_F][4] = OP_GE_F_RF32;
    t.aK[OP_EQ_F] = OP_EQ_F_K;
    t.aR[OP_EQ_F][4] = OP_EQ_F_RF32;
    t.aK[OP_NE_F] = OP_NE_F_K;
    t.aR[OP_NE_F][4] = OP_NE_F_RF32;
    t.aLL[OP_ADD_I32][0][5] = OP_LL_ADD_I32_RS16_K;
    t.aLL[OP_ADD_I32][0][0] = OP_LL_ADD_I32_RS16_RS16;
    t.aLL[OP_ADD_I32][0][1] = OP_LL_ADD_I32_RS16_RU16;
    t.aLL[OP_ADD_I32][0][2] = OP_LL_ADD_I32_RS16_RS32;
    t.aLL[OP_ADD_I32][1][5] = OP_LL_ADD_I32_RU16_K;
    t.aLL[OP_ADD_I32][1][0] = OP_LL_ADD_I32_RU16_RS16;
    t.aLL[OP_ADD_I32][1][1] = OP_LL_ADD_I32_RU16_RU16;
    t.aLL[OP_ADD_I32][1][2] = OP_LL_ADD_I32_RU16_RS32;
    t.aLL[OP_ADD_I32][2][5] = OP_LL_ADD_I32_RS32_K;
    t.aLL[OP_ADD_I32][2][0] = OP_LL_ADD_I32_RS32_RS16;
    t.aLL[OP_ADD_I32][2][1] = OP_LL_ADD_I32_RS32_RU16;
    t.aLL[OP_ADD_I32][2][2] = OP_LL_ADD_I32_RS32_RS32;
    t.aLL[OP_SUB_I32][0][5] = OP_LL_SUB_I32_RS16_K;
    t.aLL[OP_SUB_I32][0][0] = OP_LL_SUB_I32_RS16_RS16;
    t.aLL[OP_SUB_I32][0][1] = OP_LL_SUB_I32_RS16_RU16;
    t.aLL[OP_SUB_I32][0][2] = OP_LL_SUB_I32_RS16_RS32;
    t.aLL[OP_SUB_I32][1][5] = OP_LL_SUB_I32_RU16_K;
    t.aLL[OP_SUB_I32][1][0] = OP_LL_SUB_I32_RU16_RS16;
    t.aLL[OP_SUB_I32][1][1] = OP_LL_SUB_I32_RU16_RU16;
    t.aLL[OP_SUB_I32][1][2] = OP_LL_SUB_I32_RU16_RS32;
    t.aLL[OP_SUB_I32][2][5] = OP_LL_SUB_I32_RS32_K;
    t.aLL[OP_SUB_I32][2][0] = OP_LL_SUB_I32_RS32_RS16;
    t.aLL[OP_SUB_I32][2][1] = OP_LL_SUB_I32_RS32_RU16;
    t.aLL[OP_SUB_I32][2][2] = OP_LL_SUB_I32_RS32_RS32;
    t.aLL[OP_MUL_I32][0][5] = OP_LL_MUL_I32_RS16_K;
    t.aLL[OP_MUL_I32][0][0] = OP_LL_MUL_I32_RS16_RS16;
    t.aLL[OP_MUL_I32][0][1] = OP_LL_MUL_I32_RS16_RU16;
    t.aLL[OP_MUL_I32][0][2] = OP_LL_MUL_I32_RS16_RS32;
    t.aLL[OP_MUL_I32][1][5] = OP_LL_MUL_I32_RU16_K;
    t.aLL[OP_MUL_I32][1][0] = OP_LL_MUL_I32_RU16_RS16;
    t.aLL[OP_MUL_I32][1][1] = OP_LL_MUL_I32_RU16_RU16;
    t.aLL[OP_MUL_I32][1][2] = OP_LL_MUL_I32_RU16_RS32;
    t.aLL[OP_MUL_I32][2][5] = OP_LL_MUL_I32_RS32_K;
    t.aLL[OP_MUL_I32][2][0] = OP_LL_MUL_I32_RS32_RS16;
    t.aLL[OP_MUL_I32][2][1] = OP_LL_MUL_I32_RS32_RU16;
    t.aLL[OP_MUL_I32][2][2] = OP_LL_MUL_I32_RS32_RS32;
    t.aLL[OP_AND][0][5] = OP_LL_AND_RS16_K;
    t.aLL[OP_AND][0][0] = OP_LL_AND_RS16_RS16;
    t.aLL[OP_AND][0][1] = OP_LL_AND_RS16_RU16;
    t.aLL[OP_AND][0][2] = OP_LL_AND_RS16_RS32;
    t.aLL[OP_AND][1][5] = OP_LL_AND_RU16_K;
    t.aLL[OP_AND][1][0] = OP_LL_AND_RU16_RS16;
    t.aLL[OP_AND][1][1] = OP_LL_AND_RU16_RU16;
    t.aLL[OP_AND][1][2] = OP_LL_AND_RU16_RS32;
    t.aLL[OP_AND][2][5] = OP_LL_AND_RS32_K;
    t.aLL[OP_AND][2][0] = OP_LL_AND_RS32_RS16;
    t.aLL[OP_AND][2][1] = OP_LL_AND_RS32_RU16;
    t.aLL[OP_AND][2][2] = OP_LL_AND_RS32_RS32;
    t.aLL[OP_OR][0][5] = OP_LL_OR_RS16_K;
    t.aLL[OP_OR][0][0] = OP_LL_OR_RS16_RS16;
    t.aLL[OP_OR][0][1] = OP_LL_OR_RS16_RU16;
    t.aLL[OP_OR][0][2] = OP_LL_OR_RS16_RS32;
    t.aLL[OP_OR][1][5] = OP_LL_OR_RU16_K;
    t.aLL[OP_OR][1][0] = OP_LL_OR_RU16_RS16;
    t.aLL[OP_OR][1][1] = OP_LL_OR_RU16_RU16;
    t.aLL[OP_OR][1][2] = OP_LL_OR_RU16_RS32;
    t.aLL[OP_OR][2][5] = OP_LL_OR_RS32_K;
    t.aLL[OP_OR][2][0] = OP_LL_OR_RS32_RS16;
    t.aLL[OP_OR][2][1] = OP_LL_OR_RS32_RU16;
    t.aLL[OP_OR][2][2] = OP_LL_OR_RS32_RS32;
    t.aLL[OP_XOR][0][5] = OP_LL_XOR_RS16_K;
    t.aLL[OP_XOR][0][0] = OP_LL_XOR_RS16_RS16;
    t.aLL[OP_XOR][0][1] = OP_LL_XOR_RS16_RU16;
    t.aLL[OP_XOR][0][2] = OP_LL_XOR_RS16_RS32;
    t.aLL[OP_XOR][1][5] = OP_LL_XOR_RU16_K;
    t.aLL[OP_XOR][1][0] = OP_LL_XOR_RU16_RS16;
    t.aLL[OP_XOR][1][1] = OP_LL_XOR_RU16_RU16;
    t.aLL[OP_XOR][1][2] = OP_LL_XOR_RU16_RS32;
    t.aLL[OP_XOR][2][5] = OP_LL_XOR_RS32_K;
    t.aLL[OP_XOR][2][0] = OP_LL_XOR_RS32_RS16;
    t.aLL[OP_XOR][2][1] = OP_LL_XOR_RS32_RU16;
    t.aLL[OP_XOR][2][2] = OP_LL_XOR_RS32_RS32;
    t.aLL[OP_LT_I][0][5] = OP_LL_LT_I_RS16_K;
    t.aLL[OP_LT_I][0][0] = OP_LL_LT_I_RS16_RS16;
    t.aLL[OP_LT_I][0][1] = OP_LL_LT_I_RS16_RU16;
    t.aLL[OP_LT_I][0][2] = OP_LL_LT_I_RS16_RS32;
    t.aLL[OP_LT_I][1][5] = OP_LL_LT_I_RU16_K;
    t.aLL[OP_LT_I][1][0] = OP_LL_LT_I_RU16_RS16;
    t.aLL[OP_LT_I][1][1] = OP_LL_LT_I_RU16_RU16;
    t.aLL[OP_LT_I][1][2] = OP_LL_LT_I_RU16_RS32;
    t.aLL[OP_LT_I][2][5] = OP_LL_LT_I_RS32_K;
    t.aLL[OP_LT_I][2][0] = OP_LL_LT_I_RS32_RS16;
    t.aLL[OP_LT_I][2][1] = OP_LL_LT_I_RS32_RU16;
    t.aLL[OP_LT_I][2][2] = OP_LL_LT_I_RS32_RS32;
    t.aLL[OP_GT_I][0][5] = OP_LL_GT_I_RS16_K;
    t.aLL[OP_GT_I][0][0] = OP_LL_GT_I_RS16_RS16;
    t.aLL[OP_GT_I][0][1] = OP_LL_GT_I_RS16_RU16;
    t.aLL[OP_GT_I][0][2] = OP_LL_GT_I_RS16_RS32;
    t.aLL[OP_GT_I][1][5] = OP_LL_GT_I_RU16_K;
    t.aLL[OP_GT_I][1][0] = OP_LL_GT_I_RU16_RS16;
    t.aLL[OP_GT_I][1][1] = OP_LL_GT_I_RU16_RU16;
    t.aLL[OP_GT_I][1][2] = OP_LL_GT_I_RU16_RS32;
    t.aLL[OP_GT_I][2][5] = OP_LL_GT_I_RS32_K;
    t.aLL[OP_GT_I][2][0] = OP_LL_GT_I_RS32_RS16;
    t.aLL[OP_GT_I][2][1] = OP_LL_GT_I_RS32_RU16;
    t.aLL[OP_GT_I][2][2] = OP_LL_GT_I_RS32_RS32;
    t.aLL[OP_LE_I][0][5] = OP_LL_LE_I_RS16_K;
    t.aLL[OP_LE_I][0][0] = OP_LL_LE_I_RS16_RS16;
    t.aLL[OP_LE_I][0][1] = OP_LL_LE_I_RS16_RU16;
    t.aLL[OP_LE_I][0][2] = OP_LL_LE_I_RS16_RS32;
    t.aLL[OP_LE_I][1][5] = OP_LL_LE_I_RU16_K;
    t.aLL[OP_LE_I][1][0] = OP_LL_LE_I_RU16_RS16;
    t.aLL[OP_LE_I][1][1] = OP_LL_LE_I_RU16_RU16;
    t.aLL[OP_LE_I][1][2] = OP_LL_LE_I_RU16_RS32;
    t.aLL[OP_LE_I][2][5] = OP_LL_LE_I_RS32_K;
    t.aLL[OP_LE_I][2][0] = OP_LL_LE_I_RS32_RS16;
    t.aLL[OP_LE_I][2][1] = OP_LL_LE_I_RS32_RU16;
    t.aLL[OP_LE_I][2][2] = OP_LL_LE_I_RS32_RS32;
    t.aLL[OP_GE_I][0][5] = OP_LL_GE_I_RS16_K;
    t.aLL[OP_GE_I][0][0] = OP_LL_GE_I_RS16_RS16;
    t.aLL[OP_GE_I][0][1] = OP_LL_GE_I_RS16_RU16;
    t.aLL[OP_GE_I][0][2] = OP_LL_GE_I_RS16_RS32;
    t.aLL[OP_GE_I][1][5] = OP_LL_GE_I_RU16_K;
    t.aLL[OP_GE_I][1][0] = OP_LL_GE_I_RU16_RS16;
    t.aLL[OP_GE_I][1][1] = OP_LL_GE_I_RU16_RU16;
    t.aLL[OP_GE_I][1][2] = OP_LL_GE_I_RU16_RS32;
    t.aLL[OP_GE_I][2][5] = OP_LL_GE_I_RS32_K;
    t.aLL[OP_GE_I][2][0] = OP_LL_GE_I_RS32_RS16;
    t.aLL[OP_GE_I][2][1] = OP_LL_GE_I_RS32_RU16;
    t.aLL[OP_GE_I][2][2] = OP_LL_GE_I_RS32_RS32;
    t.aLL[OP_EQ_I][0][5] = OP_LL_EQ_I_RS16_K;
    t.aLL[OP_EQ_I][0][0] = OP_LL_EQ_I_RS16_RS16;
    t.aLL[OP_EQ_I][0][1] = OP_LL_EQ_I_RS16_RU16;
    t.aLL[OP_EQ_I][0][2] = OP_LL_EQ_I_RS16_RS32;
    t.aLL[OP_EQ_I][1][5] = OP_LL_EQ_I_RU16_K;
    t.aLL[OP_EQ_I][1][0] = OP_LL_EQ_I_RU16_RS16;
    t.aLL[OP_EQ_I][1][1] = OP_LL_EQ_I_RU16_RU16;
    t.aLL[OP_EQ_I][1][2] = OP_LL_EQ_I_RU16_RS32;
    t.aLL[OP_EQ_I][2][5] = OP_LL_EQ_I_RS32_K;
    t.aLL[OP_EQ_I][2][0] = OP_LL_EQ_I_RS32_RS16;
    t.aLL[OP_EQ_I][2][1] = OP_LL_EQ_I_RS32_RU16;
    t.aLL[OP_EQ_I][2][2] = OP_LL_EQ_I_RS32_RS32;
    t.aLL[OP_NE_I][0][5] = OP_LL_NE_I_RS16_K;
    t.aLL[OP_NE_I][0][0] = OP_LL_NE_I_RS16_RS16;
    t.aLL[OP_NE_I][0][1] = OP_LL_NE_I_RS16_RU16;
    t.aLL[OP_NE_I][0][2] = OP_LL_NE_I_RS16_RS32;
    t.aLL[OP_NE_I][1][5] = OP_LL_NE_I_RU16_K;
    t.aLL[OP_NE_I][1][0] = OP_LL_NE_I_RU16_RS16;
    t.aLL[OP_NE_I][1][1] = OP_LL_NE_I_RU16_RU16;
    t.aLL[OP_NE_I][1][2] = OP_LL_NE_I_RU16_RS32;
    t.aLL[OP_NE_I][2][5] = OP_LL_NE_I_RS32_K;
    t.aLL[OP_NE_I][2][0] = OP_LL_NE_I_RS32_RS16;
    t.aLL[OP_NE_I][2][1] = OP_LL_NE_I_RS32_RU16;
    t.aLL[OP_NE_I][2][2] = OP_LL_NE_I_RS32_RS32;
    t.aLL[OP_ADD_F32][4][5] = OP_LL_ADD_F32_RF32_K;
    t.aLL[OP_ADD_F32][4][4] = OP_LL_ADD_F32_RF32_RF32;
    t.aLL[OP_SUB_F32][4][5] = OP_LL_SUB_F32_RF32_K;
    t.aLL[OP_SUB_F32][4][4] = OP_LL_SUB_F32_RF32_RF32;
    t.aLL[OP_MUL_F32][4][5] = OP_LL_MUL_F32_RF32_K;
    t.aLL[OP_MUL_F32][4][4] = OP_LL_MUL_F32_RF32_RF32;
    t.aLL[OP_DIV_F32][4][5] = OP_LL_DIV_F32_RF32_K;
    t.aLL[OP_DIV_F32][4][4] = OP_LL_DIV_F32_RF32_RF32;
    t.aLL[OP_LT_F][4][5] = OP_LL_LT_F_RF32_K;
    t.aLL[OP_LT_F][4][4] = OP_LL_LT_F_RF32_RF32;
    t.aLL[OP_GT_F][4][5] = OP_LL_GT_F_RF32_K;
    t.aLL[OP_GT_F][4][4] = OP_LL_GT_F_RF32_RF32;
    t.aLL[OP_LE_F][4][5] = OP_LL_LE_F_RF32_K;
    t.aLL[OP_LE_F][4][4] = OP_LL_LE_F_RF32_RF32;
    t.aLL[OP_GE_F][4][5] = OP_LL_GE_F_RF32_K;
    t.aLL[OP_GE_F][4][4] = OP_LL_GE_F_RF32_RF32;
    t.aLL[OP_EQ_F][4][5] = OP_LL_EQ_F_RF32_K;
    t.aLL[OP_EQ_F][4][4] = OP_LL_EQ_F_RF32_RF32;
    t.aLL[OP_NE_F][4][5] = OP_LL_NE_F_RF32_K;
    t.aLL[OP_NE_F][4][4] = OP_LL_NE_F_RF32_RF32;
    const uint16_t kFloatOps[10] = {OP_ADD_F32, OP_SUB_F32, OP_MUL_F32, OP_DIV_F32, OP_LT_F,
                                    OP_GT_F,    OP_LE_F,    OP_GE_F,    OP_EQ_F,    OP_NE_F};
    const uint16_t kConverted[4][10] = {
#define TAVRIN_C_ROW(C)                                                                                      \
    {OP_ADD_F32_##C, OP_SUB_F32_##C, OP_MUL_F32_##C, OP_DIV_F32_##C, OP_LT_F_##C,                            \
     OP_GT_F_##C,    OP_LE_F_##C,    OP_GE_F_##C,    OP_EQ_F_##C,    OP_NE_F_##C},
        TAVRIN_C_ROW(CS16) TAVRIN_C_ROW(CU16) TAVRIN_C_ROW(CS32) TAVRIN_C_ROW(CU32)
#undef TAVRIN_C_ROW
    };
    for (int r = 0; r < 4; ++r)
        for (int i = 0; i < 10; ++i) t.aC[kFloatOps[i]][r] = kConverted[r][i];
    // Only for a constant that is neither 0 nor -1.
    t.aLL[OP_DIV_I32][0][5] = OP_LL_DIV_I32_RS16_K;
    t.aLL[OP_DIV_I32][1][5] = OP_LL_DIV_I32_RU16_K;
    t.aLL[OP_DIV_I32][2][5] = OP_LL_DIV_I32_RS32_K;
    t.aK[OP_DIV_I32] = OP_DIV_I32_K32;
    t.aK[OP_DIV_U32] = OP_DIV_U32_K32;
    t.aK[OP_DIV_I64] = OP_DIV_I64_K;
    return t;
}

constexpr FusedOps kFused = MakeFusedOps();

}  // namespace

struct CSimulator::Instr {
    const void* pHandler;  // the op's label in Exec, set once the code is complete
    uint16_t nOp;
    uint16_t w;  // the register a merged store writes
    uint32_t a;
    int64_t k;
};

// The value of a subexpression made of literals only, as the ops compute it;
// false where it reads a register or would fault (that stays for the run,
// which faults only where the text evaluates it).
static bool FoldConstant(const ExprTree& tree, int index, int64_t* pValue)
{
    const ExprNode& node = tree.listNodes[static_cast<size_t>(index)];
    if (node.nOp == XOP_CONST) {
        *pValue = node.nConst;
        return true;
    }
    if (node.nOp == XOP_REG)
        return false;
    int64_t a = 0, b = 0;
    if (!FoldConstant(tree, node.nLeft, &a))
        return false;
    const ScalarType type = tree.listNodes[static_cast<size_t>(node.nLeft)].type;
    const auto truth = [type](int64_t v) { return type == SCALAR_FP32 ? AsFloat(v) != 0.0f : v != 0; };
    switch (node.nOp) {
    case XOP_CONVERT:
        if (node.type == SCALAR_FP32)
            *pValue = FromFloat(static_cast<float>(a));
        else if (node.type == SCALAR_U32)
            *pValue = Zext32(static_cast<uint64_t>(a));
        else
            *pValue = a;  // to long long: the value as it is
        return true;
    case XOP_BITNOT: *pValue = node.type == SCALAR_U32 ? Zext32(~static_cast<uint64_t>(a)) : ~a; return true;
    case XOP_LOGNOT: *pValue = !truth(a); return true;
    default: break;
    }
    if (!FoldConstant(tree, node.nRight, &b))
        return false;
    if (node.nOp == XOP_LOGAND || node.nOp == XOP_LOGOR) {
        const ScalarType rightType = tree.listNodes[static_cast<size_t>(node.nRight)].type;
        const bool r = rightType == SCALAR_FP32 ? AsFloat(b) != 0.0f : b != 0;
        *pValue = node.nOp == XOP_LOGAND ? (truth(a) && r) : (truth(a) || r);
        return true;
    }
    const uint64_t ua = static_cast<uint64_t>(a), ub = static_cast<uint64_t>(b);
    const float fa = AsFloat(a), fb = AsFloat(b);
    const bool bFloat = type == SCALAR_FP32;
    const auto arith = [type](uint64_t v) {
        return type == SCALAR_S32 ? Sext32(v) : type == SCALAR_U32 ? Zext32(v) : static_cast<int64_t>(v);
    };
    switch (node.nOp) {
    case XOP_ADD: *pValue = bFloat ? FromFloat(fa + fb) : arith(ua + ub); return true;
    case XOP_SUB: *pValue = bFloat ? FromFloat(fa - fb) : arith(ua - ub); return true;
    case XOP_MUL: *pValue = bFloat ? FromFloat(fa * fb) : arith(ua * ub); return true;
    case XOP_DIV:
        if (bFloat) {
            *pValue = FromFloat(fa / fb);
            return true;
        }
        if (b == 0 ||
            (b == -1 && (type == SCALAR_S32 ? a == INT32_MIN : type == SCALAR_S64 && a == INT64_MIN)))
            return false;
        if (type == SCALAR_S32)
            *pValue = static_cast<int32_t>(a) / static_cast<int32_t>(b);
        else if (type == SCALAR_U32)
            *pValue = static_cast<uint32_t>(a) / static_cast<uint32_t>(b);
        else
            *pValue = a / b;
        return true;
    case XOP_BITAND: *pValue = a & b; return true;
    case XOP_BITOR: *pValue = a | b; return true;
    case XOP_BITXOR: *pValue = a ^ b; return true;
    case XOP_LT: *pValue = bFloat ? fa < fb : a < b; return true;
    case XOP_GT: *pValue = bFloat ? fa > fb : a > b; return true;
    case XOP_LE: *pValue = bFloat ? fa <= fb : a <= b; return true;
    case XOP_GE: *pValue = bFloat ? fa >= fb : a >= b; return true;
    case XOP_EQ: *pValue = bFloat ? fa == fb : a == b; return true;
    case XOP_NE: *pValue = bFloat ? fa != fb : a != b; return true;
    default: return false;
    }
}

// Turns the schedule into the simulator's code.
class CSimCompiler {
public:
    CSimCompiler(CSimulator& sim, const ProgramSchedule& schedule) : m_sim(sim), m_schedule(schedule) {}

    void Compile()
    {
        std::vector<CSimulator::Instr>& code = m_sim.m_code;
        code.clear();
        m_sim.m_listLocations.clear();
        m_bodyPc.fill(kNone);
        // Bodies first, so that calls know their targets; the first of an ID
        // is the function (a program with two is refused before this).
        for (ProgramItem item : m_schedule.listBodies) {
            const uint8_t id = GetRecordId(*item);
            if (m_bodyPc[id] != kNone)
                continue;
            m_bodyPc[id] = Pc();
            const auto statements = UnpackStatements(*item);
            for (size_t i = 0; i < statements.size(); ++i)
                CompileStatement(id, static_cast<int>(i), statements[i].GetTokens());
            Emit(OP_RET);
        }

        m_sim.m_nOncePc = Pc();
        for (ProgramItem item : m_schedule.listOnce) {
            Mark(GetRecordId(*item), false, -1);
            Emit(OP_CALL, m_bodyPc[GetRecordId(*item)]);
        }
        Emit(OP_RET);

        m_sim.m_nPassPc = Pc();
        for (ProgramItem item : m_schedule.listGlobal) CompilePlacedCondition(item);
        Emit(OP_CHG);
        if (!m_schedule.listCases.empty()) {
            // The case table follows the switch: 128 entries in k of JMP slots.
            const uint32_t switchPc = Pc();
            Emit(OP_SWITCH);
            const uint32_t tablePc = Pc();
            for (int i = 0; i < 128; ++i) Emit(OP_JMP, kNone);
            std::vector<uint32_t> breaks;
            for (const ProgramSchedule::Case& entry : m_schedule.listCases) {
                const uint8_t id = GetRecordId(*entry.pProcedure);
                if (id < 128 && code[tablePc + id].a == kNone)
                    code[tablePc + id].a = Pc();
                Mark(id, false, -1);
                Emit(entry.bOnlyOnChange ? OP_CALL_IF_CHG : OP_CALL, m_bodyPc[id]);
                for (ProgramItem condition : entry.listConditions) CompilePlacedCondition(condition);
                breaks.push_back(Pc());
                Emit(OP_JMP);
            }
            const uint32_t after = Pc();
            code[switchPc].a = tablePc;
            code[switchPc].k = after;
            for (int i = 0; i < 128; ++i) {
                if (code[tablePc + static_cast<uint32_t>(i)].a == kNone)
                    code[tablePc + static_cast<uint32_t>(i)].a = after;
            }
            for (uint32_t pc : breaks) code[pc].a = after;
        }
        for (ProgramItem item : m_schedule.listAlways) {
            Mark(GetRecordId(*item), false, -1);
            Emit(OP_CALL, m_bodyPc[GetRecordId(*item)]);
        }
        Emit(OP_RET);

        // Calls were emitted before every body had its pc only for bodies
        // that follow; patch them now.
        for (const auto& patch : m_callPatches) code[patch.first].a = m_bodyPc[patch.second];
        for (const auto& patch : m_condPatches) {
            CSimulator::Instr& in = code[patch.nPc];
            in.a = patch.nTrue >= 0 ? m_bodyPc[patch.nTrue] : kNone;
            in.k = patch.nFalse >= 0 ? m_bodyPc[patch.nFalse] : kNone;
        }

        const int order = m_sim.m_settings.bHighWordFirst ? 1 : 0;
        if (!CSimulator::s_apLabels[order])
            m_sim.Exec(kNone);
        for (CSimulator::Instr& in : code) in.pHandler = CSimulator::s_apLabels[order][in.nOp];
        m_sim.m_listUsed.assign(m_used.begin(), m_used.end());
        m_sim.m_stack.assign(static_cast<size_t>(m_nMaxDepth) + 4, 0);
    }

private:
    uint32_t Pc() const { return static_cast<uint32_t>(m_sim.m_code.size()); }

    void Emit(uint16_t op, uint32_t a = 0, int64_t k = 0)
    {
        m_sim.m_code.push_back(CSimulator::Instr{nullptr, op, 0, a, k});
    }

    void Mark(uint8_t id, bool bCondition, int nStatement)
    {
        auto& locations = m_sim.m_listLocations;
        const CSimulator::Location loc{Pc(), id, bCondition, nStatement};
        if (!locations.empty() && locations.back().nPc == loc.nPc)
            locations.back() = loc;
        else
            locations.push_back(loc);
    }

    void Use(ScalarType type, uint16_t address) { m_used.insert(RegisterView{type, address}); }

    void Push(int nDelta)
    {
        m_nDepth += nDelta;
        m_nMaxDepth = std::max(m_nMaxDepth, m_nDepth);
    }

    void CompileNode(const ExprTree& tree, int index)
    {
        const ExprNode& node = tree.listNodes[static_cast<size_t>(index)];
        int64_t folded = 0;
        if (node.nOp != XOP_CONST && FoldConstant(tree, index, &folded)) {
            Emit(OP_PUSH_K, 0, folded);
            Push(1);
            m_nFoldedPc = m_sim.m_code.size() - 1;
            return;
        }
        switch (node.nOp) {
        case XOP_CONST:
            Emit(OP_PUSH_K, 0, node.nConst);
            Push(1);
            return;
        case XOP_REG: {
            const ScalarType type = ScalarTypeOfKind(node.nRegKind);
            Use(type, node.wAddress);
            static const uint16_t kPush[5] = {OP_PUSH_S16, OP_PUSH_U16, OP_PUSH_S32, OP_PUSH_U32,
                                              OP_PUSH_F32};
            Emit(kPush[type], node.wAddress);
            Push(1);
            return;
        }
        case XOP_CONVERT: {
            const ExprNode& child = tree.listNodes[static_cast<size_t>(node.nLeft)];
            CompileNode(tree, node.nLeft);
            const ScalarType from = child.type;
            CSimulator::Instr& last = m_sim.m_code.back();
            if (node.type == SCALAR_FP32 && child.nOp == XOP_REG && last.nOp >= OP_PUSH_S16 &&
                last.nOp <= OP_PUSH_U32) {
                static const uint16_t kAsFloat[4] = {OP_PUSH_S16_AS_F, OP_PUSH_U16_AS_F, OP_PUSH_S32_AS_F,
                                                     OP_PUSH_U32_AS_F};
                last.nOp = kAsFloat[last.nOp - OP_PUSH_S16];
            } else if (node.type == SCALAR_FP32)
                Emit(OP_CVT_F32);
            else if (node.type == SCALAR_U32 && from == SCALAR_S32)
                Emit(OP_CVT_U32);
            // I32 and U32 to I64: the slot already holds the value.
            return;
        }
        case XOP_BITNOT:
            CompileNode(tree, node.nLeft);
            Emit(node.type == SCALAR_U32 ? OP_NOT_U32 : OP_NOT_I);
            return;
        case XOP_LOGNOT:
            CompileNode(tree, node.nLeft);
            Emit(tree.listNodes[static_cast<size_t>(node.nLeft)].type == SCALAR_FP32 ? OP_LNOT_F : OP_LNOT_I);
            return;
        case XOP_LOGAND:
        case XOP_LOGOR: {
            CompileTruth(tree, node.nLeft);
            const uint32_t jump = Pc();
            Emit(node.nOp == XOP_LOGAND ? OP_JFALSE_KEEP : OP_JTRUE_KEEP);
            Push(-1);
            CompileTruth(tree, node.nRight);
            m_sim.m_code[jump].a = Pc();
            return;
        }
        default: break;
        }
        const ScalarType type = tree.listNodes[static_cast<size_t>(node.nLeft)].type;
        // "reg op (...)": the bracket first and the register as the op's own
        // operand, for integer ops that commute (or compare the other way).
        // Expressions have no side effects, so the order is free.
        int nLeft = node.nLeft;
        int nRight = node.nRight;
        ExprOp nOp = node.nOp;
        const ExprNode& leftNode = tree.listNodes[static_cast<size_t>(nLeft)];
        const ExprNode& rightNode = tree.listNodes[static_cast<size_t>(nRight)];
        int64_t unused = 0;
        if (type != SCALAR_FP32 && (leftNode.nOp == XOP_REG || leftNode.nOp == XOP_CONST) &&
            rightNode.nOp != XOP_REG && rightNode.nOp != XOP_CONST && !FoldConstant(tree, nRight, &unused)) {
            static const ExprOp kSwapped[] = {XOP_GT, XOP_LT, XOP_GE, XOP_LE, XOP_EQ, XOP_NE};
            switch (nOp) {
            case XOP_ADD:
            case XOP_MUL:
            case XOP_BITAND:
            case XOP_BITOR:
            case XOP_BITXOR: std::swap(nLeft, nRight); break;
            case XOP_LT:
            case XOP_GT:
            case XOP_LE:
            case XOP_GE:
            case XOP_EQ:
            case XOP_NE:
                nOp = kSwapped[nOp - XOP_LT];
                std::swap(nLeft, nRight);
                break;
            default: break;
            }
        }
        CompileNode(tree, nLeft);
        CompileNode(tree, nRight);
        Push(-1);
        const int t = type == SCALAR_S32 ? 0 : type == SCALAR_U32 ? 1 : type == SCALAR_S64 ? 2 : 3;
        static const uint16_t kArith[4][4] = {
            {OP_ADD_I32, OP_SUB_I32, OP_MUL_I32, OP_DIV_I32},
            {OP_ADD_U32, OP_SUB_U32, OP_MUL_U32, OP_DIV_U32},
            {OP_ADD_I64, OP_SUB_I64, OP_MUL_I64, OP_DIV_I64},
            {OP_ADD_F32, OP_SUB_F32, OP_MUL_F32, OP_DIV_F32},
        };
        // Comparisons: every integer type is held sign-correctly in 64 bits.
        static const uint16_t kCompare[2][6] = {
            {OP_LT_I, OP_GT_I, OP_LE_I, OP_GE_I, OP_EQ_I, OP_NE_I},
            {OP_LT_F, OP_GT_F, OP_LE_F, OP_GE_F, OP_EQ_F, OP_NE_F},
        };
        uint16_t op;
        switch (nOp) {
        case XOP_ADD: op = kArith[t][0]; break;
        case XOP_SUB: op = kArith[t][1]; break;
        case XOP_MUL: op = kArith[t][2]; break;
        case XOP_DIV: op = kArith[t][3]; break;
        case XOP_BITAND: op = OP_AND; break;
        case XOP_BITOR: op = OP_OR; break;
        case XOP_BITXOR: op = OP_XOR; break;
        default: op = kCompare[type == SCALAR_FP32 ? 1 : 0][nOp - XOP_LT]; break;
        }
        EmitBinary(op, tree.listNodes[static_cast<size_t>(nLeft)],
                   tree.listNodes[static_cast<size_t>(nRight)]);
    }

    // The binary op, merged with its right operand where that is a constant
    // or a register read the instruction just before pushed.
    void EmitBinary(uint16_t op, const ExprNode& left, const ExprNode& right)
    {
        std::vector<CSimulator::Instr>& code = m_sim.m_code;
        CSimulator::Instr& last = code.back();
        const bool bLeaf = right.nOp == XOP_CONST || right.nOp == XOP_REG ||
                           (last.nOp == OP_PUSH_K && m_nFoldedPc + 1 == code.size());
        const bool bDivision = op == OP_DIV_I32 || op == OP_DIV_U32 || op == OP_DIV_I64;
        // Both operands leaves, the left a register: one instruction pushes the result.
        if (bLeaf && left.nOp == XOP_REG && code.size() >= 2) {
            CSimulator::Instr& first = code[code.size() - 2];
            const bool bRightReg = last.nOp >= OP_PUSH_S16 && last.nOp <= OP_PUSH_F32;
            if (first.nOp >= OP_PUSH_S16 && first.nOp <= OP_PUSH_F32 &&
                (bRightReg || last.nOp == OP_PUSH_K)) {
                const uint16_t fused =
                    kFused.aLL[op][first.nOp - OP_PUSH_S16][bRightReg ? last.nOp - OP_PUSH_S16 : 5];
                const bool bSafe = !bDivision || (!bRightReg && last.k != 0 && last.k != -1);
                if (fused != kNoOp && bSafe) {
                    first.nOp = fused;
                    first.k = bRightReg ? static_cast<int64_t>(last.a) : last.k;
                    code.pop_back();
                    return;
                }
            }
        }
        if (bLeaf && last.nOp == OP_PUSH_K && kFused.aK[op] != kNoOp) {
            if (!bDivision || (last.k != 0 && last.k != -1)) {
                last.nOp = kFused.aK[op];
                return;
            }
        }
        if (right.nOp == XOP_REG && last.nOp >= OP_PUSH_S16 && last.nOp <= OP_PUSH_F32) {
            const uint16_t fused = kFused.aR[op][last.nOp - OP_PUSH_S16];
            if (fused != kNoOp) {
                last.nOp = fused;
                return;
            }
        }
        if (right.nOp == XOP_CONVERT && last.nOp >= OP_PUSH_S16_AS_F && last.nOp <= OP_PUSH_U32_AS_F) {
            const uint16_t fused = kFused.aC[op][last.nOp - OP_PUSH_S16_AS_F];
            if (fused != kNoOp) {
                last.nOp = fused;
                return;
            }
        }
        Emit(op);
    }

    // The value as 0 or 1.
    void CompileTruth(const ExprTree& tree, int index)
    {
        CompileNode(tree, index);
        Emit(tree.listNodes[static_cast<size_t>(index)].type == SCALAR_FP32 ? OP_TRUTH_F : OP_TRUTH_I);
    }

    // Leaves the condition's truth on the stack; false when there is nothing to run.
    bool CompileConditionValue(ProgramItem item)
    {
        const CExpression expr = UnpackConditionExpression(*item);
        const auto& tokens = expr.GetTokens();
        ExprTree tree;
        if (!ParseExpression(tokens.data(), tokens.size(), false, tree, nullptr) || tree.nRoot < 0)
            return false;  // refused by the check before
        Mark(GetRecordId(*item), true, -1);
        m_nDepth = 0;
        CompileTruth(tree, tree.nRoot);
        return true;
    }

    static int TargetOrNone(ProgramItem item, size_t offset)
    {
        const int t = GetConditionByte(item, offset);
        return IsProcedureTarget(t) ? t : -1;
    }

    void CompilePlacedCondition(ProgramItem item)
    {
        if (!CompileConditionValue(item))
            return;
        Emit(OP_COND_JUMP, static_cast<uint32_t>(TargetOrNone(item, COND_TRUE)),
             TargetOrNone(item, COND_FALSE));
    }

    void CompileStatement(uint8_t id, int nStatement, const std::vector<Token>& tokens)
    {
        if (tokens.empty())
            return;
        Mark(id, false, nStatement);
        if (IsJumpKind(tokens[0].nKind)) {
            CompileCallOrJump(id, nStatement, tokens[0]);
            return;
        }
        if (tokens.size() < 3)
            return;  // an empty statement (an unfinished one is refused)
        ExprTree tree;
        if (!ParseExpression(tokens.data() + 2, tokens.size() - 2, true, tree, nullptr) || tree.nRoot < 0)
            return;
        m_nDepth = 0;
        CompileNode(tree, tree.nRoot);
        const bool bFloat = tree.listNodes[static_cast<size_t>(tree.nRoot)].type == SCALAR_FP32;
        const ScalarType target = ScalarTypeOfKind(tokens[0].nKind);
        const uint16_t address = static_cast<uint16_t>(tokens[0].nValue & 0xFFFF);
        Use(target, address);
        // The last op computes the root; where the store needs no check or
        // conversion, it writes the register itself. (A jump of && or ||
        // landing behind it is one whose root is && or ||, ending in an op
        // without such a form.)
        CSimulator::Instr& last = m_sim.m_code.back();
        const bool bBitsStore = target == SCALAR_FP32 ? bFloat : !bFloat;
        const uint16_t nMerged =
            last.nOp < OP_COUNT ? kStoreFused.a[last.nOp][target <= SCALAR_U16 ? 0 : 1] : kNoStore;
        if (bBitsStore && nMerged != kNoStore) {
            last.nOp = nMerged;
            last.w = address;
        } else {
            switch (target) {
            case SCALAR_S16: Emit(bFloat ? OP_STORE_S16_F : OP_STORE16, address); break;
            case SCALAR_U16: Emit(bFloat ? OP_STORE_U16_F : OP_STORE16, address); break;
            case SCALAR_S32: Emit(bFloat ? OP_STORE_S32_F : OP_STORE32, address); break;
            case SCALAR_U32: Emit(bFloat ? OP_STORE_U32_F : OP_STORE32, address); break;
            case SCALAR_FP32:
                if (!bFloat)
                    Emit(OP_CVT_F32);
                Emit(OP_STORE32, address);
                break;
            case SCALAR_S64: break;  // no register has it
            }
        }
        // Address 0 has its copy behind the last register.
        if (address == 0)
            Emit(OP_MIRROR_OUT);
        else if (address == 0xFFFF && target >= SCALAR_S32)
            Emit(OP_MIRROR_IN);
    }

    void CompileCallOrJump(uint8_t id, int nStatement, const Token& token)
    {
        const bool bCall = token.nKind == TK_CALL;
        ProgramItem target = nullptr;
        switch (ResolveCallTarget(m_schedule, token, &target)) {
        case CALL_TO_PROCEDURE: {
            const uint8_t targetId = GetRecordId(*target);
            if (bCall) {
                m_callPatches.emplace_back(Pc(), targetId);
                Emit(OP_CALL);
            } else {
                Emit(OP_SETCUR, 0, targetId);
            }
            return;
        }
        case CALL_TO_FUNCTION_CONDITION: break;
        default: return;  // a comment in the text
        }
        if (!CompileConditionValue(target))
            return;
        const int trueTarget = TargetOrNone(target, COND_TRUE);
        const int falseTarget = TargetOrNone(target, COND_FALSE);
        Mark(id, false, nStatement);  // the call itself is the statement's
        if (bCall) {
            m_condPatches.push_back(CondPatch{Pc(), trueTarget, falseTarget});
            Emit(OP_COND_CALL);
        } else {
            Emit(OP_COND_JUMP, static_cast<uint32_t>(trueTarget), falseTarget);
        }
    }

    struct CondPatch {
        uint32_t nPc;
        int nTrue;
        int nFalse;
    };

    CSimulator& m_sim;
    const ProgramSchedule& m_schedule;
    std::array<uint32_t, 256> m_bodyPc{};
    std::vector<std::pair<uint32_t, uint8_t>> m_callPatches;
    std::vector<CondPatch> m_condPatches;
    std::set<RegisterView> m_used;
    int m_nDepth = 0;
    int m_nMaxDepth = 0;
    size_t m_nFoldedPc = kNone;  // a PUSH_K of a folded subexpression
};

CSimulator::CSimulator() : m_aRegs(kMirrorWord + 1, 0) {}
CSimulator::~CSimulator() = default;

bool CSimulator::Load(const CProgramStore& store, const SimSettings& settings,
                      std::vector<TypeProblem>* pProblems)
{
    m_bLoaded = false;
    m_code.clear();
    m_listLocations.clear();
    m_listUsed.clear();
    const ProgramSchedule schedule = BuildSchedule(store);
    std::vector<TypeProblem> problems = FindTypeProblems(schedule);
    if (!problems.empty()) {
        if (pProblems)
            *pProblems = std::move(problems);
        Reset();
        return false;
    }
    if (pProblems)
        pProblems->clear();
    m_settings = settings;
    CSimCompiler(*this, schedule).Compile();
    m_bLoaded = true;
    Reset();
    return true;
}

void CSimulator::Reset()
{
    std::fill(m_aRegs.begin(), m_aRegs.end(), 0);
    m_nCurProcId = -1;
    m_nLastProcId = -1;
    m_nProcIdChg = 0;
    m_nNextPass = 0;
    m_nActiveCalls = 0;
    m_bFaulted = false;
    m_fault = SimFault();
}

bool CSimulator::Step()
{
    if (!m_bLoaded || m_bFaulted)
        return false;
    m_nActiveCalls = 0;
    if (!Exec(m_nNextPass == 0 ? m_nOncePc : m_nPassPc))
        return false;
    ++m_nNextPass;
    return true;
}

int CSimulator::RunPasses(int nCount)
{
    int done = 0;
    while (done < nCount && Step()) ++done;
    return done;
}

bool CSimulator::Fault(uint32_t nPc, const char* pszMessage)
{
    m_bFaulted = true;
    m_fault = SimFault();
    m_fault.nPass = m_nNextPass;
    m_fault.strMessage = pszMessage;
    auto it = std::upper_bound(m_listLocations.begin(), m_listLocations.end(), nPc,
                               [](uint32_t pc, const Location& loc) { return pc < loc.nPc; });
    if (it != m_listLocations.begin()) {
        --it;
        m_fault.nItemId = it->nItemId;
        m_fault.bCondition = it->bCondition;
        m_fault.nStatement = it->nStatement;
    }
    return false;
}

// Threaded code with the top of the stack in a local: a pass is mostly
// this loop, so every dispatch counts.
const void* const* CSimulator::s_apLabels[2] = {nullptr, nullptr};

bool CSimulator::Exec(uint32_t nPc)
{
    return m_settings.bHighWordFirst ? ExecInOrder<true>(nPc) : ExecInOrder<false>(nPc);
}

// One copy per word order, so that neither pays for the other.
// Exec(kNone) only publishes the ops' labels, for the compiler to thread the code.
template <bool kHighFirst>
bool CSimulator::ExecInOrder(uint32_t nPc)
{
    static const void* const kLabels[OP_ALL_COUNT] = {
#define TAVRIN_LABEL(N) &&L_##N,
        TAVRIN_SIM_OPS(TAVRIN_LABEL)
#undef TAVRIN_LABEL
#define TAVRIN_ST_ENTRY(N) &&L_##N,
            TAVRIN_SIM_STORE_OPS
#undef TAVRIN_ST_ENTRY
    };
    if (nPc == kNone) {
        s_apLabels[kHighFirst ? 1 : 0] = kLabels;
        return true;
    }
    const Instr* const code = m_code.data();
    uint16_t* const regs = m_aRegs.data();
    int64_t* sp = m_stack.data();  // below the top; the first push saves nothing of use
    int64_t acc = 0;               // the top
    const Instr* ip = code + nPc;
    const Instr* in;
#define NEXT                                                                                                 \
    do {                                                                                                     \
        in = ip++;                                                                                           \
        goto * in->pHandler;                                                                                 \
    } while (0)
#define PUSH(v)                                                                                              \
    do {                                                                                                     \
        *sp++ = acc;                                                                                         \
        acc = (v);                                                                                           \
    } while (0)
#define POP() (acc = *--sp)
#define FAULT(msg) return Fault(static_cast<uint32_t>(in - code), msg)
#define UA static_cast<uint64_t>(a)
#define UB static_cast<uint64_t>(b)
    // 32-bit registers: one load or store and the word order as a rotation.
    constexpr unsigned rot = kHighFirst ? 16 : 0;
#define READ32(a32) Rotate(Load32(regs + (a32)), rot)
#define OPERAND_RS16 static_cast<int16_t>(regs[in->a])
#define OPERAND_RU16 regs[in->a]
#define OPERAND_RS32 static_cast<int32_t>(READ32(in->a))
#define OPERAND_RU32 static_cast<int64_t>(READ32(in->a))
#define OPERAND_RF32 static_cast<int64_t>(READ32(in->a))
#define OPERAND_CS16 FromFloat(static_cast<float>(static_cast<int16_t>(regs[in->a])))
#define OPERAND_CU16 FromFloat(static_cast<float>(regs[in->a]))
#define OPERAND_CS32 FromFloat(static_cast<float>(static_cast<int32_t>(READ32(in->a))))
#define OPERAND_CU32 FromFloat(static_cast<float>(READ32(in->a)))

    NEXT;

L_PUSH_K:
    PUSH(in->k);
    NEXT;
L_PUSH_S16:
    PUSH(static_cast<int16_t>(regs[in->a]));
    NEXT;
L_PUSH_U16:
    PUSH(regs[in->a]);
    NEXT;
L_PUSH_S32:
    PUSH(static_cast<int32_t>(READ32(in->a)));
    NEXT;
L_PUSH_U32:
L_PUSH_F32:
    PUSH(static_cast<int64_t>(READ32(in->a)));
    NEXT;
L_PUSH_S16_AS_F:
    PUSH(FromFloat(static_cast<float>(static_cast<int16_t>(regs[in->a]))));
    NEXT;
L_PUSH_U16_AS_F:
    PUSH(FromFloat(static_cast<float>(regs[in->a])));
    NEXT;
L_PUSH_S32_AS_F:
    PUSH(FromFloat(static_cast<float>(static_cast<int32_t>(READ32(in->a)))));
    NEXT;
L_PUSH_U32_AS_F:
    PUSH(FromFloat(static_cast<float>(READ32(in->a))));
    NEXT;
L_CVT_U32:
    acc = Zext32(static_cast<uint64_t>(acc));
    NEXT;
L_CVT_F32:
    acc = FromFloat(static_cast<float>(acc));
    NEXT;

#define TAVRIN_BINARY(N, EXPR)                                                                               \
    L_##N:                                                                                                   \
    {                                                                                                        \
        const int64_t b = acc;                                                                               \
        const int64_t a = *--sp;                                                                             \
        acc = (EXPR);                                                                                        \
        NEXT;                                                                                                \
    }                                                                                                        \
    L_##N##_K:                                                                                               \
    {                                                                                                        \
        const int64_t b = in->k;                                                                             \
        const int64_t a = acc;                                                                               \
        acc = (EXPR);                                                                                        \
        NEXT;                                                                                                \
    }
    TAVRIN_SIM_BINARIES(TAVRIN_BINARY)
#undef TAVRIN_BINARY
#define TAVRIN_FUSED(N, R, EXPR)                                                                             \
    L_##N##_##R:                                                                                             \
    {                                                                                                        \
        const int64_t b = OPERAND_##R;                                                                       \
        const int64_t a = acc;                                                                               \
        acc = (EXPR);                                                                                        \
        NEXT;                                                                                                \
    }
    TAVRIN_SIM_FUSED_R(TAVRIN_FUSED)
#undef TAVRIN_FUSED
#define ST16(v) regs[in->w] = static_cast<uint16_t>(v)
#define ST32(v) Store32(regs + in->w, Rotate(static_cast<uint32_t>(v), rot))
#define TAVRIN_BINARY_ST(N, EXPR)                                                                            \
    L_##N##_ST16:                                                                                            \
    {                                                                                                        \
        const int64_t b = acc;                                                                               \
        const int64_t a = *--sp;                                                                             \
        ST16(EXPR);                                                                                          \
        POP();                                                                                               \
        NEXT;                                                                                                \
    }                                                                                                        \
    L_##N##_ST32:                                                                                            \
    {                                                                                                        \
        const int64_t b = acc;                                                                               \
        const int64_t a = *--sp;                                                                             \
        ST32(EXPR);                                                                                          \
        POP();                                                                                               \
        NEXT;                                                                                                \
    }                                                                                                        \
    L_##N##_K_ST16:                                                                                          \
    {                                                                                                        \
        const int64_t b = in->k;                                                                             \
        const int64_t a = acc;                                                                               \
        ST16(EXPR);                                                                                          \
        POP();                                                                                               \
        NEXT;                                                                                                \
    }                                                                                                        \
    L_##N##_K_ST32:                                                                                          \
    {                                                                                                        \
        const int64_t b = in->k;                                                                             \
        const int64_t a = acc;                                                                               \
        ST32(EXPR);                                                                                          \
        POP();                                                                                               \
        NEXT;                                                                                                \
    }
    TAVRIN_SIM_BINARIES(TAVRIN_BINARY_ST)
#undef TAVRIN_BINARY_ST
#define TAVRIN_FUSED_ST(N, R, EXPR)                                                                          \
    L_##N##_##R##_ST16:                                                                                      \
    {                                                                                                        \
        const int64_t b = OPERAND_##R;                                                                       \
        const int64_t a = acc;                                                                               \
        ST16(EXPR);                                                                                          \
        POP();                                                                                               \
        NEXT;                                                                                                \
    }                                                                                                        \
    L_##N##_##R##_ST32:                                                                                      \
    {                                                                                                        \
        const int64_t b = OPERAND_##R;                                                                       \
        const int64_t a = acc;                                                                               \
        ST32(EXPR);                                                                                          \
        POP();                                                                                               \
        NEXT;                                                                                                \
    }
    TAVRIN_SIM_FUSED_R(TAVRIN_FUSED_ST)
#undef TAVRIN_FUSED_ST

L_DIV_I32 : {
    const int64_t b = acc;
    const int64_t a = *--sp;
    if (b == 0)
        FAULT(kDivideByZero);
    if (b == -1 && a == INT32_MIN)
        FAULT(kDivideOverflow);
    acc = static_cast<int32_t>(a) / static_cast<int32_t>(b);
    NEXT;
}
L_DIV_U32 : {
    const int64_t b = acc;
    const int64_t a = *--sp;
    if (b == 0)
        FAULT(kDivideByZero);
    acc = static_cast<uint32_t>(a) / static_cast<uint32_t>(b);
    NEXT;
}
L_DIV_I64 : {
    const int64_t b = acc;
    const int64_t a = *--sp;
    if (b == 0)
        FAULT(kDivideByZero);
    if (b == -1 && a == INT64_MIN)
        FAULT(kDivideOverflow);
    acc = a / b;
    NEXT;
}
#define OPERAND2_K in->k
#define OPERAND2_RS16 static_cast<int16_t>(regs[in->k])
#define OPERAND2_RU16 regs[in->k]
#define OPERAND2_RS32 static_cast<int32_t>(READ32(static_cast<uint32_t>(in->k)))
#define OPERAND2_RF32 static_cast<int64_t>(READ32(static_cast<uint32_t>(in->k)))
#define TAVRIN_PAIR(N, L, R, EXPR)                                                                           \
    L_LL_##N##_##L##_##R:                                                                                    \
    {                                                                                                        \
        const int64_t a = OPERAND_##L;                                                                       \
        const int64_t b = OPERAND2_##R;                                                                      \
        PUSH(EXPR);                                                                                          \
        NEXT;                                                                                                \
    }
    TAVRIN_SIM_LEAF_PAIRS(TAVRIN_PAIR)
#undef TAVRIN_PAIR
#define TAVRIN_PAIR_ST(N, L, R, EXPR)                                                                        \
    L_LL_##N##_##L##_##R##_ST16:                                                                             \
    {                                                                                                        \
        const int64_t a = OPERAND_##L;                                                                       \
        const int64_t b = OPERAND2_##R;                                                                      \
        ST16(EXPR);                                                                                          \
        NEXT;                                                                                                \
    }                                                                                                        \
    L_LL_##N##_##L##_##R##_ST32:                                                                             \
    {                                                                                                        \
        const int64_t a = OPERAND_##L;                                                                       \
        const int64_t b = OPERAND2_##R;                                                                      \
        ST32(EXPR);                                                                                          \
        NEXT;                                                                                                \
    }
    TAVRIN_SIM_LEAF_PAIRS(TAVRIN_PAIR_ST)
#undef TAVRIN_PAIR_ST
#undef ST16
#undef ST32
#undef OPERAND2_K
#undef OPERAND2_RS16
#undef OPERAND2_RU16
#undef OPERAND2_RS32
#undef OPERAND2_RF32

// The constant is neither 0 nor -1.
L_DIV_I32_K32:
    acc = static_cast<int32_t>(acc) / static_cast<int32_t>(in->k);
    NEXT;
L_DIV_U32_K32:
    acc = static_cast<uint32_t>(acc) / static_cast<uint32_t>(in->k);
    NEXT;
L_DIV_I32_K:
L_DIV_U32_K:
L_DIV_I64_K:
    acc = acc / in->k;
    NEXT;

L_NOT_I:
    acc = ~acc;
    NEXT;
L_NOT_U32:
    acc = Zext32(~static_cast<uint64_t>(acc));
    NEXT;
L_LNOT_I:
    acc = acc == 0;
    NEXT;
L_LNOT_F:
    acc = AsFloat(acc) == 0.0f;
    NEXT;
L_TRUTH_I:
    acc = acc != 0;
    NEXT;
L_TRUTH_F:
    acc = AsFloat(acc) != 0.0f;
    NEXT;
L_JFALSE_KEEP:
    if (acc == 0)
        ip = code + in->a;
    else
        POP();
    NEXT;
L_JTRUE_KEEP:
    if (acc != 0)
        ip = code + in->a;
    else
        POP();
    NEXT;
L_STORE16:
    regs[in->a] = static_cast<uint16_t>(acc);
    POP();
    NEXT;
L_STORE32 : {
    const uint32_t v = static_cast<uint32_t>(acc);
    Store32(regs + in->a, Rotate(v, rot));
    POP();
    NEXT;
}
L_STORE_S16_F : {
    const float f = AsFloat(acc);
    if (!(f > -32769.0f && f < 32768.0f))
        FAULT(kFloatOutOfRange);
    regs[in->a] = static_cast<uint16_t>(static_cast<int32_t>(f));
    POP();
    NEXT;
}
L_STORE_U16_F : {
    const float f = AsFloat(acc);
    if (!(f > -1.0f && f < 65536.0f))
        FAULT(kFloatOutOfRange);
    regs[in->a] = static_cast<uint16_t>(static_cast<int32_t>(f));
    POP();
    NEXT;
}
L_STORE_S32_F:
L_STORE_U32_F : {
    const double d = AsFloat(acc);
    const bool bFits =
        in->nOp == OP_STORE_S32_F ? (d > -2147483649.0 && d < 2147483648.0) : (d > -1.0 && d < 4294967296.0);
    if (!bFits)
        FAULT(kFloatOutOfRange);
    const uint32_t v = static_cast<uint32_t>(static_cast<int64_t>(d));
    Store32(regs + in->a, Rotate(v, rot));
    POP();
    NEXT;
}
L_CALL_IF_CHG:
    if (!m_nProcIdChg)
        NEXT;
L_CALL:
    // Calls stand alone in a statement: the stack is empty.
    if (m_nActiveCalls >= kMaxActiveCalls)
        FAULT(kTooManyCalls);
    ++m_nActiveCalls;
    if (!ExecInOrder<kHighFirst>(in->a))
        return false;
    --m_nActiveCalls;
    NEXT;
L_SETCUR:
    m_nCurProcId = static_cast<int>(in->k);
    NEXT;
L_COND_CALL : {
    const uint32_t target = acc ? in->a : static_cast<uint32_t>(in->k);
    POP();
    if (target == kNone)
        NEXT;
    if (m_nActiveCalls >= kMaxActiveCalls)
        FAULT(kTooManyCalls);
    ++m_nActiveCalls;
    if (!ExecInOrder<kHighFirst>(target))
        return false;
    --m_nActiveCalls;
    NEXT;
}
L_COND_JUMP : {
    const int64_t target = acc ? static_cast<int32_t>(in->a) : in->k;
    POP();
    if (target >= 0)
        m_nCurProcId = static_cast<int>(target);
    NEXT;
}
L_CHG:
    m_nProcIdChg = m_nLastProcId != m_nCurProcId ? 1 : 0;
    m_nLastProcId = m_nCurProcId;
    NEXT;
L_SWITCH:
    if (m_nCurProcId >= 0 && m_nCurProcId < 128)
        ip = code + code[in->a + static_cast<uint32_t>(m_nCurProcId)].a;
    else
        ip = code + in->k;
    NEXT;
L_JMP:
    ip = code + in->a;
    NEXT;
L_MIRROR_OUT:
    regs[kMirrorWord] = regs[0];
    NEXT;
L_MIRROR_IN:
    regs[0] = regs[kMirrorWord];
    NEXT;
L_RET:
    return true;

#undef NEXT
#undef PUSH
#undef POP
#undef FAULT
#undef UA
#undef UB
#undef READ32
#undef OPERAND_RS16
#undef OPERAND_RU16
#undef OPERAND_RS32
#undef OPERAND_RU32
#undef OPERAND_RF32
#undef OPERAND_CS16
#undef OPERAND_CU16
#undef OPERAND_CS32
#undef OPERAND_CU32
}

uint32_t CSimulator::ReadLong(uint16_t wAddress) const
{
    const uint16_t next = static_cast<uint16_t>(wAddress + 1);
    const uint32_t lo = m_aRegs[m_settings.bHighWordFirst ? next : wAddress];
    const uint32_t hi = m_aRegs[m_settings.bHighWordFirst ? wAddress : next];
    return lo | (hi << 16);
}

void CSimulator::WriteLong(uint16_t wAddress, uint32_t nValue)
{
    const uint16_t next = static_cast<uint16_t>(wAddress + 1);
    m_aRegs[m_settings.bHighWordFirst ? next : wAddress] = static_cast<uint16_t>(nValue);
    m_aRegs[m_settings.bHighWordFirst ? wAddress : next] = static_cast<uint16_t>(nValue >> 16);
    m_aRegs[kMirrorWord] = m_aRegs[0];
}

float CSimulator::ReadFloat(uint16_t wAddress) const { return AsFloat(ReadLong(wAddress)); }

int64_t CSimulator::ReadInteger(ScalarType type, uint16_t wAddress) const
{
    switch (type) {
    case SCALAR_S16: return static_cast<int16_t>(m_aRegs[wAddress]);
    case SCALAR_U16: return m_aRegs[wAddress];
    case SCALAR_S32: return static_cast<int32_t>(ReadLong(wAddress));
    case SCALAR_U32: return ReadLong(wAddress);
    case SCALAR_FP32: return static_cast<int64_t>(ReadFloat(wAddress));
    case SCALAR_S64: break;
    }
    return 0;
}

void CSimulator::WriteBits(const RegisterView& view, uint32_t nBits)
{
    if (view.type <= SCALAR_U16)
        WriteWord(view.wAddress, static_cast<uint16_t>(nBits));
    else
        WriteLong(view.wAddress, nBits);
}

std::string CSimulator::FormatValue(const RegisterView& view) const
{
    if (view.type != SCALAR_FP32)
        return std::to_string(ReadInteger(view.type, view.wAddress));
    const float f = ReadFloat(view.wAddress);
    if (std::isnan(f))
        return "nan";
    if (std::isinf(f))
        return f > 0 ? "inf" : "-inf";
    // As "%.9g" writes it, whatever the process's locale.
    char buf[48];
    const auto res =
        std::to_chars(buf, buf + sizeof(buf), static_cast<double>(f), std::chars_format::general, 9);
    return std::string(buf, res.ptr);
}

std::string FormatRegisterView(const RegisterView& view)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text = GetScalarTypeName(view.type);
    text += ":0x";
    for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[(view.wAddress >> shift) & 0xF];
    return text;
}

std::string DescribeFault(const SimFault& fault)
{
    std::string text = "第 " + std::to_string(fault.nPass) + " 遍，";
    text += DescribePlace(fault.nItemId, fault.bCondition, fault.nStatement);
    text += "：";
    text += fault.strMessage;
    return text;
}

bool ParseRegisterValue(ScalarType type, const std::string& text, uint32_t* pBits)
{
    if (text.empty() || text.size() > 64)
        return false;
    if (type == SCALAR_FP32) {
        // Digits, sign, point and exponent only: no "nan", no hex floats, no spaces.
        for (char c : text) {
            if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
                return false;
        }
        double d = 0;
        const char* first = text.data();
        if (*first == '+')
            ++first;
        const auto res = std::from_chars(first, text.data() + text.size(), d);
        if (res.ec != std::errc() || res.ptr != text.data() + text.size())
            return false;
        const float f = static_cast<float>(d);
        if (std::isinf(f))
            return false;
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof(bits));
        *pBits = bits;
        return true;
    }
    bool bNegative = false;
    size_t pos = 0;
    if (text[0] == '-' || text[0] == '+') {
        bNegative = text[0] == '-';
        pos = 1;
    }
    int base = 10;
    if (text.size() > pos + 1 && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    }
    if (pos >= text.size())
        return false;
    uint64_t magnitude = 0;
    const auto res = std::from_chars(text.data() + pos, text.data() + text.size(), magnitude, base);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size())
        return false;
    int64_t lo = 0, hi = 0;
    switch (type) {
    case SCALAR_S16:
        lo = INT16_MIN;
        hi = INT16_MAX;
        break;
    case SCALAR_U16:
        lo = 0;
        hi = UINT16_MAX;
        break;
    case SCALAR_S32:
        lo = INT32_MIN;
        hi = INT32_MAX;
        break;
    default:
        lo = 0;
        hi = UINT32_MAX;
        break;
    }
    if (magnitude > (uint64_t(1) << 32))
        return false;
    const int64_t value = bNegative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    if (value < lo || value > hi)
        return false;
    *pBits = static_cast<uint32_t>(value) & (type <= SCALAR_U16 ? 0xFFFFu : 0xFFFFFFFFu);
    return true;
}

CSimCsvWriter::CSimCsvWriter(std::vector<RegisterView> views) : m_listViews(std::move(views)) {}

std::string CSimCsvWriter::GetHeader() const
{
    std::string text = "pass,cur";
    for (const RegisterView& view : m_listViews) text += "," + FormatRegisterView(view);
    return text + "\n";
}

std::string CSimCsvWriter::GetRow(const CSimulator& sim) const
{
    std::string text = std::to_string(sim.GetNextPass() - 1);
    text += ',';
    text += std::to_string(sim.GetCurrentProcId());
    for (const RegisterView& view : m_listViews) {
        text += ',';
        text += sim.FormatValue(view);
    }
    text += '\n';
    return text;
}

std::string RunToCsv(CSimulator& sim, const std::vector<RegisterView>& views, long long nPasses,
                     const std::vector<SimWrite>& writes, bool* pFaulted)
{
    std::vector<SimWrite> ordered(writes);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const SimWrite& a, const SimWrite& b) { return a.nAfterPass < b.nAfterPass; });
    size_t next = 0;
    auto apply = [&](long long nPass) {
        while (next < ordered.size() && ordered[next].nAfterPass < nPass)
            ++next;  // only ever for negative ones
        while (next < ordered.size() && ordered[next].nAfterPass == nPass) {
            sim.WriteBits(ordered[next].view, ordered[next].nBits);
            ++next;
        }
    };
    const CSimCsvWriter writer(views);
    std::string csv = writer.GetHeader();
    sim.Reset();
    apply(0);
    bool bFaulted = !sim.Step();
    for (long long pass = 1; pass <= nPasses && !bFaulted; ++pass) {
        if (!sim.Step()) {
            bFaulted = true;
            break;
        }
        csv += writer.GetRow(sim);
        apply(pass);
    }
    if (pFaulted)
        *pFaulted = bFaulted;
    return csv;
}
