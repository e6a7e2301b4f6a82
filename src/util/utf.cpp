#include "util/utf.h"

#include <cstdint>
#include <cstring>

namespace DWFUtil {
namespace {

const char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

void AppendUtf16(char32_t cp, WideString& out) {
    if (cp < 0x10000) {
        out.push_back(static_cast<WideChar>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<WideChar>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<WideChar>(0xDC00 + (cp & 0x3FF)));
    }
}

}  // namespace

char32_t DecodeUtf8(const char* text, size_t length, size_t& i) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    const unsigned char lead = s[i++];
    if (lead < 0x80) return lead;

    size_t extra;
    char32_t cp;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        cp = lead & 0x07;
        if (lead == 0xF0) low = 0x90;   // no overlong forms
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return kReplacement;
    }

    for (size_t k = 0; k < extra; ++k) {
        if (i >= length) return kReplacement;
        const unsigned char byte = s[i];
        const bool ok = k == 0 ? (byte >= low && byte <= high) : IsContinuation(byte);
        if (!ok) return kReplacement;  // the offending byte starts the next sequence
        cp = (cp << 6) | (byte & 0x3F);
        ++i;
    }
    return cp;
}

char32_t DecodeUtf16(const WideChar* text, size_t length, size_t& i) {
    const char32_t unit = text[i++];
    if (unit < 0xD800 || unit > 0xDFFF) return unit;
    if (unit >= 0xDC00) return kReplacement;
    if (i >= length) return kReplacement;
    const char32_t next = text[i];
    if (next < 0xDC00 || next > 0xDFFF) return kReplacement;
    ++i;
    return 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
}

void AppendCodePointAsUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

void AppendUtf8AsUtf16(const char* text, size_t length, WideString& out) {
    out.reserve(out.size() + length);
    size_t i = 0;
    while (i < length) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            out.push_back(byte);
            ++i;
        } else {
            AppendUtf16(DecodeUtf8(text, length, i), out);
        }
    }
}

void AppendUtf16AsUtf8(const WideChar* text, size_t length, std::string& out) {
    out.reserve(out.size() + length);
    size_t i = 0;
    while (i < length) {
        if (text[i] < 0x80) {
            out.push_back(static_cast<char>(text[i]));
            ++i;
        } else {
            AppendCodePointAsUtf8(DecodeUtf16(text, length, i), out);
        }
    }
}

bool IsValidUtf8(const char* text, size_t length) {
    size_t i = 0;
    // Most text is ASCII: skip it eight bytes at a time.
    for (uint64_t word; i + 8 <= length; i += 8) {
        std::memcpy(&word, text + i, 8);
        if (word & 0x8080808080808080ull) break;
    }
    while (i < length) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const size_t start = i;
        const char32_t cp = DecodeUtf8(text, length, i);
        // A genuine U+FFFD is the three bytes EF BF BD; anything else decoding to it is not.
        if (cp == kReplacement && !(i - start == 3 && static_cast<unsigned char>(text[start]) == 0xEF))
            return false;
    }
    return true;
}

bool IsValidUtf16(const WideChar* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        const WideChar unit = text[i];
        if (unit < 0xD800 || unit > 0xDFFF) continue;
        if (unit >= 0xDC00 || i + 1 >= length) return false;
        if (text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
        ++i;
    }
    return true;
}

}  // namespace DWFUtil
