#include "package/block_deflater.h"

#include <algorithm>
#include <cstring>
#include <new>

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
      inlineStream_(new Stream(memory)) {
    spareStreams_.reserve(workers_ + 1);  // a stream for each worker and the calling thread
}

BlockDeflater::~BlockDeflater() { group_.reset(); }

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

// Compresses the block being filled, here or by the group. An entry of one block is
// compressed here.
Result BlockDeflater::Dispatch() {
    Block& block = SlotOf(filling_);
    if (workers_ == 1 || (!group_ && block.last)) {
        Compress(*inlineStream_, block);
        return WriteBlock(block);
    }
    const Result handed = HandOut(block);
    return handed == DwfResult::Success ? WriteReady(false) : handed;
}

Result BlockDeflater::HandOut(Block& block) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        block.done = false;
    }
    try {
        if (!group_) group_.reset(new DWFUtil::TaskGroup(workers_));
        group_->Submit([this, &block] { CompressOnAnyThread(block); });
    } catch (const std::bad_alloc&) {
        return DwfResult::Out_Of_Memory_Error;
    }
    ++handedOut_;
    return DwfResult::Success;
}

// Writes the blocks that the group has finished, oldest first; with wait, at least the
// oldest one, waiting for it as long as it takes.
Result BlockDeflater::WriteReady(bool wait) {
    while (written_ < handedOut_) {
        Block& block = SlotOf(written_);
        if (wait) AwaitDone(block);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!block.done) return DwfResult::Success;
        }
        const Result result = WriteBlock(block);
        if (result != DwfResult::Success) return result;
        wait = false;
    }
    return DwfResult::Success;
}

// Compresses the block here when the group waits for a worker, else waits for it.
void BlockDeflater::AwaitDone(const Block& block) {
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (block.done) return;
        }
        if (!group_->RunOneIfStalled()) break;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return block.done; });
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

// A task of the group, with a spare stream or a new one, given back when the block is done.
void BlockDeflater::CompressOnAnyThread(Block& block) {
    std::unique_ptr<Stream> stream;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!spareStreams_.empty()) {
            stream = std::move(spareStreams_.back());
            spareStreams_.pop_back();
        }
    }
    if (!stream) stream.reset(new (std::nothrow) Stream(memory_));
    if (stream) {
        Compress(*stream, block);
    } else {
        block.result = DwfResult::Out_Of_Memory_Error;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Room for every stream was made when the block was handed out.
        if (stream) spareStreams_.push_back(std::move(stream));
        block.done = true;
    }
    done_.notify_all();
}

}  // namespace DWFWriter
