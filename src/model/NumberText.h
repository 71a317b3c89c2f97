#pragma once

// The one reader of a whole number the user types for an address, an
// offset, a count, a unit or a port: decimal or 0x hexadecimal, no sign, no
// spaces.

#include <string>

// False for anything else, and for a number outside nMin..nMax.
bool ReadWholeNumber(const std::string& text, long long nMin, long long nMax, long long* pValue);
