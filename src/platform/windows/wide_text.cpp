/*
 * Converts between UTF-8 and wide text by decoding and re-encoding each code point; characters
 * above U+FFFF become surrogate pairs in wide text.
 */
#include "platform/windows/wide_text.h"

#include "platform/unicode.h"

namespace Platform {

std::wstring WideFromUtf8(const std::string& text) {
    std::wstring wide;
    size_t i = 0;
    while (i < text.size()) AppendUtf16(DecodeUtf8(text.data(), text.size(), i), wide);
    return wide;
}

std::string Utf8FromWide(const std::wstring& text) {
    std::string narrow;
    size_t i = 0;
    while (i < text.size()) AppendUtf8(DecodeUtf16(text.data(), text.size(), i), narrow);
    return narrow;
}

}  // namespace Platform
