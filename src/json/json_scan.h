// Byte scanning shared by the JSON reader and writer (not part of the library's interface).
#pragma once

#include "platform/unicode.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace DWFJson {
namespace Detail {

// A byte that ends a run of plain string bytes: '"', '\\', a control character (below
// 0x20) or a byte of a multi-byte UTF-8 sequence (0x80 and above).
inline bool IsStringSpecial(unsigned char c) {
    return c < 0x20 || c == '"' || c == '\\' || c >= 0x80;
}

#if defined(__SSE2__)
// Bit i set when byte i of the 16 at p is special.
inline unsigned SpecialMask16(const char* p) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // As signed bytes, 0x80..0xFF are negative: one compare finds them and the controls.
    const __m128i low = _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20));
    const __m128i quote = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'));
    const __m128i backslash = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'));
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(low, _mm_or_si128(quote, backslash))));
}
#endif

// The first special byte in [p, end), or end. Reads up to 15 bytes past end, which the
// caller guarantees to be readable.
inline const char* FindSpecialPadded(const char* p, const char* end) {
#if defined(__SSE2__)
    while (p < end) {
        const unsigned mask = SpecialMask16(p);
        if (mask != 0) {
            const char* hit = p + __builtin_ctz(mask);
            return hit < end ? hit : end;
        }
        p += 16;
    }
    return end;
#else
    while (p < end && !IsStringSpecial(static_cast<unsigned char>(*p))) ++p;
    return p;
#endif
}

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define PLINTARY_JSON_SWAR 1
// A high bit set per special byte of the 8 at p, the lowest one exact (bytes above a
// special one may be marked too).
inline uint64_t SpecialMask8(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
    const uint64_t quote = v ^ (kOnes * '"'), backslash = v ^ (kOnes * '\\');
    return (((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash) |
            ((v - kOnes * 0x20) & ~v) | v) &
           kHighs;
}
#endif

// The first special byte in [p, end), or end, reading nothing outside the range.
inline const char* FindSpecial(const char* p, const char* end) {
    const char* const begin = p;
#if defined(__SSE2__)
    while (end - p >= 16) {
        const unsigned mask = SpecialMask16(p);
        if (mask != 0) return p + __builtin_ctz(mask);
        p += 16;
    }
#endif
#if defined(PLINTARY_JSON_SWAR)
    if (end - p >= 8) {
        const uint64_t mask = SpecialMask8(p);
        if (mask != 0) return p + __builtin_ctzll(mask) / 8;
        p += 8;
    }
    if (p < end && end - begin >= 8) {
        // The last 8 bytes, overlapping those just seen, which held no special byte.
        const char* last = end - 8;
        const uint64_t mask = SpecialMask8(last);
        return mask != 0 ? last + __builtin_ctzll(mask) / 8 : end;
    }
#endif
    while (p < end && !IsStringSpecial(static_cast<unsigned char>(*p))) ++p;
    return p;
}

// The length of the well-formed UTF-8 sequence (2 to 4 bytes) that starts at s with a
// byte of 0x80 or above, or 0 when it is ill-formed. `available` bytes may be read.
// The component's one decoder says; only the U+FFFD that it answers for an ill-formed
// sequence has to be told from the character itself.
inline size_t Utf8SequenceLength(const unsigned char* s, size_t available) {
    size_t length = 0;
    const char32_t decoded =
        Platform::DecodeUtf8(reinterpret_cast<const char*>(s), available, length);
    const bool replacementItself = length == 3 && s[0] == 0xEF && s[1] == 0xBF && s[2] == 0xBD;
    return decoded != Platform::kReplacementCharacter || replacementItself ? length : 0;
}

// For an ill-formed sequence at s (Utf8SequenceLength gave 0): how many bytes one U+FFFD
// replaces, at least 1, the maximal subpart the decoder steps over.
inline size_t Utf8IllFormedLength(const unsigned char* s, size_t available) {
    size_t length = 0;
    Platform::DecodeUtf8(reinterpret_cast<const char*>(s), available, length);
    return length;
}

}  // namespace Detail
}  // namespace DWFJson
