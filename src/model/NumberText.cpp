/*
 * Parses a number and stores it through pValue only once the whole text and the range have passed.
 */
#include "model/NumberText.h"

#include <charconv>

bool ReadWholeNumber(const std::string& text, long long nMin, long long nMax, long long* pValue)
{
    int base = 10;
    size_t pos = 0;
    // A bare "0x" is too short for this and fails below as decimal, at the 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        pos = 2;
    }
    // from_chars takes a '-' of its own.
    if (pos >= text.size() || text[pos] == '-')
        return false;
    long long value = 0;
    const auto res = std::from_chars(text.data() + pos, text.data() + text.size(), value, base);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size() || value < nMin || value > nMax)
        return false;
    *pValue = value;
    return true;
}
