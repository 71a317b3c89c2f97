#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CRegisterTable;

// How the texts of a register file are read.
enum RegisterEncoding {
    REG_ENCODING_GUESS,  // from a byte order mark, else from the bytes
    REG_ENCODING_GBK,
    REG_ENCODING_UTF8,
    REG_ENCODING_UTF16,  // only from a byte order mark
};

// What reading a register file gave.
struct RegisterFileRead {
    bool bOpened = true;  // false: the file could not be read, strReason says why
    std::string strReason;
    int nValues = 0;                                // non-empty values read, skipped ones included
    RegisterEncoding nEncoding = REG_ENCODING_GBK;  // the reading used
    std::vector<std::string> listWarnings;          // for the user, in Chinese
};

// Clears the table, then fills it from section REGLIST of the file's bytes.
RegisterFileRead ReadRegisterBytes(const std::string& bytes, CRegisterTable& table,
                                   RegisterEncoding nEncoding = REG_ENCODING_GUESS);
// The same from a file; one that cannot be read leaves the table empty.
RegisterFileRead ReadRegisterFile(const std::string& path, CRegisterTable& table,
                                  RegisterEncoding nEncoding = REG_ENCODING_GUESS);

// Splits at every non-overlapping match of sep (non-empty); m matches give
// m + 1 fields, none trimmed or dropped.
std::vector<std::string> SplitFields(const std::string& text, const std::string& sep);

// "%x" / atoi style reading, as the description file's fields are read.
// ReadHexField returns false when the text holds no hexadecimal digit.
bool ReadHexField(const std::string& text, uint32_t& value);
int32_t ReadDecimalField(const std::string& text);
