// Running out of memory anywhere in the library is reported as one result code.
#pragma once

#include "util/dwf_error.h"
#include "util/dwf_result.h"

#include <new>

namespace DWFUtil {

// Runs the operation, turning std::bad_alloc into Out_Of_Memory_Error.
template <class Operation>
decltype(auto) Allocating(Operation&& operation) {
    try {
        return operation();
    } catch (const std::bad_alloc&) {
        throw DWF::DwfError(DWF::DwfResult::Out_Of_Memory_Error);
    }
}

}  // namespace DWFUtil
