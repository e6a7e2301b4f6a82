// Settings read from the environment, for what a caller may want to tune without code:
// each is read when the part that uses it starts its work.
#pragma once

#include <cstdint>

namespace DWFUtil {

// A size given in the environment variable: decimal bytes, optionally followed by K, M,
// G or T for binary multiples ("512M", "16G"); 0 stands for no limit. fallback when the
// variable is unset or does not read as such a size.
uint64_t SizeSetting(const char* name, uint64_t fallback);

// The threads the component may use, from PLINTARY_THREADS: a decimal count of 1 or more,
// at most kMaxThreads (a larger count gives kMaxThreads); 0 when the variable is unset or
// reads as no such count, which keeps all work on the calling thread. The package writer
// deflates with this many workers when it is 1 or more, the package reader reads ahead
// when it is 2 or more.
constexpr const char* kThreadsVariable = "PLINTARY_THREADS";
constexpr unsigned kMaxThreads = 32;
unsigned ThreadsSetting();

}  // namespace DWFUtil
