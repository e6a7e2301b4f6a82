#include "package/entry_chunks.h"

#include "util/dwf_error.h"
#include "util/settings.h"

#include <algorithm>
#include <new>

namespace DWFReader {

using DWF::DwfResult;

bool EntryChunks::ReadAheadWanted() { return DWFUtil::ThreadsSetting() >= 2; }

EntryChunks::EntryChunks(EntryInflater& inflater, uint64_t entrySize, bool readAhead)
    : inflater_(inflater),
      chunkSize_(
          static_cast<size_t>(std::max<uint64_t>(1, std::min<uint64_t>(entrySize, kChunkSize)))),
      ahead_(readAhead && entrySize > kChunkSize) {
    chunks_.resize(ahead_ ? kReadAheadChunks : 1);
    for (Chunk& chunk : chunks_) {
        chunk.bytes.reset(new (std::nothrow) unsigned char[chunkSize_]);
        if (!chunk.bytes) throw DWF::DwfError(DwfResult::Out_Of_Memory_Error);
    }
    if (!ahead_) return;
    try {
        group_.reset(new DWFUtil::TaskGroup(1));
        std::lock_guard<std::mutex> lock(mutex_);
        QueueFill();
    } catch (const std::bad_alloc&) {
        throw DWF::DwfError(DwfResult::Out_Of_Memory_Error);
    }
}

// A task running now queues no other once the entry counts as ended.
EntryChunks::~EntryChunks() {
    if (!group_) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ended_ = true;
    }
    group_.reset();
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

std::string_view EntryChunks::Next() { return ahead_ ? NextAhead() : NextInline(); }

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
    released_ = taken_;  // the chunk handed out last is free again
    try {
        QueueFill();
    } catch (const std::bad_alloc&) {
        throw DWF::DwfError(DwfResult::Out_Of_Memory_Error);
    }
    // Either the task of the next chunk is queued, and is run here, or it is running.
    while (produced_ <= taken_ && !ended_) {
        lock.unlock();
        const bool ranHere = group_->RunOneIfStalled();
        lock.lock();
        if (!ranHere) filled_.wait(lock, [&] { return produced_ > taken_ || ended_; });
    }
    if (produced_ > taken_) {
        const Chunk& chunk = chunks_[taken_ % chunks_.size()];
        ++taken_;
        return std::string_view(reinterpret_cast<const char*>(chunk.bytes.get()), chunk.size);
    }
    if (unexpected_) std::rethrow_exception(unexpected_);
    if (failure_ != DwfResult::Success) throw failure_;
    return std::string_view();
}

// With mutex_ held: a task for the next chunk when one is free, none is on its way and the
// entry goes on. May throw std::bad_alloc.
void EntryChunks::QueueFill() {
    if (filling_ || ended_ || produced_ - released_ >= chunks_.size()) return;
    group_->Submit([this] { FillAhead(); });
    filling_ = true;
}

// One chunk, and the task of the next queued when there is room for it.
void EntryChunks::FillAhead() {
    Chunk* chunk = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        chunk = &chunks_[produced_ % chunks_.size()];
    }
    DWF::DwfError failure;
    size_t size = 0;
    std::exception_ptr unexpected;
    try {
        size = Fill(*chunk, failure);
    } catch (...) {
        unexpected = std::current_exception();
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (size > 0) ++produced_;
        if (failure != DwfResult::Success) failure_ = failure;
        if (unexpected) unexpected_ = unexpected;
        if (size < chunkSize_ || unexpected) ended_ = true;
        filling_ = false;
        try {
            QueueFill();
        } catch (const std::bad_alloc&) {
            // The caller queues it when it asks for the next chunk.
        }
    }
    filled_.notify_all();
}

}  // namespace DWFReader
