/*
 * Writes single numbers through a short-lived CTextWriter, whose destructor flushes them into the
 * string, and takes the pieces that overflow its buffer.
 */
#include "model/TextWriter.h"

void AppendInt(std::string& out, long long nValue)
{
    CTextWriter w(out);
    w.PutInt(nValue);
}

void AppendHexAddress(std::string& out, unsigned nAddress)
{
    CTextWriter w(out);
    w.PutHexAddress(nAddress);
}

void CTextWriter::PutLong(std::string_view text)
{
    // Earlier pieces go out first, which keeps the order.
    Flush();
    if (text.size() > kSize) {
        m_strOut.append(text);
        return;
    }
    std::memcpy(m_aBuf, text.data(), text.size());
    m_nUsed = text.size();
}
