/*
 * Encoders for the parts of the page. The four free functions keep no state and return a new
 * string; the two that call zlib or OpenSSL throw when the library fails. ScriptSafeSink instead
 * streams to another sink and reports failure by its return value. Sha256Base64 ends in Base64,
 * and the output of DeflateRaw needs the same step before it can stand in a page.
 */
#include "view/page_blocks.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <new>
#include <stdexcept>

namespace DWFView {

std::string Base64(const void* data, size_t size) {
    static const char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const uint32_t group = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) out += kDigits[(group >> shift) & 63];
    }
    // One or two leftover bytes are filled up with zero bits, and "=" completes the four
    // characters: the single byte 0x4D gives digits 19 and 16, hence "TQ==".
    if (i < size) {
        const bool two = i + 1 < size;
        const uint32_t group = bytes[i] << 16 | (two ? bytes[i + 1] << 8 : 0);
        out += kDigits[(group >> 18) & 63];
        out += kDigits[(group >> 12) & 63];
        out += two ? kDigits[(group >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string DeflateRaw(std::string_view bytes) {
    z_stream stream{};
    // The negative window size asks zlib for a raw stream, without the zlib header and checksum.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        throw std::bad_alloc();
    // deflateBound covers the worst case, so one call with Z_FINISH can complete the stream.
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("deflate failed");
    return out;
}

std::string Sha256Base64(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available");
    return Base64(digest, length);
}

std::string HtmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

int ScriptSafeSink::Write(const char* data, size_t size) {
    size_t start = 0;
    for (size_t i = 0; i < size; ++i) {
        // Text between two "<" goes out in one piece, so "a<b" becomes three writes; the first
        // nonzero result ends the call.
        if (data[i] != '<') continue;
        if (const int error = out_.Write(data + start, i - start)) return error;
        if (const int error = out_.Write("\\u003c", 6)) return error;
        start = i + 1;
    }
    return out_.Write(data + start, size - start);
}

}  // namespace DWFView
