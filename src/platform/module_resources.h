#pragma once

#include <cstddef>

namespace Platform {

// Any language the resource is carried in (the first found).
constexpr int kAnyLanguage = 0;

// A resource built into the module, found by its type name and number: the data resources
// "W2D" 202, "PNG" 203 and "FNT" 201 in languages 1033 and 2052 (identical content) and,
// on Windows, the registration scripts ("REGISTRY"). Returns false when absent; the bytes
// stay valid while the module is loaded.
bool FindModuleResource(const char* type, int number, int language, const unsigned char** data,
                        std::size_t* size);

}  // namespace Platform
