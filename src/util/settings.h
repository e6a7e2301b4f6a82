// Settings read from the environment, for what a caller may want to tune without code:
// each is read when the part that uses it starts its work.
#pragma once

#include <cstdint>

namespace DWFUtil {

// A size given in the environment variable: decimal bytes, optionally followed by K, M,
// G or T for binary multiples ("512M", "16G"); 0 stands for no limit. fallback when the
// variable is unset or does not read as such a size.
uint64_t SizeSetting(const char* name, uint64_t fallback);

}  // namespace DWFUtil
