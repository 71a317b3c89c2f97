#pragma once

#include <cstdint>

#include "model/ScalarType.h"

// Kind numbers: high nibble 0x0 literal, 0x4 register, 0x8 operator, 0xA jump.
// Literal kinds are the register type (ScalarType); register kinds are 64
// plus that type.
enum TokenKind : int32_t {
    TK_S16 = SCALAR_S16,
    TK_U16 = SCALAR_U16,
    TK_S32 = SCALAR_S32,
    TK_U32 = SCALAR_U32,
    TK_FP32 = SCALAR_FP32,

    TK_REG_S16 = 64 + SCALAR_S16,
    TK_REG_U16 = 64 + SCALAR_U16,
    TK_REG_S32 = 64 + SCALAR_S32,
    TK_REG_U32 = 64 + SCALAR_U32,
    TK_REG_FP32 = 64 + SCALAR_FP32,

    TK_ADD = 128,
    TK_SUB = 129,
    TK_MUL = 130,
    TK_DIV = 131,
    TK_AND = 132,
    TK_OR = 133,
    TK_NOT = 134,
    TK_XOR = 135,
    TK_LPAREN = 136,
    TK_RPAREN = 137,
    TK_LT = 138,
    TK_GT = 139,
    TK_EQ = 140,
    TK_LE = 141,
    TK_GE = 142,
    TK_NE = 143,

    TK_CALL = 160,
    TK_GOTO = 161,
};

struct Token {
    int32_t nKind = 0;
    uint32_t nValue = 0;

    bool operator==(const Token& o) const { return nKind == o.nKind && nValue == o.nValue; }
    bool operator!=(const Token& o) const { return !(*this == o); }
};

inline bool IsLiteralKind(int32_t k) { return k >= TK_S16 && k <= TK_FP32; }
inline bool IsRegisterKind(int32_t k) { return k >= TK_REG_S16 && k <= TK_REG_FP32; }
inline bool IsOperatorKind(int32_t k) { return k >= TK_ADD && k <= TK_NE; }
inline bool IsJumpKind(int32_t k) { return k == TK_CALL || k == TK_GOTO; }
// The type of a literal or register kind (the caller has checked which).
inline ScalarType ScalarTypeOfKind(int32_t k)
{
    return static_cast<ScalarType>(IsRegisterKind(k) ? k - TK_REG_S16 : k - TK_S16);
}
inline bool IsKnownKind(int32_t k)
{
    return IsLiteralKind(k) || IsRegisterKind(k) || IsOperatorKind(k) || IsJumpKind(k);
}
