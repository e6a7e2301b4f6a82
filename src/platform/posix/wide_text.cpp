/*
 * Converts between UTF-16 and UTF-8 one code point at a time; each decoding call advances the
 * index by at least one unit, which ends the loops.
 */
#include "platform/posix/wide_text.h"

#include "platform/unicode.h"

namespace Platform {

std::string NarrowText(LPCOLESTR text) {
    std::string out;
    // A null text gives an empty string.
    if (text == nullptr) return out;
    const size_t length = std::char_traits<OLECHAR>::length(text);
    size_t i = 0;
    while (i < length) AppendUtf8(DecodeUtf16(text, length, i), out);
    return out;
}

std::u16string WideText(const std::string& text) {
    std::u16string out;
    size_t i = 0;
    while (i < text.size()) AppendUtf16(DecodeUtf8(text.data(), text.size(), i), out);
    return out;
}

}  // namespace Platform
