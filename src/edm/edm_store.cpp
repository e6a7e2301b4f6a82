/*
 * Hands out memory in size classes carved from large blocks and reuses freed pieces through one
 * free list per class. Requests above kLargestPooled go straight to the system and must be
 * returned through Free, since the destructor releases only the blocks.
 */
#include "edm/edm_store.h"

#include "util/dwf_error.h"
#include "util/dwf_result.h"

#include <cstdlib>
#include <new>

namespace DWFEDM {

struct EDMStore::Block {
    Block* next;
};

namespace {

// With a granule of 8, 20 becomes 27 / 8 * 8 = 24, and 24 stays 24.
size_t RoundUp(size_t bytes, size_t granule) { return (bytes + granule - 1) / granule * granule; }

void* SystemAllocate(size_t bytes) {
    void* memory = std::malloc(bytes);
    if (memory == nullptr) throw DWF::DwfError(DWF::DwfResult::Out_Of_Memory_Error);
    return memory;
}

}  // namespace

EDMStore* EDMStore::Create() {
    EDMStore* store = new (std::nothrow) EDMStore();
    if (store == nullptr) throw DWF::DwfError(DWF::DwfResult::Out_Of_Memory_Error);
    return store;
}

EDMStore::~EDMStore() {
    while (blocks_ != nullptr) {
        Block* next = blocks_->next;
        std::free(blocks_);
        blocks_ = next;
    }
}

void EDMStore::Let() {
    // The store may be gone after this, so nothing may touch it afterwards.
    if (--holders_ == 0) delete this;
}

void* EDMStore::Allocate(size_t bytes) {
    const size_t rounded = RoundUp(bytes, kGranule);
    if (rounded > kLargestPooled) {
        footprint_ += rounded;
        return SystemAllocate(rounded);
    }
    void*& free = freeLists_[rounded / kGranule - 1];
    if (free != nullptr) {
        void* memory = free;
        free = *static_cast<void**>(memory);
        return memory;
    }
    return Carve(rounded);
}

// The size must round to the same value as at Allocate, because it alone selects the list.
void EDMStore::Free(void* memory, size_t bytes) {
    if (memory == nullptr) return;
    const size_t rounded = RoundUp(bytes, kGranule);
    if (rounded > kLargestPooled) {
        footprint_ -= rounded;
        std::free(memory);
        return;
    }
    void*& free = freeLists_[rounded / kGranule - 1];
    *static_cast<void**>(memory) = free;
    // The freed piece's own first bytes hold the link, and the last piece freed is reused first.
    free = memory;
}

void* EDMStore::Carve(size_t rounded) {
    // Any tail too short for this request is left unused when a new block starts.
    if (left_ < rounded) {
        const size_t header = RoundUp(sizeof(Block), kGranule);
        auto* block = static_cast<Block*>(SystemAllocate(kBlockSize));
        block->next = blocks_;
        blocks_ = block;
        footprint_ += kBlockSize;
        next_ = reinterpret_cast<char*>(block) + header;
        left_ = kBlockSize - header;
    }
    void* memory = next_;
    next_ += rounded;
    left_ -= rounded;
    return memory;
}

}  // namespace DWFEDM
