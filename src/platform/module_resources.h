#pragma once

#include <cstddef>

namespace Platform {
// A data resource built into the module, found by its type name ("W2D", "PNG", "FNT") and number
// (202, 203, 201). language is 1033 or 2052 (both have identical content); any other language,
// type or number is not found. Returns false when absent; the bytes stay valid for the process.
bool FindModuleResource(const char* type, int number, int language,
                        const unsigned char** data, std::size_t* size);
}
