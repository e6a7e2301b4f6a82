// The text forms of the numbers held by typed attributes. Parsing and formatting use the
// classic decimal notation whatever the process locale.
#pragma once

#include "util/string.h"

#include <cstdint>
#include <string_view>

namespace DWFXmlObjects {

// Base-10 rules: leading white space and a sign are allowed, conversion stops at the
// first non-digit and a text without digits gives 0. False for the empty text and for
// values outside the 32-bit range.
bool ParseLong(std::string_view text, int32_t& value);

// Decimal floating-point rules: leading white space and a sign are allowed ("inf" and
// "nan" too), conversion stops at the first unusable character and a text with none
// usable gives 0.0. False for the empty text and for values that overflow or underflow.
bool ParseDouble(std::string_view text, double& value);

// The items of number lists: as above, but an item in which no number begins is refused
// too, so that a word in a list of numbers is not taken for a 0.
bool ParseLongItem(std::string_view text, int32_t& value);
bool ParseDoubleItem(std::string_view text, double& value);

DWFUtil::String FormatLong(int32_t value);
// "%.32g": enough digits for the text to reproduce the value exactly.
DWFUtil::String FormatDouble(double value);

}  // namespace DWFXmlObjects
