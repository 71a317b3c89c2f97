#include "model/ValueEntry.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "model/FloatText.h"

namespace {

struct IntScan {
    bool bRead = false;   // at least one digit was taken
    uint32_t nValue = 0;  // low 32 bits, sign applied
};

// The C locale's white space; never calls isspace, which is locale bound and
// undefined for negative chars.
bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool IsDecDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

size_t SkipSpace(const std::string& s, size_t i)
{
    while (i < s.size() && IsCSpace(s[i])) ++i;
    return i;
}

// Optional sign at i; returns true for '-'.
bool TakeSign(const std::string& s, size_t& i)
{
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        return s[i++] == '-';
    return false;
}

// Unsigned arithmetic throughout, so overlong input wraps instead of
// overflowing.
IntScan ScanHex(const std::string& s)
{
    IntScan r;
    size_t i = SkipSpace(s, 0);
    const bool bNeg = TakeSign(s, i);
    if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        i += 2;
        r.bRead = true;  // "0x" alone still reads as 0
    }
    for (int d; i < s.size() && (d = HexDigitValue(s[i])) >= 0; ++i) {
        r.nValue = (r.nValue << 4) | static_cast<uint32_t>(d);
        r.bRead = true;
    }
    if (bNeg)
        r.nValue = 0u - r.nValue;
    return r;
}

IntScan ScanDecimal(const std::string& s)
{
    IntScan r;
    size_t i = SkipSpace(s, 0);
    const bool bNeg = TakeSign(s, i);
    for (; i < s.size() && IsDecDigit(s[i]); ++i) {
        r.nValue = r.nValue * 10u + static_cast<uint32_t>(s[i] - '0');
        r.bRead = true;
    }
    if (bNeg)
        r.nValue = 0u - r.nValue;
    return r;
}

// from_chars reports both overflow and underflow as out of range without a
// value; strtod gives +-HUGE_VAL or 0. Tell them apart by the decimal exponent
// of the leading significant digit, which is far from 0 in either case.
bool IsOverflowingReal(const char* p, const char* pEnd)
{
    const int64_t nCap = 1000000;  // well past any double's exponent
    int64_t nMag = 0;
    bool bSeen = false;
    for (; p < pEnd && IsDecDigit(*p); ++p) {
        if (bSeen) {
            if (nMag < nCap)
                ++nMag;
        } else if (*p != '0') {
            bSeen = true;
        }
    }
    if (p < pEnd && *p == '.') {
        for (++p; p < pEnd && IsDecDigit(*p); ++p) {
            if (!bSeen) {
                if (*p != '0')
                    bSeen = true;
                if (nMag > -nCap)
                    --nMag;
            }
        }
    }
    int64_t nExp = 0;
    if (p < pEnd && (*p == 'e' || *p == 'E')) {
        ++p;
        bool bNegExp = false;
        if (p < pEnd && (*p == '+' || *p == '-'))
            bNegExp = *p++ == '-';
        for (; p < pEnd && IsDecDigit(*p); ++p) {
            if (nExp < nCap)
                nExp = nExp * 10 + (*p - '0');
        }
        if (bNegExp)
            nExp = -nExp;
    }
    return nMag + nExp > 0;
}

// "%lf"-like, locale free.
double ScanReal(const std::string& s)
{
    size_t i = SkipSpace(s, 0);
    const bool bNeg = TakeSign(s, i);
    // from_chars takes a '-' of its own; a second sign is not a number.
    if (i >= s.size() || s[i] == '+' || s[i] == '-')
        return 0.0;
    const char* pBegin = s.data() + i;
    const char* pEnd = s.data() + s.size();
    double x = 0.0;
    const auto res = std::from_chars(pBegin, pEnd, x, std::chars_format::general);
    if (res.ec == std::errc::invalid_argument)
        return 0.0;
    if (res.ec == std::errc::result_out_of_range)
        x = IsOverflowingReal(pBegin, res.ptr) ? std::numeric_limits<double>::infinity() : 0.0;
    if (std::isnan(x))
        return std::numeric_limits<double>::quiet_NaN();  // one NaN, without sign
    return bNeg ? -x : x;
}

