// Heap allocation for shared objects with the library's failure convention: running out
// of memory throws Out_Of_Memory_Error instead of std::bad_alloc.
#pragma once

#include "util/allocation.h"
#include "util/ref_count.h"

#include <new>
#include <utility>

namespace DWFUtil {

template <class T, class... Args>
ObjectRef<T> MakeRef(Args&&... args) {
    return ObjectRef<T>(Allocating([&] { return new T(std::forward<Args>(args)...); }));
}

}  // namespace DWFUtil
