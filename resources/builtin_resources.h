#pragma once

#include <cstddef>

namespace Platform {

// One file built into the module. The table is generated at build time by
// resources/embed.cmake; FindModuleResource() searches it.
struct BuiltinResource {
    const char* type;
    int number;
    const unsigned char* data;
    std::size_t size;
};

extern const BuiltinResource kBuiltinResources[];
extern const std::size_t kBuiltinResourceCount;

}  // namespace Platform
