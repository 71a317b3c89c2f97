/*
 * Writes one sample of a drive as a JSON object. FormatSampleJson passes names and texts through
 * JsonString, which escapes them and uses Utf8Length to replace bytes that are not valid UTF-8.
 * Values that were not answered are listed by name under "missing".
 */
#include "publish/SampleJson.h"

#include <cmath>
#include <cstring>

#include "registers/RegisterValue.h"

namespace {

// Length of the valid UTF-8 sequence at p (1..4), 0 when it is none.
size_t Utf8Length(const unsigned char* p, size_t left)
{
    const unsigned char c = p[0];
    // The lead byte gives the length, and a stray continuation byte gives 0. The test against left
    // must come before the loop reads p[i]. Leads 0xC0 and 0xC1 could just make overlong forms,
    // and those above 0xF4 lie past U+10FFFF.
    size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || n > left || (n == 2 && c < 0xC2) || (n == 4 && c > 0xF4))
        return 0;
    for (size_t i = 1; i < n; ++i)
        if ((p[i] & 0xC0) != 0x80)
            return 0;
    if (n == 3 && ((c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] >= 0xA0)))
        return 0;  // overlong, or a surrogate
    // The same limits for four bytes: below U+10000 is overlong, above U+10FFFF is no character.
    if (n == 4 && ((c == 0xF0 && p[1] < 0x90) || (c == 0xF4 && p[1] >= 0x90)))
        return 0;
    return n;
}

}  // namespace

std::string JsonString(const std::string& utf8)
{
    std::string out = "\"";
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8.data());
    size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char c = p[i];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof(buf), "\\u%04x", c);
            out += buf;
            ++i;
        } else {
            const size_t n = Utf8Length(p + i, utf8.size() - i);
            if (n == 0) {
                // U+FFFD stands in for one bad byte, and reading resumes at the next. The
                // surrogate ED A0 80 therefore gives three of them.
                out += "\xEF\xBF\xBD";
                ++i;
            } else {
                out.append(utf8, i, n);
                i += n;
            }
        }
    }
    return out + "\"";
}

std::string FormatSampleJson(const std::string& time, long long nTimeMs, const std::string& drive, int nUnit,
                             const std::vector<SampleValue>& values)
{
    std::string json = "{\"time\":" + JsonString(time) + ",\"time_ms\":" + std::to_string(nTimeMs) +
                       ",\"drive\":" + JsonString(drive) + ",\"unit\":" + std::to_string(nUnit) +
                       ",\"values\":{";
    std::string missing;
    bool bFirst = true;
    for (const SampleValue& value : values) {
        if (!value.bAnswered) {
            missing += (missing.empty() ? "" : ",") + JsonString(value.strName);
            continue;
        }
        std::string number = FormatRegisterBits(value.type, value.nBits);
        // JSON has no NaN or infinity, so such a float becomes null but stays under "values",
        // since the drive did answer.
        if (value.type == SCALAR_FP32) {
            float f;
            std::memcpy(&f, &value.nBits, sizeof(f));
            if (!std::isfinite(f))
                number = "null";
        }
        // A flag and not the index decides the comma, because unanswered values before this one
        // are skipped. If a is unanswered and b reads 5, the result is
        // "values":{"b":5},"missing":["a"].
        json += (bFirst ? "" : ",") + JsonString(value.strName) + ":" + number;
        bFirst = false;
    }
    return json + "},\"missing\":[" + missing + "]}";
}
