#pragma once

#include <cstddef>
#include <string>

// The only place that talks to iconv. Inside the program all text is UTF-8;
// register description files and exported C text are CP936 (GBK).
namespace cp936 {

// Decodes CP936 bytes; an invalid or cut-off sequence becomes U+FFFD.
std::string Decode(const std::string& bytes);
// Encodes UTF-8; characters CP936 cannot hold (and invalid UTF-8) become '?'.
std::string Encode(const std::string& utf8);
// Bytes the UTF-8 text takes in CP936 (as Encode would write it).
size_t ByteWidth(const std::string& utf8);

// True when every byte sequence is well-formed UTF-8.
bool IsValidUtf8(const std::string& bytes);
// Drops an incomplete multi-byte sequence at the end of a UTF-8 text and
// replaces invalid sequences with U+FFFD.
std::string SanitizeUtf8(const std::string& bytes);

}  // namespace cp936
