// Work cut into ranges whose texts are made on worker threads and handed on in order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace DWFUtil {

// Makes the text of each range of 0..count-1 by make(range, text), into a text that starts
// empty, on up to `workers` threads, and hands the texts to take(range, text) on the calling
// thread in the order of the ranges, each once its make has returned (a range whose turn
// comes before any worker took it is made on the calling thread); take returning false
// stops the work there (the ranges still being made are finished and dropped). At most
// workers + 2 texts are made or waiting at once, their space kept from range to range. The
// threads are the process's worker pool's (worker_pool.h).
//
// A make that throws has its exception thrown here when its range's turn comes, after the
// workers have stopped. With no workers, or when no thread can be started, the calling
// thread makes each text just before its take; a thread that cannot be started leaves the
// work to those that could.
void MakeInOrder(uint64_t count, unsigned workers,
                 const std::function<void(uint64_t range, std::string& text)>& make,
                 const std::function<bool(uint64_t range, std::string& text)>& take);

}  // namespace DWFUtil
