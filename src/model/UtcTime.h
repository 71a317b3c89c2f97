#pragma once

// Wall-clock times as files and messages carry them: ISO 8601 in UTC with
// milliseconds ("2027-01-03T13:45:12.345Z"), digits only, so no locale can
// change the decimal point.

#include <cstdint>
#include <string>

std::string FormatUtcMillis(int64_t nMsSinceEpoch);
// The system clock now, in milliseconds since 1970.
int64_t GetUtcMillisNow();
