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
// at most kMaxThreads (a larger count gives kMaxThreads); 0 when the variable reads as no
// such count, which keeps all work on the calling thread. Unset, the calling thread's
// default (ThreadsDefault below), which is 0 unless a host asked for more. The package
// writer deflates with this many workers when it is 1 or more, the package reader reads
// ahead and the EDM document's items, and the long lists of the EDM tree's JSON, are
// written on this many workers when it is 2 or more.
constexpr const char* kThreadsVariable = "PLINTARY_THREADS";
constexpr unsigned kMaxThreads = 32;
unsigned ThreadsSetting();

// The cores this process may run on: the count of its CPU affinity mask where the system
// has one, the hardware's threads elsewhere; at least 1.
unsigned AvailableCores();

// What a host that runs the component for itself (the command line, the C entry) uses
// when PLINTARY_THREADS is unset: every available core, at most kMostHostThreads, since
// more workers gain little on a deflate of 1 MiB blocks and each costs memory. With one
// core that is one worker beside the calling thread.
constexpr unsigned kMostHostThreads = 16;
unsigned HostThreads();

// While it lives, ThreadsSetting answers count on the calling thread when PLINTARY_THREADS
// is unset: a host's runs take its default without changing the environment, which
// other threads of the process read, and the COM component's own default stays 0.
class ThreadsDefault {
public:
    explicit ThreadsDefault(unsigned count);
    ~ThreadsDefault();
    ThreadsDefault(const ThreadsDefault&) = delete;
    ThreadsDefault& operator=(const ThreadsDefault&) = delete;

private:
    unsigned previous_;
};

}  // namespace DWFUtil