// Round to nearest float without converting an out-of-range double, which is
// undefined.
uint32_t ToFloatBits(double x)
{
    if (std::isnan(x))
        return 0x7FC00000u;
    // Halfway between FLT_MAX and 2^128; the tie goes to infinity (even).
    const double dInfLimit = 0x1p128 - 0x1p103;
    const double a = std::fabs(x);
    float f;
    if (a >= dInfLimit)
        f = std::numeric_limits<float>::infinity();
    else if (a > static_cast<double>(FLT_MAX))
        f = FLT_MAX;
    else
        f = static_cast<float>(a);
    if (std::signbit(x))
        f = -f;
    uint32_t nBits;
    std::memcpy(&nBits, &f, sizeof nBits);
    return nBits;
}

// "%f" of x in the C locale.
std::string FormatFixed(double x)
{
    if (std::isnan(x))
        return "nan";
    if (std::isinf(x))
        return x < 0 ? "-inf" : "inf";
    char buf[400];  // DBL_MAX has 309 integer digits
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 6);
    return std::string(buf, res.ptr);
}

// Truncated toward zero to 64 bits, then the low 32; 0 for NaN and anything
// outside the signed 64-bit range.
uint32_t TruncToLow32(double x)
{
    if (!(x >= -0x1p63 && x < 0x1p63))
        return 0;
    const int64_t t = static_cast<int64_t>(x);
    return static_cast<uint32_t>(static_cast<uint64_t>(t));
}

int32_t ToSigned32(uint32_t u)
{
    if (u <= 0x7FFFFFFFu)
        return static_cast<int32_t>(u);
    return -static_cast<int32_t>(~u) - 1;
}

}  // namespace

uint16_t ReadRegisterAddress(const std::string& strText)
{
    return static_cast<uint16_t>(ScanHex(strText).nValue & 0xFFFFu);
}

std::string FormatRegisterAddress(uint16_t wAddress)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string str(4, '0');
    for (int i = 3; i >= 0; --i) {
        str[static_cast<size_t>(i)] = kDigits[wAddress & 0xFu];
        wAddress = static_cast<uint16_t>(wAddress >> 4);
    }
    return str;
}

bool ScanHexNumber(const std::string& strText, uint32_t& nValue)
{
    const IntScan scan = ScanHex(strText);
    nValue = scan.nValue;
    return scan.bRead;
}

bool ScanDecimalNumber(const std::string& strText, uint32_t& nValue)
{
    const IntScan scan = ScanDecimal(strText);
    nValue = scan.nValue;
    return scan.bRead;
}

double ReadValueText(const std::string& strText, int nValueType)
{
    if (strText.find("0x") != std::string::npos || strText.find("0X") != std::string::npos)
        return ScanHex(strText).nValue;
    if (strText.find('.') != std::string::npos || strText.find('f') != std::string::npos ||
        nValueType == SCALAR_FP32)
        return ScanReal(strText);
    return ScanDecimal(strText).nValue;
}

ConvertedValue ConvertValueText(const std::string& strText, int nValueType)
{
    ConvertedValue r;
    if (nValueType < SCALAR_S16 || nValueType > SCALAR_FP32) {
        r.strText = "0";
        return r;
    }
    const double x = ReadValueText(strText, nValueType);
    if (nValueType == SCALAR_FP32) {
        r.nValue = ToFloatBits(x);
        r.strText = FormatFixed(x);
        // Leaving the box reads this text again: it must give the same float.
        float f;
        std::memcpy(&f, &r.nValue, sizeof f);
        if (std::isfinite(f) && !ReadsBackAsFloat(r.strText, f))
            r.strText = FormatFloatShortest(f);
        return r;
    }
    const uint32_t u = TruncToLow32(x);
    switch (nValueType) {
    case SCALAR_S16: {
        const uint32_t nLow = u & 0xFFFFu;
        const int32_t n = nLow >= 0x8000u ? static_cast<int32_t>(nLow) - 0x10000 : static_cast<int32_t>(nLow);
        r.nValue = static_cast<uint32_t>(n);
        r.strText = std::to_string(n);
        break;
    }
    case SCALAR_U16:
        r.nValue = u & 0xFFFFu;
        r.strText = std::to_string(r.nValue);
        break;
    case SCALAR_S32:
        r.nValue = u;
        r.strText = std::to_string(ToSigned32(u));
        break;
    default:  // SCALAR_U32
        r.nValue = u;
        r.strText = std::to_string(u);
        break;
    }
    return r;
}

bool TryReadDecimalId(const std::string& strText, int32_t& nValue)
{
    const IntScan scan = ScanDecimal(strText);
    if (!scan.bRead)
        return false;
    nValue = ToSigned32(scan.nValue);
    return true;
}

int32_t ReadDecimalId(const std::string& strText)
{
    int32_t n = 0;
    TryReadDecimalId(strText, n);
    return n;
}
