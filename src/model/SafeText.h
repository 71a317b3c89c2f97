#pragma once

// Text from outside (register names, file names, scenario lines) made safe
// for the place it is shown in: XML 1.0 (the SVG diagram, the JUnit report),
// a terminal (every command's standard output and error), a line of text
// in either direction (names in the report and the windows). UTF-8 in and
// out.

#include <cstddef>
#include <cstdint>
#include <string>

enum SafeCharKind : uint8_t {
    SAFECHAR_PLAIN,    // any other character
    SAFECHAR_LINE,     // tab, LF, CR
    SAFECHAR_CONTROL,  // the other C0 controls, DEL and the C1 controls
    SAFECHAR_NONCHAR,  // U+FFFE, U+FFFF, U+FDD0..U+FDEF and their likes in every plane
    SAFECHAR_BIDI,     // the embeddings, overrides, isolates and marks of bidirectional text
    SAFECHAR_INVALID,  // a byte that starts no UTF-8 sequence (a surrogate's, an overlong form's)
};

// The character at p, of the n > 0 bytes left: its kind and its length in
// bytes (1 for an invalid byte). *pCode (may be null) receives the code
// point, or the byte when invalid.
size_t ReadSafeChar(const char* p, size_t n, SafeCharKind* pKind, uint32_t* pCode = nullptr);

// Characters XML 1.0 takes: the controls but tab, LF and CR become spaces,
// the non-characters and what is not UTF-8 pszReplacement. Markup is not
// escaped here.
std::string XmlSafeText(const std::string& text, const char* pszReplacement = "\xEF\xBF\xBD");

// What a terminal shows without acting on it: the controls (C0 but tab and
// LF, a CR but before LF, DEL, C1) become spaces. Bytes that are not UTF-8
// pass as they are: a file name in the system's own encoding shows as the
// user typed it, and a UTF-8 terminal reads no control in them.
std::string TerminalSafeText(const std::string& text);

// The text without its bidirectional controls (embeddings, overrides,
// isolates, marks): a sentence or a line of code that holds names from a
// file keeps its order.
std::string DropBidiControls(const std::string& text);

// A name set among text it must not reorder: without its bidirectional
// controls, and between U+2068 (first strong isolate) and U+2069 (pop
// directional isolate) when it holds right-to-left letters, so that an
// Arabic or Hebrew name stays one run. Other names come back as they are.
std::string IsolateName(const std::string& name);
// Whether IsolateName would change the name: a quick look for the lead
// bytes of those characters, for the texts made of many names.
bool NeedsIsolation(const std::string& name);
