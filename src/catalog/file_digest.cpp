/*
 * Hashes a file piece by piece with OpenSSL and sets its first bytes aside on the way, so that one
 * pass gives digest, size and header. DigestFile and Sha256Hex share NewContext, which hands out a
 * context ready for data, and Finish, which ends it and writes the digest as hexadecimal text.
 */
#include "catalog/file_digest.h"

#include <openssl/evp.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace DWFCatalog {

namespace {

constexpr size_t kBuffer = 1 << 16;
constexpr size_t kHeaderLength = 12;  // "(DWF V06.00)"

struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_MD_CTX, ContextFree>;

Context NewContext() {
    Context context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available");
    return context;
}

std::string Hex(const unsigned char* bytes, unsigned length) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (unsigned i = 0; i < length; ++i) {
        // The high four bits come first: 0xA7 becomes "a7".
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

std::string Finish(EVP_MD_CTX* context) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    if (EVP_DigestFinal_ex(context, digest, &length) != 1)
        throw std::runtime_error("SHA-256 failed");
    return Hex(digest, length);
}

bool IsHeader(const std::string& bytes) {
    const char* pattern = "(DWF V##.##)";
    // The length is checked first, so that a file shorter than the header is never indexed past
    // its end.
    if (bytes.size() != kHeaderLength) return false;
    for (size_t i = 0; i < kHeaderLength; ++i) {
        const bool digit = bytes[i] >= '0' && bytes[i] <= '9';
        if (pattern[i] == '#' ? !digit : bytes[i] != pattern[i]) return false;
    }
    return true;
}

}  // namespace

FileDigest DigestFile(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         std::fclose);
    if (!file) throw std::runtime_error(path + ": " + std::strerror(errno));
    const Context context = NewContext();
    std::vector<unsigned char> buffer(kBuffer);
    FileDigest digest;
    std::string front;
    for (size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0;) {
        // A read may bring fewer than 12 bytes: after one of 5, the next adds at most 7.
        if (front.size() < kHeaderLength)
            front.append(reinterpret_cast<const char*>(buffer.data()),
                         std::min(n, kHeaderLength - front.size()));
        EVP_DigestUpdate(context.get(), buffer.data(), n);
        // Counts the bytes hashed, so the size belongs to the digest even if the file changes
        // after it was listed.
        digest.size += n;
    }
    // fread answers 0 at the end of the file and on an error alike; only ferror tells a digest of
    // the whole file from one cut short.
    if (std::ferror(file.get())) throw std::runtime_error(path + ": " + std::strerror(errno));
    digest.sha256 = Finish(context.get());
    if (IsHeader(front)) digest.header = front;
    return digest;
}

std::string Sha256Hex(const void* data, size_t size) {
    const Context context = NewContext();
    EVP_DigestUpdate(context.get(), data, size);
    return Finish(context.get());
}

}  // namespace DWFCatalog
