#include "model/FloatText.h"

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
    if (res.ec != std::errc() || res.ptr != pEnd) return false;
    return std::memcmp(&back, &f, sizeof f) == 0;
}

std::string FormatFixedSix(double x)
{
    char buf[400];  // DBL_MAX has 309 integer digits
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 6);
    return std::string(buf, res.ptr);
}

std::string FormatFloatShortest(float f)
{
    char buf[32];
    for (int nDigits = 1; nDigits <= 9; ++nDigits) {
        const auto res =
            std::to_chars(buf, buf + sizeof buf, static_cast<double>(f), std::chars_format::general, nDigits);
        std::string strText(buf, res.ptr);
        if (nDigits == 9 || ReadsBackAsFloat(strText, f)) return strText;
    }
    return std::string();  // not reached
}

std::string FormatFloatExact(float f)
{
    std::string strText = FormatFixedSix(static_cast<double>(f));
    if (ReadsBackAsFloat(strText, f)) return strText;
    return FormatFloatShortest(f);
}
