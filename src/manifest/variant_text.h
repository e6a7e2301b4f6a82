// The text a property takes from an automation value.
#pragma once

#include "platform/com.h"
#include "util/string.h"

#include <cstdint>

namespace DWFManifest {

struct VariantText {
    bool hasValue = false;
    DWFUtil::String value;
    // The XML Schema type name; null when the property keeps the default type.
    const char* type = nullptr;
};

// Numbers in decimal (floating point with "%.32g"), texts as they are (empty for a null
// pointer), booleans as "true"/"false", file times as calendar time; other kinds of value
// give neither value nor type.
VariantText DescribeVariant(const VARIANT& variant);

// 100-ns ticks since 1601-01-01 as "YYYY-MM-DDThh:mm:ss", taken as they are: no time zone.
DWFUtil::String FormatFileTime(uint64_t ticks);

}  // namespace DWFManifest
