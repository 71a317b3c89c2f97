#pragma once

// Texts of a single-precision value that give the same float back. "%f"
// (six decimals) is kept wherever it reads back as the same float, so that
// ordinary values look as they always did; otherwise "%.Ng" with the
// smallest N from 1 to 9 that does (nine digits always do). Written in the
// C locale whatever the process's locale is.

#include <string>

// Whether the text, read as strtof reads it in the C locale, gives exactly
// the float f (bit for bit: -0 is not 0).
bool ReadsBackAsFloat(const std::string& strText, float f);

// "%f" of f when it reads back as f, else "%.Ng" of f as above. Finite f
// only; for others the callers have forms of their own.
std::string FormatFloatExact(float f);

// "%.Ng" of f with the smallest N from 1 to 9 that reads back as f.
std::string FormatFloatShortest(float f);

// "%f" of x (the C locale); x finite.
std::string FormatFixedSix(double x);
