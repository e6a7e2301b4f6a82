// Exact conversions between UTF-8 and UTF-16. Ill-formed UTF-8 becomes U+FFFD, one for each
// maximal ill-formed subpart, and so does an unpaired surrogate (the decoder and its rules
// are in platform/unicode.h).
#pragma once

#include "platform/com.h"
#include "platform/unicode.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace DWFUtil {

using WideChar = OLECHAR;
using WideString = std::basic_string<WideChar>;

void AppendUtf8AsUtf16(const char* text, size_t length, WideString& out);
void AppendUtf16AsUtf8(const WideChar* text, size_t length, std::string& out);
// Appends the text with each maximal ill-formed subpart replaced by U+FFFD.
void AppendRepairedUtf8(const char* text, size_t length, std::string& out);
inline void AppendCodePointAsUtf8(char32_t codePoint, std::string& out) {
    Platform::AppendUtf8(codePoint, out);
}

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(const char* text, size_t length);
// True when every surrogate of the text is part of a pair.
bool IsValidUtf16(const WideChar* text, size_t length);

// Decodes one code point at text[i] (i < length), advancing i; ill-formed input yields
// U+FFFD and skips the maximal ill-formed subpart.
inline char32_t DecodeUtf8(const char* text, size_t length, size_t& i) {
    return Platform::DecodeUtf8(text, length, i);
}
inline char32_t DecodeUtf16(const WideChar* text, size_t length, size_t& i) {
    return Platform::DecodeUtf16(text, length, i);
}

// The conversions of the automation boundary. NewBstrFromUtf8 gives a new automation
// string owned by the caller, or null when it could not be allocated; Utf8FromUtf16
// throws Out_Of_Memory_Error when memory runs out.
BSTR NewBstrFromUtf8(std::string_view utf8);
std::string Utf8FromUtf16(const WideChar* text, size_t length);

}  // namespace DWFUtil
