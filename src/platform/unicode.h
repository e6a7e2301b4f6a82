// The component's one UTF-8 decoder, with the UTF-16 decoder and the encodings of a code
// point, for every layer from this one up: the COM layer's wide text, the Windows wide
// text and, through util/utf.h, the strings.
//
// Ill-formed UTF-8 decodes as U+FFFD once for each maximal subpart: at a byte where no
// well-formed sequence can be completed, the longest run that begins some well-formed
// sequence (a lead byte and the continuation bytes allowed after it) is replaced, or that
// one byte when it begins none. So "\xE2\x82" is one U+FFFD, "\xE0\x80" (overlong) two,
// "\xED\xA0\x80" (a surrogate) three, and the byte that breaks a sequence starts the
// next one. An unpaired surrogate in UTF-16 decodes as U+FFFD.
#pragma once

#include <cstddef>
#include <string>

namespace Platform {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the code point at text[i] (i < length) and advances i past it, or past the
// maximal subpart that replaces it.
inline char32_t DecodeUtf8(const char* text, size_t length, size_t& i) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const unsigned char lead = bytes[i++];
    if (lead < 0x80) return lead;

    size_t continuations;
    char32_t codePoint;
    unsigned char low = 0x80, high = 0xBF;  // the range allowed for the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuations = 1;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuations = 2;
        codePoint = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // overlong below
        if (lead == 0xED) high = 0x9F;  // surrogates above
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuations = 3;
        codePoint = lead & 0x07;
        if (lead == 0xF0) low = 0x90;   // overlong below
        if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF above
    } else {
        return kReplacementCharacter;
    }
    for (size_t k = 0; k < continuations; ++k, low = 0x80, high = 0xBF) {
        if (i >= length) return kReplacementCharacter;
        const unsigned char byte = bytes[i];
        if (byte < low || byte > high) return kReplacementCharacter;
        codePoint = (codePoint << 6) | (byte & 0x3F);
        ++i;
    }
    return codePoint;
}

// Decodes the code point at text[i] (i < length) of 16-bit units and advances i past it.
template <class Unit>
char32_t DecodeUtf16(const Unit* text, size_t length, size_t& i) {
    const char32_t unit = static_cast<char16_t>(text[i++]);
    if (unit < 0xD800 || unit > 0xDFFF) return unit;
    if (unit >= 0xDC00 || i >= length) return kReplacementCharacter;
    const char32_t next = static_cast<char16_t>(text[i]);
    if (next < 0xDC00 || next > 0xDFFF) return kReplacementCharacter;
    ++i;
    return 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
}

// The encodings of a code point (at most U+10FFFF, not a surrogate).
inline void AppendUtf8(char32_t codePoint, std::string& out) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
        return;
    }
    char bytes[4];
    size_t n;
    if (codePoint < 0x800) {
        bytes[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        n = 2;
    } else if (codePoint < 0x10000) {
        bytes[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        n = 3;
    } else {
        bytes[0] = static_cast<char>(0xF0 | (codePoint >> 18));
        n = 4;
    }
    for (size_t k = 1; k < n; ++k)
        bytes[k] = static_cast<char>(0x80 | ((codePoint >> (6 * (n - 1 - k))) & 0x3F));
    out.append(bytes, n);
}

template <class Unit>
void AppendUtf16(char32_t codePoint, std::basic_string<Unit>& out) {
    if (codePoint < 0x10000) {
        out.push_back(static_cast<Unit>(codePoint));
    } else {
        out.push_back(static_cast<Unit>(0xD800 + ((codePoint - 0x10000) >> 10)));
        out.push_back(static_cast<Unit>(0xDC00 + ((codePoint - 0x10000) & 0x3FF)));
    }
}

}  // namespace Platform
