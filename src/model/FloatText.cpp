#include "model/FloatText.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <system_error>

bool ReadsBackAsFloat(const std::string& strText, float f)
{
    float back = 0.0f;
    const char* pBegin = strText.data();
    const char* pEnd = pBegin + strText.size();
    // from_chars takes no leading '+' and no white space; our texts have neither.
    const auto res = std::from_chars(pBegin, pEnd, back);
    if (res.ec != std::errc() || res.ptr != pEnd)
        return false;
    return std::memcmp(&back, &f, sizeof f) == 0;
}

std::string FormatFixedSix(double x)
{
    char buf[400];  // DBL_MAX has 309 integer digits
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 6);
    return std::string(buf, res.ptr);
}

namespace {

// Significant digits of the shortest text that reads back as f: no "%.Ng"
// with fewer digits does, so the search starts there.
int ShortestDigits(float f)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, f);
    const char* const pEnd = std::find(buf, res.ptr, 'e');
    int nDigits = 0, nTrailingZeros = 0;
    bool bLeading = true;
    for (const char* p = buf; p < pEnd; ++p) {
        if (*p < '0' || *p > '9')
            continue;
        if (bLeading && *p == '0')
            continue;
        bLeading = false;
        ++nDigits;
        nTrailingZeros = *p == '0' ? nTrailingZeros + 1 : 0;
    }
    return std::max(1, nDigits - nTrailingZeros);
}

}  // namespace

std::string FormatFloatShortest(float f)
{
    char buf[32];
    for (int nDigits = std::min(9, ShortestDigits(f)); nDigits <= 9; ++nDigits) {
        const auto res =
            std::to_chars(buf, buf + sizeof buf, static_cast<double>(f), std::chars_format::general, nDigits);
        std::string strText(buf, res.ptr);
        if (nDigits == 9 || ReadsBackAsFloat(strText, f))
            return strText;
    }
    return std::string();  // not reached
}

std::string FormatFloatExact(float f)
{
    std::string strText = FormatFixedSix(static_cast<double>(f));
    if (ReadsBackAsFloat(strText, f))
        return strText;
    return FormatFloatShortest(f);
}
