#pragma once

// The one table of Chinese texts for the system's error codes (errno), so
// that no message a user reads carries the C library's English text or a
// bare number. A code the table does not know is shown by its name
// ("系统错误 ENOTSUP（95）"), which a search finds where a number would not.

#include <string>

// A short phrase without final punctuation, e.g. "地址已被占用".
std::string SystemErrorText(int nErrno);
