/*
 * Converts a register's raw bits to text and back, with the type deciding sign, width and range.
 * Formatting narrows the bits to the type first, so the upper half of a 16-bit register's bits
 * does not matter. Parsing takes the whole text or nothing and writes *pBits only when it
 * succeeds.
 */
#include "registers/RegisterValue.h"

#include <charconv>
#include <cmath>
#include <cstring>

std::string FormatRegisterBits(ScalarType type, uint32_t nBits)
{
    switch (type) {
    case SCALAR_S16: return std::to_string(static_cast<int16_t>(nBits));
    case SCALAR_U16: return std::to_string(static_cast<uint16_t>(nBits));
    case SCALAR_S32: return std::to_string(static_cast<int32_t>(nBits));
    case SCALAR_U32: return std::to_string(nBits);
    case SCALAR_FP32:
    case SCALAR_S64: break;
    }
    float f;
    std::memcpy(&f, &nBits, sizeof(f));
    if (std::isnan(f))
        return "nan";
    if (std::isinf(f))
        return f > 0 ? "inf" : "-inf";
    // As "%.9g" writes it, whatever the process's locale.
    char buf[48];
    // Nine significant digits are enough to tell any two FP32 values apart.
    const auto res =
        std::to_chars(buf, buf + sizeof(buf), static_cast<double>(f), std::chars_format::general, 9);
    return std::string(buf, res.ptr);
}

bool ParseRegisterValue(ScalarType type, const std::string& text, uint32_t* pBits)
{
    if (text.empty() || text.size() > 64)
        return false;
    if (type == SCALAR_FP32) {
        // The words the CSV writes for values that are not finite read back
        // as those values; "nan" is the quiet NaN.
        const std::string strWord = text[0] == '+' ? text.substr(1) : text;
        // "+inf" has lost its plus by now. "-nan" is not among the words and fails in the loop
        // below on its letters.
        if (strWord == "inf" || strWord == "-inf" || strWord == "nan") {
            *pBits = strWord == "nan" ? 0x7FC00000u : strWord == "inf" ? 0x7F800000u : 0xFF800000u;
            return true;
        }
        // Otherwise digits, sign, point and exponent only: no hex floats, no spaces.
        for (char c : text) {
            if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
                return false;
        }
        double d = 0;
        const char* first = text.data();
        // from_chars accepts a leading minus but no plus.
        if (*first == '+')
            ++first;
        const auto res = std::from_chars(first, text.data() + text.size(), d);
        if (res.ec != std::errc() || res.ptr != text.data() + text.size())
            return false;
        const float f = static_cast<float>(d);
        // "1e39" fits a double but becomes infinity as a float, so it is refused rather than
        // stored as inf.
        if (std::isinf(f))
            return false;
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof(bits));
        *pBits = bits;
        return true;
    }
    bool bNegative = false;
    size_t pos = 0;
    if (text[0] == '-' || text[0] == '+') {
        bNegative = text[0] == '-';
        pos = 1;
    }
    int base = 10;
    if (text.size() > pos + 1 && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    }
    // Nothing is left after the sign or prefix, as in "-" or "0x".
    if (pos >= text.size())
        return false;
    // Reading into an unsigned type makes from_chars refuse a second sign, as in "--5".
    uint64_t magnitude = 0;
    const auto res = std::from_chars(text.data() + pos, text.data() + text.size(), magnitude, base);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size())
        return false;
    int64_t lo = 0, hi = 0;
    switch (type) {
    case SCALAR_S16:
        lo = INT16_MIN;
        hi = INT16_MAX;
        break;
    case SCALAR_U16:
        lo = 0;
        hi = UINT16_MAX;
        break;
    case SCALAR_S32:
        lo = INT32_MIN;
        hi = INT32_MAX;
        break;
    default:
        lo = 0;
        hi = UINT32_MAX;
        break;
    }
    // Without this bound 18446744073709551615 would turn into -1 in the cast below and pass as an
    // S16.
    if (magnitude > (uint64_t(1) << 32))
        return false;
    const int64_t value = bNegative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    // For S16, "-1" is in range, converts to 0xFFFFFFFF and is masked to 0x0000FFFF. The mask goes
    // by enum order, so the 16-bit types must not come after SCALAR_U16.
    if (value < lo || value > hi)
        return false;
    *pBits = static_cast<uint32_t>(value) & (type <= SCALAR_U16 ? 0xFFFFu : 0xFFFFFFFFu);
    return true;
}
