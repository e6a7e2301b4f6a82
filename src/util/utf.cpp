/*
 * Converts between UTF-8 and UTF-16 and checks or repairs either side's input, taking ASCII on a
 * short path and leaving other characters to the platform decoder. That decoder advances the index
 * itself and reports ill-formed input as U+FFFD, so repair and validation must tell this apart
 * from a real U+FFFD in the text. An automation string is made in two passes, one that counts
 * units and one that writes them.
 */
#include "util/utf.h"

#include "util/allocation.h"

#include <cstdint>
#include <cstring>

namespace DWFUtil {
namespace {

// The length of the ASCII run at the start of the text, found eight bytes at a time.
size_t AsciiPrefix(const char* text, size_t length) {
    size_t i = 0;
    for (uint64_t word; i + 8 <= length; i += 8) {
        std::memcpy(&word, text + i, 8);
        // The mask picks the top bit of each byte, which ASCII leaves clear. The loop below then
        // finds the exact byte, and handles a tail shorter than eight.
        if (word & 0x8080808080808080ull) break;
    }
    while (i < length && static_cast<unsigned char>(text[i]) < 0x80) ++i;
    return i;
}

// Whether the bytes text[start, end) that decoded to U+FFFD were the character itself.
bool IsGenuineReplacement(const char* text, size_t start, size_t end) {
    // U+FFFD is encoded as EF BF BD. An ill-formed subpart of three bytes is the start of a
    // four-byte sequence, whose lead is F0 or higher, so length and lead byte decide.
    return end - start == 3 && static_cast<unsigned char>(text[start]) == 0xEF;
}

size_t Utf16Length(const char* text, size_t length) {
    size_t units = 0;
    size_t i = 0;
    while (i < length) {
        const size_t ascii = AsciiPrefix(text + i, length - i);
        units += ascii;
        i += ascii;
        if (i < length) units += DecodeUtf8(text, length, i) >= 0x10000 ? 2 : 1;
    }
    return units;
}

}  // namespace

void AppendUtf8AsUtf16(const char* text, size_t length, WideString& out) {
    // UTF-16 never needs more units than UTF-8 has bytes, so this is enough.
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

void AppendRepairedUtf8(const char* text, size_t length, std::string& out) {
    if (IsValidUtf8(text, length)) {
        out.append(text, length);
        return;
    }
    // The two extra bytes cover one bad byte growing into the three of U+FFFD; more damage lets
    // the string grow.
    out.reserve(out.size() + length + 2);
    size_t i = 0;
    while (i < length) {
        const size_t ascii = AsciiPrefix(text + i, length - i);
        out.append(text + i, ascii);
        i += ascii;
        if (i == length) break;
        const size_t start = i;
        const char32_t c = DecodeUtf8(text, length, i);
        if (c == Platform::kReplacementCharacter && !IsGenuineReplacement(text, start, i))
            Platform::AppendUtf8(Platform::kReplacementCharacter, out);
        else out.append(text + start, i - start);
    }
}

bool IsValidUtf8(const char* text, size_t length) {
    size_t i = AsciiPrefix(text, length);
    while (i < length) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const size_t start = i;
        const char32_t c = DecodeUtf8(text, length, i);
        if (c == Platform::kReplacementCharacter && !IsGenuineReplacement(text, start, i))
            return false;
    }
    return true;
}

bool IsValidUtf16(const WideChar* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        const WideChar unit = text[i];
        if (unit < 0xD800 || unit > 0xDFFF) continue;
        // A low surrogate met here has no high one before it, since a valid pair is skipped whole.
        if (unit >= 0xDC00 || i + 1 >= length) return false;
        if (text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
        ++i;
    }
    return true;
}

BSTR NewBstrFromUtf8(std::string_view utf8) {
    const size_t units = Utf16Length(utf8.data(), utf8.size());
    if (units > 0x7FFFFFF0u) return nullptr;
    // The null source leaves the units unfilled, so the loop below must write exactly the number
    // counted above.
    const BSTR text = SysAllocStringLen(nullptr, static_cast<UINT>(units));
    if (text == nullptr) return nullptr;
    size_t i = 0, at = 0;
    while (i < utf8.size()) {
        const char32_t c = DecodeUtf8(utf8.data(), utf8.size(), i);
        if (c < 0x10000) {
            text[at++] = static_cast<WideChar>(c);
        } else {
            // U+1F600 less 0x10000 is 0xF600, giving 0xD83D and 0xDE00.
            text[at++] = static_cast<WideChar>(0xD800 + ((c - 0x10000) >> 10));
            text[at++] = static_cast<WideChar>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return text;
}

std::string Utf8FromUtf16(const WideChar* text, size_t length) {
    return Allocating([&] {
        std::string utf8;
        AppendUtf16AsUtf8(text, length, utf8);
        return utf8;
    });
}

}  // namespace DWFUtil
