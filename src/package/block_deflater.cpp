#include "package/block_deflater.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>

namespace DWFWriter {

using DWF::DwfResult;
using Result = BlockDeflater::Result;

// A deflate stream with the format's settings, made at its first use and reset for each
// block after that.
class BlockDeflater::Stream {
public:
    explicit Stream(const DeflateMemory& memory) {
        stream_.zalloc = memory.alloc;
        stream_.zfree = memory.free;
        stream_.opaque = memory.opaque;
    }
    ~Stream() {
        if (ready_) deflateEnd(&stream_);
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // Ready for a new stream; false when deflate cannot be had.
    bool Start() {
        if (ready_) return deflateReset(&stream_) == Z_OK;
        ready_ = deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8,
                              Z_DEFAULT_STRATEGY) == Z_OK;
        return ready_;
    }
    z_stream& operator*() { return stream_; }

private:
    z_stream stream_{};
    bool ready_ = false;
};

size_t BlockDeflater::SlotCount(unsigned workers) {
    return workers <= 1 ? 1 : workers + kSpareBlocks;
}

BlockDeflater::BlockDeflater(unsigned workers, DeflatedSink& sink, const DeflateMemory& memory)
    : sink_(sink),
      memory_(memory),
      workers_(std::max(1u, workers)),
      // Room for the sync flush's empty block beside deflate's bound for the data.
      outputCapacity_(deflateBound(nullptr, kBlockSize) + 64),
      slots_(SlotCount(workers_)),
      inlineStream_(new Stream(memory)) {}

BlockDeflater::~BlockDeflater() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    queued_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

Result BlockDeflater::Write(const unsigned char* bytes, size_t length) {
    if (failure_ != DwfResult::Success) return failure_;
    if (!SlotOf(filling_).input) {
        const Result started = StartBlock();
        if (started != DwfResult::Success) return Fail(started);
    }
    while (length > 0) {
        Block& block = SlotOf(filling_);
        if (block.size == kBlockSize) {
            Result result = Dispatch();
            if (result == DwfResult::Success) {
                ++filling_;
                result = StartBlock();
            }
            if (result != DwfResult::Success) return Fail(result);
            continue;
        }
        const size_t part = std::min(length, kBlockSize - block.size);
        std::memcpy(block.input.get() + kDictionarySize + block.size, bytes, part);
        block.size += part;
        bytes += part;
        length -= part;
    }
    return DwfResult::Success;
}

Result BlockDeflater::Finish() {
    if (failure_ != DwfResult::Success) return failure_;
    if (!SlotOf(filling_).input) {
        const Result started = StartBlock();
        if (started != DwfResult::Success) return Fail(started);
    }
    SlotOf(filling_).last = true;
    Result result = Dispatch();
    while (result == DwfResult::Success && written_ <= filling_) result = WriteReady(true);
    return result == DwfResult::Success ? result : Fail(result);
}

Result BlockDeflater::Fail(Result error) {
    failure_ = error;
    return error;
}

// Readies the slot of block filling_: once the block that used it last has been written,
// with its memory, and the end of the block before it as dictionary.
Result BlockDeflater::StartBlock() {
    while (written_ + slots_.size() <= filling_) {
        const Result result = WriteReady(true);
        if (result != DwfResult::Success) return result;
    }
    Block& block = SlotOf(filling_);
    if (!block.input) {
        block.input.reset(new (std::nothrow) unsigned char[kDictionarySize + kBlockSize]);
        block.output.reset(new (std::nothrow) unsigned char[outputCapacity_]);
        if (!block.input || !block.output) {
            block.input.reset();
            return DwfResult::Out_Of_Memory_Error;
        }
    }
    block.size = 0;
    block.last = false;
    block.primed = filling_ > 0;
    if (block.primed) {
        // The block before is full, and no one writes to it any more.
        const unsigned char* end = SlotOf(filling_ - 1).input.get() + kDictionarySize + kBlockSize;
        std::memmove(block.input.get(), end - kDictionarySize, kDictionarySize);
    }
    return DwfResult::Success;
}

// Compresses the block being filled, here or on a worker. An entry of one block starts no
// thread.
Result BlockDeflater::Dispatch() {
    Block& block = SlotOf(filling_);
    const bool here = workers_ == 1 || (threads_.empty() && block.last) ||
                      (threads_.size() < workers_ && !StartWorker() && threads_.empty());
    if (here) {
        Compress(*inlineStream_, block);
        return WriteBlock(block);
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        block.done = false;
        ++handedOut_;
    }
    queued_.notify_one();
    return WriteReady(false);
}

// One more worker; false, and no more tries, when the system gives no more threads.
bool BlockDeflater::StartWorker() {
    try {
        threads_.emplace_back(&BlockDeflater::Work, this);
        return true;
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {}
    workers_ = std::max<unsigned>(1, static_cast<unsigned>(threads_.size()));
    return false;
}

// Writes the blocks that the workers have finished, oldest first; with wait, at least the
// oldest one, waiting for it as long as it takes.
Result BlockDeflater::WriteReady(bool wait) {
    while (written_ < handedOut_) {
        Block& block = SlotOf(written_);
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (wait) done_.wait(lock, [&] { return block.done; });
            if (!block.done) return DwfResult::Success;
        }
        const Result result = WriteBlock(block);
        if (result != DwfResult::Success) return result;
        wait = false;
    }
    return DwfResult::Success;
}

Result BlockDeflater::WriteBlock(Block& block) {
    if (block.result != DwfResult::Success) return block.result;
    crc_ = static_cast<uint32_t>(crc32_combine(crc_, block.crc, static_cast<z_off_t>(block.size)));
    ++written_;
    return sink_.WriteDeflated(block.output.get(), block.deflated);
}

// One deflate call over the whole block: the output has room for all of it.
void BlockDeflater::Compress(Stream& stream, Block& block) const {
    const unsigned char* data = block.input.get() + kDictionarySize;
    block.crc = static_cast<uint32_t>(crc32(0, data, static_cast<uInt>(block.size)));
    block.result = DwfResult::ZipLib_Error;
    if (!stream.Start()) return;
    z_stream& z = *stream;
    if (block.primed &&
        deflateSetDictionary(&z, block.input.get(), static_cast<uInt>(kDictionarySize)) != Z_OK)
        return;
    z.next_in = const_cast<Bytef*>(data);  // zlib only reads it
    z.avail_in = static_cast<uInt>(block.size);
    z.next_out = block.output.get();
    z.avail_out = static_cast<uInt>(outputCapacity_);
    const int status = deflate(&z, block.last ? Z_FINISH : Z_SYNC_FLUSH);
    const bool complete =
        block.last ? status == Z_STREAM_END : status == Z_OK && z.avail_in == 0 && z.avail_out > 0;
    if (!complete) return;
    block.deflated = outputCapacity_ - z.avail_out;
    block.result = DwfResult::Success;
}

// Takes the blocks in the order they were handed out; each worker has a stream of its own.
void BlockDeflater::Work() {
    Stream stream(memory_);
    for (;;) {
        Block* block = nullptr;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            queued_.wait(lock, [&] { return stop_ || taken_ < handedOut_; });
            if (stop_) return;
            block = &SlotOf(taken_++);
        }
        Compress(stream, *block);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            block->done = true;
        }
        done_.notify_one();
    }
}

}  // namespace DWFWriter
