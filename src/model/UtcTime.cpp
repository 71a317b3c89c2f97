/*
 * Formats milliseconds since 1970 as a UTC timestamp and reads the system clock in the same unit.
 */
#include "model/UtcTime.h"

#include <chrono>
#include <cstdio>
#include <ctime>

std::string FormatUtcMillis(int64_t nMsSinceEpoch)
{
    // Floor division, so that a time before 1970 keeps its milliseconds positive.
    int64_t nSeconds = nMsSinceEpoch / 1000;
    int64_t nMs = nMsSinceEpoch % 1000;
    // For -1 the division gives 0 and -1, corrected to second -1 and 999 ms:
    // 1969-12-31T23:59:59.999Z.
    if (nMs < 0) {
        nMs += 1000;
        --nSeconds;
    }
    const std::time_t seconds = static_cast<std::time_t>(nSeconds);
    std::tm tm{};
    // Fails when the year does not fit an int; the caller then gets an empty string.
    if (!gmtime_r(&seconds, &tm))
        return std::string();
    char buf[64];
    std::snprintf(buf, sizeof(buf), "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(nMs));
    return buf;
}

int64_t GetUtcMillisNow()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
