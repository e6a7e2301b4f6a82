/*
 * Looks up data built into the module by scanning the kBuiltinResources table for a type name and
 * number. The language only decides whether to search at all.
 */
#include "platform/module_resources.h"

#include <cstring>

#include "builtin_resources.h"

namespace Platform {

namespace {

// The languages the module carries its resources in; the bytes are the same for both.
constexpr int kLanguageEnglishUS = 1033;
constexpr int kLanguageChineseSimplified = 2052;

}  // namespace

bool FindModuleResource(const char* type, int number, int language, const unsigned char** data,
                        std::size_t* size) {
    // Both outputs are optional and are cleared first, so every failure leaves null and 0.
    if (data != nullptr) *data = nullptr;
    if (size != nullptr) *size = 0;
    if (type == nullptr) return false;
    if (language != kAnyLanguage && language != kLanguageEnglishUS &&
        language != kLanguageChineseSimplified)
        return false;

    for (std::size_t i = 0; i < kBuiltinResourceCount; ++i) {
        const BuiltinResource& resource = kBuiltinResources[i];
        // The type is matched exactly, including case, and the first match wins.
        if (resource.number == number && std::strcmp(resource.type, type) == 0) {
            if (data != nullptr) *data = resource.data;
            if (size != nullptr) *size = resource.size;
            return true;
        }
    }
    return false;
}

}  // namespace Platform
