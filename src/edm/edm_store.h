// The memory of one EDM tree: its elements, their attribute values and their lists come
// from a pool of size classes, so a tree of a million items is a few large blocks instead
// of tens of millions of heap objects. Freed memory goes back to its size class and is
// used again, so a client that replaces a subtree in a loop does not grow the pool.
//
// A store is counted by the live elements made in it (and by nothing else); the last
// element to go takes the store and all its blocks with it. It is used by one thread at
// a time, as the tree is.
#pragma once

#include <cstddef>
#include <cstdint>

namespace DWFEDM {

class EDMStore {
public:
    // A new, empty store; it lives from its first element to its last.
    static EDMStore* Create();

    EDMStore(const EDMStore&) = delete;
    EDMStore& operator=(const EDMStore&) = delete;

    // Memory for bytes (> 0), aligned for pointers; Out_Of_Memory_Error is thrown when
    // there is none. Give it back with Free and the same size.
    void* Allocate(size_t bytes);
    void Free(void* memory, size_t bytes);

    // An element made in the store holds it, and lets it go when it is destroyed.
    void Hold() { ++holders_; }
    void Let();

    // Bytes taken from the system for the store's blocks (large allocations included).
    size_t Footprint() const { return footprint_; }

private:
    struct Block;
    static constexpr size_t kGranule = 16;
    static constexpr size_t kLargestPooled = 1024;
    static constexpr size_t kClasses = kLargestPooled / kGranule;
    static constexpr size_t kBlockSize = 256 * 1024;

    EDMStore() = default;
    ~EDMStore();
    void* Carve(size_t rounded);

    void* freeLists_[kClasses] = {};
    Block* blocks_ = nullptr;
    char* next_ = nullptr;  // the unused rest of the newest block
    size_t left_ = 0;
    size_t footprint_ = 0;
    uint32_t holders_ = 0;
};

}  // namespace DWFEDM
