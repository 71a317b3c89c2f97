#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/Cp936.h"
#include "model/RegisterTable.h"

// A broken invariant must end the run so that libFuzzer keeps the input.
#define FUZZ_CHECK(cond)                                                                                     \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);                    \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)

// Overlapping runs, a run past 0xFFFF and a non-ASCII comment, so that
// lookups and register texts are exercised and not just the hex fallback.
inline CRegisterTable MakeSmallRegisterTable()
{
    CRegisterTable table;
    table.Append({0x0010, 1, "SPEED", "motor speed"});
    table.Append({0x0020, 4, "POS", "位置"});
    table.Append({0x0022, 1, "POS_HI", "shadowed"});
    table.Append({0xFFF0, 32, "TAIL", "t"});
    table.Append({0x0030, 0, "EMPTY", ""});
    return table;
}

// Generated C is UTF-8 and every line ends with "\r\n".
inline void CheckCText(const std::string& text)
{
    FUZZ_CHECK(cp936::IsValidUtf8(text));
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r')
            FUZZ_CHECK(i + 1 < text.size() && text[i + 1] == '\n');
        if (text[i] == '\n')
            FUZZ_CHECK(i > 0 && text[i - 1] == '\r');
    }
    FUZZ_CHECK(text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0);
}
