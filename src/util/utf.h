// Exact conversions between UTF-8 and UTF-16. Malformed UTF-8 (bad lead or continuation
// bytes, overlong forms, encoded surrogates, values above U+10FFFF, truncated sequences)
// and unpaired surrogates become U+FFFD, one for each maximal ill-formed subpart.
#pragma once

#include "platform/com.h"

#include <cstddef>
#include <string>

namespace DWFUtil {

using WideChar = OLECHAR;
using WideString = std::basic_string<WideChar>;

void AppendUtf8AsUtf16(const char* text, size_t length, WideString& out);
void AppendUtf16AsUtf8(const WideChar* text, size_t length, std::string& out);
void AppendCodePointAsUtf8(char32_t codePoint, std::string& out);

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(const char* text, size_t length);
// True when every surrogate of the text is part of a pair.
bool IsValidUtf16(const WideChar* text, size_t length);

// Decodes one code point at text[i] (i < length), advancing i; ill-formed input yields
// U+FFFD and skips the maximal ill-formed subpart.
char32_t DecodeUtf8(const char* text, size_t length, size_t& i);
char32_t DecodeUtf16(const WideChar* text, size_t length, size_t& i);

}  // namespace DWFUtil
