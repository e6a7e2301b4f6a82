/*
 * Checks that deflating a package entry in blocks gives the same bytes for every worker count
 * tried, and that failures end the entry with the right code. DeflateInBlocks feeds the input
 * through a BlockDeflater into a StringSink and returns result, bytes and checksum, while
 * DeflateWhole makes the single zlib stream to compare with. Failures are injected by counting
 * calls, either in the sink or in the allocator that FailingMemory lends to zlib. Write comes
 * first and Finish last, and once one has failed, later calls are expected to give the same code.
 */
#include "package/block_deflater.h"

#include "package_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

using namespace PackageTest;
using DWF::DwfResult;
using DWFWriter::BlockDeflater;
using DWFWriter::DeflateMemory;

namespace {

constexpr size_t kBlock = BlockDeflater::kBlockSize;

class StringSink final : public DWFWriter::DeflatedSink {
public:
    std::string bytes;
    size_t calls = 0;
    size_t failAtCall = 0;  // 0: never

    DwfResult::Enum WriteDeflated(unsigned char* data, size_t count) override {
        // Calls count from 1, so failAtCall 0 never matches. The failing call appends nothing, and
        // later calls would succeed again, so it is the deflater that has to remember the error.
        if (++calls == failAtCall) return DwfResult::File_Write_Error;
        bytes.append(reinterpret_cast<const char*>(data), count);
        return DwfResult::Success;
    }
};

struct Deflated {
    DwfResult::Enum result = DwfResult::Success;
    std::string bytes;
    uint32_t crc = 0;
};

// The input fed in pieces of uneven sizes, as a caller's buffers come.
Deflated DeflateInBlocks(const std::string& input, unsigned workers, StringSink sink = StringSink(),
                         const DeflateMemory& memory = DeflateMemory()) {
    Deflated out;
    {
        // The inner block destroys the deflater before the sink's bytes are read and before sink
        // and memory go out of scope.
        BlockDeflater deflater(workers, sink, memory);
        const unsigned char* next = reinterpret_cast<const unsigned char*>(input.data());
        size_t left = input.size();
        // Pieces run 7777, 23332, 69997, 209992, 629977, 89930 and so on. The + 1 keeps a piece
        // from being 0, which would loop forever. Empty input skips the loop, so Finish alone
        // produces its stream.
        for (size_t piece = 7777; left > 0 && out.result == DwfResult::Success;
             piece = piece * 3 % 900001 + 1) {
            const size_t part = std::min(piece, left);
            out.result = deflater.Write(next, part);
            next += part;
            left -= part;
        }
        // Skipped after a failed Write, so the first error is the one returned.
        if (out.result == DwfResult::Success) out.result = deflater.Finish();
        out.crc = deflater.Crc();
    }
    out.bytes = sink.bytes;
    return out;
}

// One deflate stream over the whole input with the package format's settings.
std::string DeflateWhole(const std::string& input) {
    z_stream stream{};
    // Negative window bits ask zlib for raw deflate data without its header and trailer.
    EXPECT_EQ(
        deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY),
        Z_OK);
    // deflateBound gives room for the worst case, so the single Z_FINISH call below can reach
    // Z_STREAM_END; the string is then cut to the bytes written.
    std::string out(deflateBound(&stream, input.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

TEST(BlockDeflater, SameBytesForAnyNumberOfWorkersAndInflatesToTheInput) {
    const struct {
        const char* what;
        std::string input;
    } inputs[] = {
        {"empty", ""},
        {"small text", Compressible(1000)},
        {"one block of noise", Incompressible(kBlock)},
        {"one block and a byte", Compressible(kBlock + 1)},
        {"three blocks and a part, text then noise",
         Compressible(2 * kBlock) + Incompressible(kBlock + 12345)},
    };
    for (const auto& in : inputs) {
        SCOPED_TRACE(in.what);
        // The run with one worker is the reference that those with 2 and 16 must match byte for
        // byte. More workers than blocks, as with 16 here, must work too.
        const Deflated one = DeflateInBlocks(in.input, 1);
        ASSERT_EQ(one.result, DwfResult::Success);
        EXPECT_EQ(one.crc, Crc32(in.input));
        EXPECT_TRUE(Inflate(one.bytes) == in.input);
        // Up to one block the stream is the one a single deflate makes.
        if (in.input.size() <= kBlock) {
            EXPECT_TRUE(one.bytes == DeflateWhole(in.input));
        }
        for (unsigned workers : {2u, 16u}) {
            SCOPED_TRACE(workers);
            const Deflated many = DeflateInBlocks(in.input, workers);
            ASSERT_EQ(many.result, DwfResult::Success);
            EXPECT_EQ(many.crc, one.crc);
            EXPECT_TRUE(many.bytes == one.bytes);
        }
    }
}

TEST(BlockDeflater, RepetitiveTextStaysAsSmallAsOneStream) {
    // Each block starts from the 32 KiB before it, so cutting costs only a few bytes.
    const std::string text = Compressible(6 * kBlock);
    const Deflated blocks = DeflateInBlocks(text, 4);
    ASSERT_EQ(blocks.result, DwfResult::Success);
    // Allows one percent over the single stream: 20000 bytes there would permit 20200 here.
    // Multiplying before dividing keeps the integer division from losing the margin.
    EXPECT_LE(blocks.bytes.size(), DeflateWhole(text).size() * 101 / 100);
}

TEST(BlockDeflater, SinkFailureEndsTheEntryWithItsCode) {
    // Five blocks and 10 bytes make six blocks, and the failing writes 1, 3 and 6 cover the start,
    // the middle and the end.
    const std::string input = Incompressible(5 * kBlock + 10);
    for (unsigned workers : {1u, 4u}) {
        for (size_t call : {1, 3, 6}) {
            SCOPED_TRACE(testing::Message() << workers << " workers, failing write " << call);
            StringSink sink;
            sink.failAtCall = call;
            BlockDeflater deflater(workers, sink);
            DwfResult::Enum result =
                deflater.Write(reinterpret_cast<const unsigned char*>(input.data()), input.size());
            // The sink's error may surface in Write or only in Finish, so either is accepted as
            // the place, but not another code.
            if (result == DwfResult::Success) result = deflater.Finish();
            EXPECT_EQ(result, DwfResult::File_Write_Error);
            EXPECT_EQ(deflater.Write(reinterpret_cast<const unsigned char*>("x"), 1),
                      DwfResult::File_Write_Error);
            EXPECT_EQ(deflater.Finish(), DwfResult::File_Write_Error);
        }
    }
}

// Deflate's memory from an allocator that fails at its n-th call, whichever thread makes it.
struct FailingMemory {
    // Atomic because several workers may allocate at once; each increment gives a distinct number,
    // so exactly one call can match failAt.
    std::atomic<int> calls{0};
    int failAt = 0;

    static voidpf Alloc(voidpf opaque, uInt items, uInt size) {
        auto* self = static_cast<FailingMemory*>(opaque);
        if (++self->calls == self->failAt) return nullptr;
        return std::calloc(items, size);
    }
    static void Free(voidpf, voidpf address) { std::free(address); }
    DeflateMemory Memory() {
        DeflateMemory memory;
        memory.alloc = &FailingMemory::Alloc;
        memory.free = &FailingMemory::Free;
        // The result points back at this object, which therefore has to outlive the deflater that
        // uses it.
        memory.opaque = this;
        return memory;
    }
};

TEST(BlockDeflater, DeflatesMemoryFailingAnywhereEndsTheEntryWithZipLibError) {
    const std::string input = Compressible(4 * kBlock + 1);
    const std::string expected = DeflateInBlocks(input, 1).bytes;
    for (unsigned workers : {1u, 4u}) {
        int failures = 0;
        // Has no upper limit: failAt moves one allocation further each round until a run needs
        // fewer. If a run makes 12 allocations, rounds 1 to 12 each reach the failing one and
        // round 13 ends the loop.
        for (int failAt = 1;; ++failAt) {
            SCOPED_TRACE(testing::Message() << workers << " workers, allocation " << failAt);
            FailingMemory memory;
            memory.failAt = failAt;
            const Deflated out = DeflateInBlocks(input, workers, StringSink(), memory.Memory());
            if (out.result == DwfResult::Success) {
                // A run may succeed although its failing allocation was reached; its bytes must
                // still be the expected ones, and the search goes on.
                EXPECT_TRUE(out.bytes == expected);
                if (memory.calls < failAt) break;  // every allocation has been reached
                continue;
            }
            EXPECT_EQ(out.result, DwfResult::ZipLib_Error);
            ++failures;
        }
        // If the deflater ignored the given allocator, the first round would succeed with no calls
        // and end the loop, and the test would have shown nothing.
        EXPECT_GT(failures, 0);
    }
}

}  // namespace
