#pragma once

// Reading and normalising the two entry boxes of the editors' keypad: the
// register address and the literal value. The dialogs only move text between
// their controls and these functions.
//
// Texts are read the way C formatted input reads them ("%X", "%d", "%lf",
// atoi), but without the C library: the result never depends on the process
// locale (the UI toolkit may switch it) and overlong numbers wrap to their low
// bits instead of being undefined.

#include <cstdint>
#include <string>

#include "model/ScalarType.h"

// nValueType below is the register type (ScalarType) of the type combos.

// The C formatted-input integer readers, "%x" and "%d"/atoi: leading white
// space, optional sign, optional 0x/0X (hex only), digits up to the first
// other character; the low 32 bits with the sign applied. False (value 0)
// when no digit was read; "0x" alone reads as 0.
bool ScanHexNumber(const std::string& strText, uint32_t& nValue);
bool ScanDecimalNumber(const std::string& strText, uint32_t& nValue);

// "%X"-like: leading white space, optional sign, optional 0x/0X, hex digits
// up to the first other character. Nothing readable gives 0; negative numbers
// wrap; the low 16 bits are kept.
uint16_t ReadRegisterAddress(const std::string& strText);

// Exactly four upper-case hex digits ("%04X").
std::string FormatRegisterAddress(uint16_t wAddress);

// The number x that the value text stands for, classified in this order:
// contains "0x"/"0X" -> hex integer (low 32 bits, unsigned); contains "." or
// "f", or nValueType is SCALAR_FP32 -> real; otherwise decimal integer (low 32
// bits, unsigned, so "-1" is 4294967295). Nothing readable gives 0.
// Reals accept what "%lf" accepts, including "inf", "infinity" and "nan"
// (any case), so that the "inf"/"nan" texts written back read the same again.
// A NaN is always the positive quiet NaN; a real too large for a double is
// +-infinity, one too small is +-0.
double ReadValueText(const std::string& strText, int nValueType);

struct ConvertedValue {
    uint32_t nValue = 0;  // token value: the bit pattern of the literal
    std::string strText;  // what the value box shows afterwards
};

// Reads the text and converts it to the value type: integer types take the
// low bits of x truncated toward zero (0 when x is NaN or outside the signed
// 64-bit range); S16 is sign-extended to 32 bits. FP32 takes x rounded to the
// nearest float (infinities included) and shows "%f" of x itself when that
// reads back as the same float, else the float's FormatFloatShortest; "inf",
// "-inf" or "nan" when x is not finite. A type outside 0..4 gives {0, "0"}.
ConvertedValue ConvertValueText(const std::string& strText, int nValueType);

// ID and target boxes, atoi-like: leading white space, optional sign, digits
// up to the first non-digit; overlong digit strings wrap to the low 32 bits.
// Nothing readable gives 0.
int32_t ReadDecimalId(const std::string& strText);

// Same reading; returns false and leaves nValue untouched when there is no
// digit to read (the call key keeps its -1 then).
bool TryReadDecimalId(const std::string& strText, int32_t& nValue);
