#include "util/utf.h"

#include <cstdint>
#include <cstring>

namespace DWFUtil {

void AppendUtf8AsUtf16(const char* text, size_t length, WideString& out) {
    out.reserve(out.size() + length);
    size_t i = 0;
    while (i < length) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            out.push_back(byte);
            ++i;
        } else {
            Platform::AppendUtf16(DecodeUtf8(text, length, i), out);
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
        if (cp == Platform::kReplacementCharacter && !(i - start == 3 && static_cast<unsigned char>(text[start]) == 0xEF))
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
