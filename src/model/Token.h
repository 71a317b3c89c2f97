#pragma once

#include <cstdint>

// Kind numbers: high nibble 0x0 literal, 0x4 register, 0x8 operator, 0xA jump.
// Literal kinds are the data-type index (S16, U16, S32, U32, FP32); register
// kinds are 64 plus that index.
enum TokenKind : int32_t {
    TK_S16 = 0,
    TK_U16 = 1,
    TK_S32 = 2,
    TK_U32 = 3,
    TK_FP32 = 4,

    TK_REG_S16 = 64,
    TK_REG_U16 = 65,
    TK_REG_S32 = 66,
    TK_REG_U32 = 67,
    TK_REG_FP32 = 68,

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
inline bool IsKnownKind(int32_t k)
{
    return IsLiteralKind(k) || IsRegisterKind(k) || IsOperatorKind(k) || IsJumpKind(k);
}
