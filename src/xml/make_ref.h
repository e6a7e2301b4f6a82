// Heap allocation for shared objects with the library's failure convention: running out
// of memory throws Out_Of_Memory_Error instead of std::bad_alloc.
#pragma once

#include "util/dwf_result.h"
#include "util/ref_count.h"

#include <new>
#include <utility>

namespace DWFXmlFramework {

template <class T, class... Args>
DWFUtil::ObjectRef<T> MakeRef(Args&&... args) {
    T* object = nullptr;
    try {
        object = new T(std::forward<Args>(args)...);
    } catch (const std::bad_alloc&) {
        throw DWF::DwfResult::Out_Of_Memory_Error;
    }
    return DWFUtil::ObjectRef<T>(object);
}

}  // namespace DWFXmlFramework
