/*
 * Decodes UTF-8 one character at a time, sorts each into a kind, and copies, replaces or drops it
 * by that kind for the place the text goes to. ReadSafeChar is the one decoder, and the loops that
 * rebuild a text advance by the length it returns, which is at least 1, so they end on any bytes.
 * IsolateName scans a name first and rebuilds it only when the scan finds something to change;
 * NeedsIsolation puts a cheaper byte test before that.
 */
#include "model/SafeText.h"

namespace {

bool IsBidiControl(uint32_t cp)
{
    return (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0x200E || cp == 0x200F ||
           cp == 0x061C;
}

// The blocks of the scripts written right to left: Hebrew to Arabic
// Extended-A, their presentation forms, and those of the other planes.
bool IsRightToLeft(uint32_t cp)
{
    return (cp >= 0x0590 && cp <= 0x08FF) || (cp >= 0xFB1D && cp <= 0xFDFF) ||
           (cp >= 0xFE70 && cp <= 0xFEFF) || (cp >= 0x10800 && cp <= 0x10FFF) ||
           (cp >= 0x1E800 && cp <= 0x1EFFF);
}

const char kIsolateStart[] = "\xE2\x81\xA8";  // U+2068
const char kIsolateEnd[] = "\xE2\x81\xA9";    // U+2069

}  // namespace

size_t ReadSafeChar(const char* p, size_t n, SafeCharKind* pKind, uint32_t* pCode)
{
    const unsigned char c = static_cast<unsigned char>(p[0]);
    uint32_t cp = c;
    size_t nLength = 1;
    SafeCharKind kind = SAFECHAR_PLAIN;
    if (c < 0x80) {
        if (c == '\t' || c == '\n' || c == '\r')
            kind = SAFECHAR_LINE;
        else if (c < 0x20 || c == 0x7F)
            kind = SAFECHAR_CONTROL;
    } else {
        // C0 and C1 could only start overlong forms and F5 up only values past U+10FFFF, so they
        // fall to the last branch with the stray continuation bytes.
        if (c >= 0xC2 && c <= 0xDF) {
            nLength = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            nLength = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            nLength = 4;
            cp = c & 0x07;
        } else {
            nLength = 0;
        }
        for (size_t i = 1; i < nLength; ++i) {
            // A sequence cut off by the end reads as 0, which fails the continuation test, so
            // nothing past n is read.
            const unsigned char d = i < n ? static_cast<unsigned char>(p[i]) : 0;
            if ((d & 0xC0) != 0x80) {
                nLength = 0;
                break;
            }
            // Six bits per byte: E2 81 A8 gives 2, then 0x81, then 0x2068.
            cp = (cp << 6) | (d & 0x3Fu);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if (nLength == 0 || (nLength == 3 && cp < 0x800) || (nLength == 4 && cp < 0x10000) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
            // Only the lead byte is given up, so the caller resumes at the next one: in E2 41 the
            // 'A' survives.
            nLength = 1;
            cp = c;
            kind = SAFECHAR_INVALID;
        } else if (cp <= 0x9F) {
            kind = SAFECHAR_CONTROL;
        } else if ((cp & 0xFFFE) == 0xFFFE || (cp >= 0xFDD0 && cp <= 0xFDEF)) {
            // The mask ignores the lowest bit and the plane, so U+1FFFF matches as U+FFFE does.
            kind = SAFECHAR_NONCHAR;
        } else if (IsBidiControl(cp)) {
            kind = SAFECHAR_BIDI;
        }
    }
    *pKind = kind;
    if (pCode)
        *pCode = cp;
    return nLength;
}

std::string XmlSafeText(const std::string& text, const char* pszReplacement)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        SafeCharKind kind;
        const size_t n = ReadSafeChar(text.data() + i, text.size() - i, &kind);
        switch (kind) {
        case SAFECHAR_CONTROL: out += ' '; break;
        case SAFECHAR_NONCHAR:
        case SAFECHAR_INVALID: out += pszReplacement; break;
        // Bidirectional controls come this way too and stay in the text.
        default: out.append(text, i, n);
        }
        i += n;
    }
    return out;
}

std::string TerminalSafeText(const std::string& text)
{
    // Plain ASCII lines, a CSV of numbers above all, go through as they are.
    size_t nPlain = 0;
    while (nPlain < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[nPlain]);
        if ((c < 0x20 && c != '\n' && c != '\t') || c >= 0x7F)
            break;
        ++nPlain;
    }
    if (nPlain == text.size())
        return text;
    std::string out;
    out.reserve(text.size());
    out.append(text, 0, nPlain);
    for (size_t i = nPlain; i < text.size();) {
        SafeCharKind kind;
        const size_t n = ReadSafeChar(text.data() + i, text.size() - i, &kind);
        // A CR is kept only with an LF right after it; one that ends the text counts as alone, so
        // "a\r" becomes "a ".
        if (kind == SAFECHAR_CONTROL || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            out += ' ';
        else
            out.append(text, i, n);
        i += n;
    }
    return out;
}

std::string DropBidiControls(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        SafeCharKind kind;
        const size_t n = ReadSafeChar(text.data() + i, text.size() - i, &kind);
        if (kind != SAFECHAR_BIDI)
            out.append(text, i, n);
        i += n;
    }
    return out;
}

bool NeedsIsolation(const std::string& name)
{
    // Right-to-left letters and U+061C lead with D6..E0, the controls with
    // E2, the presentation forms with EF, the other planes' with F0.
    bool bMaybe = false;
    for (const char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        bMaybe = bMaybe || (u >= 0xD6 && u <= 0xE0) || u == 0xE2 || u == 0xEF || u == 0xF0;
    }
    // The lead bytes also match harmless characters, so the comparison decides. A name already
    // isolated as IsolateName does it comes back equal and needs nothing.
    return bMaybe && IsolateName(name) != name;
}

std::string IsolateName(const std::string& name)
{
    bool bControls = false, bRightToLeft = false;
    for (size_t i = 0; i < name.size();) {
        SafeCharKind kind;
        uint32_t cp = 0;
        i += ReadSafeChar(name.data() + i, name.size() - i, &kind, &cp);
        bControls = bControls || kind == SAFECHAR_BIDI;
        // U+061C and U+FDD0..U+FDEF lie inside the right-to-left ranges; the test for a plain
        // character keeps them from counting as letters.
        bRightToLeft = bRightToLeft || (kind == SAFECHAR_PLAIN && IsRightToLeft(cp));
    }
    if (!bControls && !bRightToLeft)
        return name;
    // The name's own controls go first, since a U+2069 inside it would close the new isolate
    // early.
    const std::string bare = DropBidiControls(name);
    return bRightToLeft ? kIsolateStart + bare + kIsolateEnd : bare;
}
