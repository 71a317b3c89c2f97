#pragma once

#include <cstdint>
#include <string>

// The one list of the value types a program deals in.
//
// The first five are the register types: the data-type index of the editors'
// type boxes, of literal token kinds (TK_S16 + type) and register token kinds
// (TK_REG_S16 + type), the order of the simulator's CSV columns and of
// REG[type,address] in the text form. A register or a literal is always one
// of these.
//
// C evaluates the text on a 32-bit drive, where int and long are both 32
// bits: S16 and U16 promote to int (S32), and a literal that int cannot hold
// is a long long (S64). So S32, U32, S64 and FP32 are the types an
// expression computes in, and S64 is never a register's type.
//
// The list lives in model, the lowest layer, because token kinds and the
// keypad's value entry are defined by it; every layer above shares it.
enum ScalarType : uint8_t {
    SCALAR_S16 = 0,
    SCALAR_U16 = 1,
    SCALAR_S32 = 2,
    SCALAR_U32 = 3,
    SCALAR_FP32 = 4,
    SCALAR_S64 = 5,
};
constexpr int SCALAR_REGISTER_TYPES = 5;  // SCALAR_S16 .. SCALAR_FP32
constexpr int SCALAR_TYPES = 6;

constexpr bool IsRegisterType(int nType) { return nType >= SCALAR_S16 && nType < SCALAR_REGISTER_TYPES; }

// Bytes of a value: 2 for the 16-bit registers, 8 for S64, else 4.
constexpr int GetScalarTypeSize(ScalarType type)
{
    return type <= SCALAR_U16 ? 2 : type == SCALAR_S64 ? 8 : 4;
}
// One word or two of the register file.
constexpr int GetRegisterWords(ScalarType type) { return type <= SCALAR_U16 ? 1 : 2; }

// "S16", "U16", "S32", "U32", "FP32", "S64"; "?" outside the list.
const char* GetScalarTypeName(ScalarType type);
// A register type by its name, case-insensitive ("s32"); S64 is no register type.
bool FindRegisterType(const std::string& name, ScalarType* pType);
