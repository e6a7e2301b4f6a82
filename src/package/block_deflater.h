// An entry's deflate in blocks that can be compressed side by side. The entry's bytes are
// cut into blocks of kBlockSize; each is compressed on a deflate stream of its own with the
// format's settings (raw deflate, window bits -15, memory level 8, default level and
// strategy), primed with the 32 KiB of input before it as dictionary and ended on a byte
// boundary with a sync flush; the last block finishes the stream. Put one after another
// the blocks' outputs are one deflate stream, and its bytes depend on the entry's content
// alone, never on the number of workers or on timing. An entry of no more than one block
// is the very stream that one deflate of the whole entry gives.
//
// With one worker every block is compressed on the calling thread. With more, the blocks
// are tasks of a group on the process's worker pool, on up to that many of its threads at
// once; a calling thread that waits for the oldest block while no worker has begun it
// (every one busy elsewhere) compresses it itself. The tasks touch nothing but the blocks'
// bytes and the deflate streams they take, one each, from the deflater's spares. An entry
// of one block is compressed on the calling thread whatever the workers. The compressed
// bytes reach the sink on the calling thread, in order.
//
// Memory is bounded whatever the entry's size: at most SlotCount(workers) blocks are in
// flight (being filled, compressed, or waiting to be written), each holding 32 KiB +
// kBlockSize of input and deflate's bound on their output, about 2.2 MiB together, and
// each thread compressing at once has one deflate stream of about 270 KiB. For 16 workers:
// 20 blocks and 17 streams, under 50 MiB.
#pragma once

#include "util/dwf_result.h"
#include "util/worker_pool.h"

#include <zlib.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace DWFWriter {

// Where the compressed bytes go, in order, on the thread that calls the deflater. The
// bytes are the deflater's until the call returns: the sink may change them in place.
class DeflatedSink {
public:
    virtual DWF::DwfResult::Enum WriteDeflated(unsigned char* bytes, size_t count) = 0;

protected:
    ~DeflatedSink() = default;
};

// The memory functions of the deflate streams; none given means zlib's own.
struct DeflateMemory {
    alloc_func alloc = nullptr;
    free_func free = nullptr;
    void* opaque = nullptr;
};

class BlockDeflater {
public:
    using Result = DWF::DwfResult::Enum;
    static constexpr size_t kBlockSize = size_t(1) << 20;
    static constexpr size_t kDictionarySize = size_t(1) << 15;
    // Blocks in flight beyond one per worker, so that workers that finish ahead of the
    // oldest block find more to do.
    static constexpr size_t kSpareBlocks = 4;

    // workers of 1 or more. May throw std::bad_alloc.
    BlockDeflater(unsigned workers, DeflatedSink& sink,
                  const DeflateMemory& memory = DeflateMemory());
    // Drops the blocks not yet begun and waits for those being compressed; blocks not yet
    // written are dropped.
    ~BlockDeflater();
    BlockDeflater(const BlockDeflater&) = delete;
    BlockDeflater& operator=(const BlockDeflater&) = delete;

    // The results: Success; Out_Of_Memory_Error when a block's memory cannot be had;
    // ZipLib_Error when deflate fails, on a worker or here; or what the sink returned.
    // After a failure every call returns it again.
    Result Write(const unsigned char* bytes, size_t length);
    // Compresses the last block and writes everything still in flight.
    Result Finish();
    // The CRC-32 of the bytes written, once Finish has succeeded.
    uint32_t Crc() const { return crc_; }

    // Blocks in flight at most for the number of workers.
    static size_t SlotCount(unsigned workers);

private:
    struct Block {
        std::unique_ptr<unsigned char[]> input;  // dictionary, then the block's bytes
        std::unique_ptr<unsigned char[]> output;
        size_t size = 0;  // bytes after the dictionary
        bool primed = false;
        bool last = false;
        size_t deflated = 0;
        uint32_t crc = 0;
        Result result = DWF::DwfResult::Success;
        bool done = false;  // guarded by mutex_ while the block is with the workers
    };
    class Stream;

    Block& SlotOf(uint64_t block) { return slots_[block % slots_.size()]; }
    Result Fail(Result error);
    Result StartBlock();
    Result Dispatch();
    Result HandOut(Block& block);
    Result WriteReady(bool wait);
    void AwaitDone(const Block& block);
    Result WriteBlock(Block& block);
    void Compress(Stream& stream, Block& block) const;
    void CompressOnAnyThread(Block& block);

    DeflatedSink& sink_;
    const DeflateMemory memory_;
    unsigned workers_;
    size_t outputCapacity_;
    std::vector<Block> slots_;
    std::unique_ptr<Stream> inlineStream_;
    uint64_t filling_ = 0;  // the block being filled
    uint64_t written_ = 0;  // blocks handed to the sink
    uint32_t crc_ = 0;
    Result failure_ = DWF::DwfResult::Success;

    std::mutex mutex_;
    std::condition_variable done_;                       // a block compressed
    uint64_t handedOut_ = 0;                             // blocks given to the group
    std::vector<std::unique_ptr<Stream>> spareStreams_;  // guarded by mutex_
    // Last, so that its tasks are over before anything they use goes.
    std::unique_ptr<DWFUtil::TaskGroup> group_;
};

}  // namespace DWFWriter
