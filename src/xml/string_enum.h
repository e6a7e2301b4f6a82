// The registry of the XML Schema data-type names ("string" = 1 to "longList" = 24) that
// typed properties carry. It is fixed: filled on first use and only read afterwards.
#pragma once

#include "util/string.h"

#include <cstdint>

namespace DWFXmlObjects {

class XmlStringEnum {
public:
    int32_t Value() const { return value_; }
    DWFUtil::String Text() const { return DWFUtil::String(text_); }

    // The entry with exactly this text; null when there is none.
    static const XmlStringEnum* Find(const DWFUtil::String& text);
    // The entry with this value; null when there is none.
    static const XmlStringEnum* FindValue(int32_t value);

private:
    XmlStringEnum(int32_t value, const char* text) : value_(value), text_(text) {}

    struct Registry;
    static const Registry& TheRegistry();

    int32_t value_;
    const char* text_;
};

}  // namespace DWFXmlObjects
