#pragma once

// The pieces both expression texts are made of, the display text of the
// list and the editors (ExpressionText.cpp) and the C text of the
// translator: decimal integers, register addresses, integer literals. All
// are written in the C locale, whatever the process's locale is.
//
// CTextWriter collects the pieces in a small buffer and hands them to the
// string in blocks: an append per piece is a library call, and a large
// program has millions of pieces. It does not know tokens or registers.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "model/Token.h"

// Decimal, as "%lld" writes it.
void AppendInt(std::string& out, long long nValue);
// "0x" and four upper-case hexadecimal digits of the low 16 bits.
void AppendHexAddress(std::string& out, unsigned nAddress);

class CTextWriter {
public:
    explicit CTextWriter(std::string& out) : m_strOut(out) {}
    ~CTextWriter() { Flush(); }
    CTextWriter(const CTextWriter&) = delete;
    CTextWriter& operator=(const CTextWriter&) = delete;

    void Put(std::string_view text)
    {
        if (text.size() > kSize - m_nUsed) {
            PutLong(text);
            return;
        }
        std::memcpy(m_aBuf + m_nUsed, text.data(), text.size());
        m_nUsed += text.size();
    }
    void Put(char c)
    {
        if (m_nUsed == kSize)
            Flush();
        m_aBuf[m_nUsed++] = c;
    }
    void PutInt(long long nValue)
    {
        // std::to_chars keeps numbers free of the C locale (a Qt process
        // sets it from the environment).
        char* p = Reserve(kIntChars);
        m_nUsed = static_cast<size_t>(std::to_chars(p, p + kIntChars, nValue).ptr - m_aBuf);
    }
    void PutHexAddress(unsigned nAddress)
    {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        char* p = Reserve(6);
        p[0] = '0';
        p[1] = 'x';
        p[2] = kDigits[(nAddress >> 12) & 0xF];
        p[3] = kDigits[(nAddress >> 8) & 0xF];
        p[4] = kDigits[(nAddress >> 4) & 0xF];
        p[5] = kDigits[nAddress & 0xF];
        m_nUsed += 6;
    }
    // An integer literal of kind TK_S16..TK_U32 as both texts show it: S16
    // and U16 in decimal, S32 and U32 with an "l". False for other kinds.
    bool PutIntegerLiteral(int32_t nKind, uint32_t nValue)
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

    // What has been written so far, in the string.
    std::string& Flushed()
    {
        Flush();
        return m_strOut;
    }
    void Flush()
    {
        m_strOut.append(m_aBuf, m_nUsed);
        m_nUsed = 0;
    }

private:
    static constexpr size_t kSize = 4096;
    // The longest decimal long long, sign included.
    static constexpr size_t kIntChars = 20;

    void PutLong(std::string_view text);
    // Room for n more bytes in the buffer.
    char* Reserve(size_t n)
    {
        if (kSize - m_nUsed < n)
            Flush();
        return m_aBuf + m_nUsed;
    }

    std::string& m_strOut;
    size_t m_nUsed = 0;
    char m_aBuf[kSize];
};
