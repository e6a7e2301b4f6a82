// What the catalogue keys a package file by: the SHA-256 of its bytes (OpenSSL's libcrypto),
// read once through a fixed buffer, with the package header at its front while the bytes
// go by.
#pragma once

#include <cstdint>
#include <string>

namespace DWFCatalog {

struct FileDigest {
    std::string sha256;  // 64 lower-case hexadecimal digits
    std::string header;  // "(DWF V06.00)", or empty when the file begins otherwise
    uint64_t size = 0;
};

// Throws std::runtime_error "PATH: REASON" when the file cannot be read.
FileDigest DigestFile(const std::string& path);

// The digest of bytes in memory, for the tests.
std::string Sha256Hex(const void* data, size_t size);

}  // namespace DWFCatalog
