#include "model/Cp936.h"

#include <cerrno>
#include <iconv.h>

namespace cp936 {

namespace {

const char REPLACEMENT[] = "\xEF\xBF\xBD";  // U+FFFD
const iconv_t NO_HANDLE = reinterpret_cast<iconv_t>(-1);

enum Utf8Scan { UTF8_VALID, UTF8_INVALID, UTF8_TRUNCATED };

// Looks at the sequence starting at pos. Sets length to the bytes of one
// character, or of the longest invalid prefix (at least 1), so that every
// caller steps past the same bytes and writes one replacement for them.
Utf8Scan ScanUtf8(const std::string& text, size_t pos, size_t& length)
{
    const unsigned char c = static_cast<unsigned char>(text[pos]);
    length = 1;
    if (c < 0x80)
        return UTF8_VALID;
    size_t need;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        need = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 2;
        if (c == 0xE0)
            lo = 0xA0;  // overlong
        else if (c == 0xED)
            hi = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3;
        if (c == 0xF0)
            lo = 0x90;  // overlong
        else if (c == 0xF4)
            hi = 0x8F;  // above U+10FFFF
    } else {
        return UTF8_INVALID;
    }
    for (size_t k = 1; k <= need; ++k) {
        if (pos + k >= text.size())
            return UTF8_TRUNCATED;
        const unsigned char t = static_cast<unsigned char>(text[pos + k]);
        const unsigned char tLo = k == 1 ? lo : 0x80;
        const unsigned char tHi = k == 1 ? hi : 0xBF;
        if (t < tLo || t > tHi)
            return UTF8_INVALID;
        length = k + 1;
    }
    return UTF8_VALID;
}

bool IsAscii(const std::string& text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// One converter per direction and thread, opened on first use and closed
// when the thread ends.
class CConverter {
public:
    CConverter(const char* to, const char* from) : m_hIconv(iconv_open(to, from)) {}
    ~CConverter()
    {
        if (m_hIconv != NO_HANDLE)
            iconv_close(m_hIconv);
    }
    CConverter(const CConverter&) = delete;
    CConverter& operator=(const CConverter&) = delete;

    bool IsOpen() const { return m_hIconv != NO_HANDLE; }

    // Converts [pos, end) of in and appends to out. Returns false at the
    // first byte iconv refuses; pos then points at it.
    bool Convert(const std::string& in, size_t& pos, size_t end, std::string& out, int& error)
    {
        iconv(m_hIconv, nullptr, nullptr, nullptr, nullptr);
        char buffer[1024];
        while (pos < end) {
            char* pIn = const_cast<char*>(in.data() + pos);
            size_t inLeft = end - pos;
            char* pOut = buffer;
            size_t outLeft = sizeof(buffer);
            size_t rc = iconv(m_hIconv, &pIn, &inLeft, &pOut, &outLeft);
            error = rc == static_cast<size_t>(-1) ? errno : 0;
            out.append(buffer, static_cast<size_t>(pOut - buffer));
            pos = static_cast<size_t>(pIn - in.data());
            if (error == E2BIG)
                continue;
            if (error != 0)
                return false;
        }
        return true;
    }

private:
    iconv_t m_hIconv;
};

CConverter& Decoder()
{
    thread_local CConverter converter("UTF-8", "CP936");
    return converter;
}

CConverter& Encoder()
{
    thread_local CConverter converter("CP936", "UTF-8");
    return converter;
}

bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

bool IsTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

}  // namespace

std::string Decode(const std::string& bytes)
{
    if (IsAscii(bytes))
        return bytes;
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    CConverter& decoder = Decoder();
    size_t pos = 0;
    while (pos < bytes.size()) {
        int error = 0;
        if (decoder.IsOpen() && decoder.Convert(bytes, pos, bytes.size(), out, error))
            break;
        // Without a converter only ASCII gets through.
        if (!decoder.IsOpen() && static_cast<unsigned char>(bytes[pos]) < 0x80) {
            out.push_back(bytes[pos++]);
            continue;
        }
        // A lead byte with a proper trail byte is one character the table
        // lacks; anything else is one bad byte.
        const unsigned char c = static_cast<unsigned char>(bytes[pos]);
        if (IsLeadByte(c) && pos + 1 < bytes.size() &&
            IsTrailByte(static_cast<unsigned char>(bytes[pos + 1])))
            pos += 2;
        else
            pos += 1;
        out += REPLACEMENT;
    }
    return out;
}

std::string Encode(const std::string& utf8)
{
    if (IsAscii(utf8))
        return utf8;
    std::string out;
    out.reserve(utf8.size());
    CConverter& encoder = Encoder();
    size_t pos = 0;
    while (pos < utf8.size()) {
        // Hand iconv only well-formed runs, so that its own idea of valid
        // UTF-8 never matters.
        size_t runEnd = pos;
        size_t length = 0;
        Utf8Scan scan = UTF8_VALID;
        while (runEnd < utf8.size() && (scan = ScanUtf8(utf8, runEnd, length)) == UTF8_VALID)
            runEnd += length;

        while (pos < runEnd) {
            int error = 0;
            if (encoder.IsOpen() && encoder.Convert(utf8, pos, runEnd, out, error))
                break;
            if (!encoder.IsOpen() && static_cast<unsigned char>(utf8[pos]) < 0x80) {
                out.push_back(utf8[pos++]);
                continue;
            }
            size_t charLength = 0;
            ScanUtf8(utf8, pos, charLength);
            pos += charLength;
            out.push_back('?');
        }
        if (runEnd < utf8.size()) {
            out.push_back('?');
            pos = runEnd + (scan == UTF8_TRUNCATED ? utf8.size() - runEnd : length);
        }
    }
    return out;
}

size_t ByteWidth(const std::string& utf8)
{
    if (IsAscii(utf8))
        return utf8.size();
    return Encode(utf8).size();
}

bool IsValidUtf8(const std::string& bytes)
{
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t length = 0;
        if (ScanUtf8(bytes, pos, length) != UTF8_VALID)
            return false;
        pos += length;
    }
    return true;
}

std::string SanitizeUtf8(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size());
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t length = 0;
        switch (ScanUtf8(bytes, pos, length)) {
        case UTF8_VALID:
            out.append(bytes, pos, length);
            pos += length;
            break;
        case UTF8_INVALID:
            out += REPLACEMENT;
            pos += length;
            break;
        case UTF8_TRUNCATED: return out;
        }
    }
    return out;
}

}  // namespace cp936
