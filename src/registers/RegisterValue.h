#pragma once

// A register's value as the command line, the windows and the CSV write and
// read it: the register's raw bits (16 or 32) against its text.

#include <cstdint>
#include <string>

#include "model/ScalarType.h"

// Reads a value for a register of the type: integers in decimal or 0x
// hexadecimal, floats for FP32. False when the text is no such value or it
// does not fit the type. *pBits receives the register's bits.
bool ParseRegisterValue(ScalarType type, const std::string& text, uint32_t* pBits);
// The CSV's text of a register's bits: decimal, FP32 as "%.9g" ("inf",
// "-inf", "nan").
std::string FormatRegisterBits(ScalarType type, uint32_t nBits);
