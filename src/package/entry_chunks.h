// An entry's uncompressed bytes in chunks of up to kChunkSize, in order: inflated on the
// calling thread when it asks for the next chunk, or, with read-ahead, by tasks on the
// process's worker pool that keep up to kReadAheadChunks chunks ready in a ring while the
// caller works on the one it holds. Either way the chunks and the failure that ends them
// are the same.
//
// Each task fills one chunk, and the next is queued only once it is done, so the inflater
// is used by one thread at a time; a caller that finds the next chunk's task still queued
// (every worker busy elsewhere) runs it itself. The tasks use nothing but the inflater,
// and through it the entry's source; while the chunks exist the caller leaves both alone.
// Destroying the chunks drops a queued task and waits for one that is running.
#pragma once

#include "package/entry_inflater.h"
#include "util/dwf_error.h"
#include "util/dwf_result.h"
#include "util/worker_pool.h"

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace DWFReader {

class EntryChunks {
public:
    static constexpr size_t kChunkSize = size_t(1) << 20;
    static constexpr size_t kReadAheadChunks = 4;

    // Read-ahead as the environment asks: PLINTARY_THREADS set to 2 or more.
    static bool ReadAheadWanted();

    // Out_Of_Memory_Error when the buffers cannot be had. Read-ahead is not worth a thread
    // for an entry of one chunk, which is read on the calling thread.
    EntryChunks(EntryInflater& inflater, uint64_t entrySize, bool readAhead);
    ~EntryChunks();
    EntryChunks(const EntryChunks&) = delete;
    EntryChunks& operator=(const EntryChunks&) = delete;

    // The next chunk, valid until the next call; empty at the end of the entry. When the
    // entry fails, its code is thrown once the bytes inflated before the failure have
    // been handed out.
    std::string_view Next();

private:
    struct Chunk {
        std::unique_ptr<unsigned char[]> bytes;
        size_t size = 0;
    };

    size_t Fill(Chunk& chunk, DWF::DwfError& failure);
    std::string_view NextInline();
    std::string_view NextAhead();
    void QueueFill();
    void FillAhead();

    EntryInflater& inflater_;
    size_t chunkSize_;
    std::vector<Chunk> chunks_;
    DWF::DwfError failure_;  // after the chunks filled so far
    bool ended_ = false;

    // Read-ahead. Counts run over the whole entry; chunk n lies in chunks_[n % size].
    bool ahead_ = false;
    std::mutex mutex_;
    std::condition_variable filled_;
    size_t produced_ = 0;   // chunks the tasks have filled
    size_t taken_ = 0;      // chunks handed to the caller
    size_t released_ = 0;   // chunks the caller is done with: all taken but the last
    bool filling_ = false;  // a task is queued or running
    std::exception_ptr unexpected_;
    // Last, so that its task is over before anything it uses goes.
    std::unique_ptr<DWFUtil::TaskGroup> group_;
};

}  // namespace DWFReader
