#pragma once

// SHA-256 of bytes, as lower-case hex, through OpenSSL's libcrypto: a
// snapshot names the register file and program it was taken with by it.

#include <string>

std::string Sha256Hex(const std::string& bytes);
