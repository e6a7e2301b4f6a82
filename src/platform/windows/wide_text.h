// UTF-8 and the system's UTF-16 wide text. Ill-formed input (unpaired surrogates, bad
// UTF-8) becomes U+FFFD as platform/unicode.h decodes it, as on the other systems.
#pragma once

#include <string>

namespace Platform {

static_assert(sizeof(wchar_t) == 2, "wide text must be UTF-16 code units");

std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);

}  // namespace Platform
