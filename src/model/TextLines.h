#pragma once

// The lines of a text file as every reader of one takes them: a UTF-8 byte
// order mark at the start is passed over, lines end in LF or CRLF (texts
// that went through Windows keep their CR), the last one with or without
// its end.

#include <cstddef>
#include <string>

class CTextLines {
public:
    explicit CTextLines(const std::string& text)
        : m_text(text), m_nAt(text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0)
    {
    }

    // The next line as offsets into the text, without its end; false when
    // none is left.
    bool Next(size_t* pStart, size_t* pEnd)
    {
        if (m_nAt >= m_text.size())
            return false;
        size_t nEnd = m_text.find('\n', m_nAt);
        const size_t nNext = nEnd == std::string::npos ? m_text.size() : nEnd + 1;
        if (nEnd == std::string::npos)
            nEnd = m_text.size();
        if (nEnd > m_nAt && m_text[nEnd - 1] == '\r')
            --nEnd;
        *pStart = m_nAt;
        *pEnd = nEnd;
        m_nAt = nNext;
        return true;
    }

private:
    const std::string& m_text;
    size_t m_nAt;
};
