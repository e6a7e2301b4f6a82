// Conversions between the UTF-16 of COM texts and the UTF-8 the registry store keeps.
// Ill-formed input (unpaired surrogates, bad UTF-8) becomes U+FFFD as platform/unicode.h
// decodes it.
#pragma once

#include <plintary/com.h>

#include <string>

namespace Platform {

std::string NarrowText(LPCOLESTR text);
std::u16string WideText(const std::string& text);

}  // namespace Platform
