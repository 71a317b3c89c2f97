/*
 * Hashes a byte string in one OpenSSL call and returns it as hex, or an empty string on failure.
 */
#include "files/FileDigest.h"

#include <openssl/evp.h>

std::string Sha256Hex(const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int nLength = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &nLength, EVP_sha256(), nullptr) != 1)
        return std::string();
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < nLength; ++i) {
        // High nibble first: 0xA7 becomes "a7".
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 0xF];
    }
    return hex;
}
