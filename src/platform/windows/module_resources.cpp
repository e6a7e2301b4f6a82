/*
 * Looks up a resource in the module that contains this code and returns a pointer to its bytes and
 * their size, without copying. Both outputs are optional and are cleared first, so they read null
 * and 0 after a failure.
 */
#include "platform/module_resources.h"

#include "platform/windows/this_module.h"
#include "platform/windows/wide_text.h"

namespace Platform {

bool FindModuleResource(const char* type, int number, int language, const unsigned char** data,
                        std::size_t* size) {
    if (data != nullptr) *data = nullptr;
    if (size != nullptr) *size = 0;
    if (type == nullptr) return false;
    const HMODULE module = ThisModule();
    const std::wstring typeName = WideFromUtf8(type);
    const LPCWSTR name = MAKEINTRESOURCEW(number);
    // The two calls take name and type in opposite orders.
    const HRSRC found = language == kAnyLanguage ? FindResourceW(module, name, typeName.c_str())
                                                 : FindResourceExW(module, typeName.c_str(), name,
                                                                   static_cast<WORD>(language));
    if (found == nullptr) return false;
    const HGLOBAL loaded = LoadResource(module, found);
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) return false;
    // The bytes belong to the loaded module: callers must not free them or use them after it
    // unloads.
    if (data != nullptr) *data = static_cast<const unsigned char*>(bytes);
    if (size != nullptr) *size = SizeofResource(module, found);
    return true;
}

}  // namespace Platform
