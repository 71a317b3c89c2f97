#include "model/TextWriter.h"

#include <charconv>
#include <cstring>

#include "model/Token.h"

namespace {

// The longest decimal long long, sign included.
constexpr size_t kIntChars = 20;
constexpr size_t kHexAddressChars = 6;

// std::to_chars keeps numbers free of the C locale (a Qt process sets it
// from the environment).
char* WriteInt(char* p, long long nValue)
{
    return std::to_chars(p, p + kIntChars, nValue).ptr;
}

char* WriteHexAddress(char* p, unsigned nAddress)
{
    static const char kDigits[] = "0123456789ABCDEF";
    p[0] = '0';
    p[1] = 'x';
    p[2] = kDigits[(nAddress >> 12) & 0xF];
    p[3] = kDigits[(nAddress >> 8) & 0xF];
    p[4] = kDigits[(nAddress >> 4) & 0xF];
    p[5] = kDigits[nAddress & 0xF];
    return p + kHexAddressChars;
}

}  // namespace

void AppendInt(std::string& out, long long nValue)
{
    char buf[kIntChars];
    out.append(buf, WriteInt(buf, nValue));
}

void AppendHexAddress(std::string& out, unsigned nAddress)
{
    char buf[kHexAddressChars];
    out.append(buf, WriteHexAddress(buf, nAddress));
}

void CTextWriter::Put(std::string_view text)
{
    if (text.size() > kSize - m_nUsed) {
        Flush();
        if (text.size() > kSize) {
            m_strOut.append(text);
            return;
        }
    }
    std::memcpy(m_aBuf + m_nUsed, text.data(), text.size());
    m_nUsed += text.size();
}

void CTextWriter::PutInt(long long nValue)
{
    char* p = Reserve(kIntChars);
    m_nUsed += static_cast<size_t>(WriteInt(p, nValue) - p);
}

void CTextWriter::PutHexAddress(unsigned nAddress)
{
    char* p = Reserve(kHexAddressChars);
    m_nUsed += static_cast<size_t>(WriteHexAddress(p, nAddress) - p);
}

bool CTextWriter::PutIntegerLiteral(int32_t nKind, uint32_t nValue)
{
    switch (nKind) {
    case TK_S16: PutInt(static_cast<int16_t>(nValue & 0xFFFF)); return true;
    case TK_U16: PutInt(nValue & 0xFFFF); return true;
    case TK_S32:
        PutInt(static_cast<int32_t>(nValue));
        Put('l');
        return true;
    case TK_U32:
        PutInt(nValue);
        Put('l');
        return true;
    default: return false;
    }
}
