/*
 * Cuts the inflater's output into chunks, either on demand in NextInline or through a ring that
 * Work fills and NextAhead empties. Both paths use Fill, which stores a failure instead of
 * throwing it, so the bytes made before it go out first. In the ring, released_ <= taken_ <=
 * produced_ holds, and produced_ - released_ never exceeds the number of slots. The mutex guards
 * the counts and flags, while the chunk bytes are written and read outside it.
 */
#include "package/entry_chunks.h"

#include "util/dwf_error.h"
#include "util/settings.h"

#include <algorithm>
#include <new>

namespace DWFReader {

using DWF::DwfResult;

bool EntryChunks::ReadAheadWanted() { return DWFUtil::ThreadsSetting() >= 2; }

// An entry of 300 bytes gets a 300-byte buffer, and the Fill after it, returning 0, marks the end.
// An empty entry gets 1 byte, so that a Fill of 0 still counts as short.
EntryChunks::EntryChunks(EntryInflater& inflater, uint64_t entrySize, bool readAhead)
    : inflater_(inflater),
      chunkSize_(
          static_cast<size_t>(std::max<uint64_t>(1, std::min<uint64_t>(entrySize, kChunkSize)))) {
    const bool ahead = readAhead && entrySize > kChunkSize;
    chunks_.resize(ahead ? kReadAheadChunks : 1);
    for (Chunk& chunk : chunks_) {
        chunk.bytes.reset(new (std::nothrow) unsigned char[chunkSize_]);
        if (!chunk.bytes) throw DWF::DwfError(DwfResult::Out_Of_Memory_Error);
    }
    // Started last, because the worker uses the buffers at once and a throw above must not leave a
    // running thread behind.
    if (ahead) worker_ = std::thread(&EntryChunks::Work, this);
}

EntryChunks::~EntryChunks() {
    if (!worker_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex so that the worker cannot miss it between testing its condition and
        // going to sleep. A Fill in progress runs to its end before the join returns.
        stop_ = true;
    }
    freed_.notify_one();
    worker_.join();
}

// As much as fits, up to the end of the entry or its failure.
size_t EntryChunks::Fill(Chunk& chunk, DWF::DwfError& failure) {
    chunk.size = 0;
    try {
        while (chunk.size < chunkSize_) {
            const size_t n =
                inflater_.Produce(chunk.bytes.get() + chunk.size, chunkSize_ - chunk.size);
            if (n == 0) break;
            chunk.size += n;
        }
    } catch (const DWF::DwfError& error) {
        failure = error;
    } catch (const std::bad_alloc&) {
        failure = DwfResult::Out_Of_Memory_Error;
    }
    return chunk.size;
}

std::string_view EntryChunks::Next() { return worker_.joinable() ? NextAhead() : NextInline(); }

std::string_view EntryChunks::NextInline() {
    if (failure_ != DwfResult::Success) throw failure_;
    if (ended_) return std::string_view();
    Chunk& chunk = chunks_[0];
    const size_t size = Fill(chunk, failure_);
    // With bytes in hand the failure waits: if it struck after 100 bytes, this call returns those
    // 100 and the next one throws.
    if (size == 0 && failure_ != DwfResult::Success) throw failure_;
    if (size < chunkSize_ && failure_ == DwfResult::Success) ended_ = true;
    return std::string_view(reinterpret_cast<const char*>(chunk.bytes.get()), size);
}

std::string_view EntryChunks::NextAhead() {
    std::unique_lock<std::mutex> lock(mutex_);
    // The chunk handed out last is free again.
    if (released_ < taken_) {
        released_ = taken_;
        freed_.notify_one();
    }
    filled_.wait(lock, [&] { return produced_ > taken_ || ended_; });
    // Filled chunks come before ended_ and any failure, which keeps the order the same as inline.
    if (produced_ > taken_) {
        const Chunk& chunk = chunks_[taken_ % chunks_.size()];
        ++taken_;
        return std::string_view(reinterpret_cast<const char*>(chunk.bytes.get()), chunk.size);
    }
    if (unexpected_) std::rethrow_exception(unexpected_);
    if (failure_ != DwfResult::Success) throw failure_;
    return std::string_view();
}

// The worker fills a chunk whenever one is neither waiting to be taken nor in use.
void EntryChunks::Work() {
    try {
        for (;;) {
            Chunk* chunk = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                freed_.wait(lock, [&] { return stop_ || produced_ - released_ < chunks_.size(); });
                if (stop_) return;
                // The slot can be filled without the lock: the wait has shown that the caller is
                // done with it. With 4 slots, 4 produced and 1 released, slot 0 is used again.
                chunk = &chunks_[produced_ % chunks_.size()];
            }
            DWF::DwfError failure;
            const size_t size = Fill(*chunk, failure);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // An empty chunk is not counted, since the caller would take it for the end of the
                // entry.
                if (size > 0) ++produced_;
                if (failure != DwfResult::Success) failure_ = failure;
                if (size < chunkSize_) ended_ = true;
            }
            filled_.notify_one();
            if (size < chunkSize_) return;
        }
    } catch (...) {
        std::lock_guard<std::mutex> lock(mutex_);
        unexpected_ = std::current_exception();
        ended_ = true;
        filled_.notify_one();
    }
}

}  // namespace DWFReader
