/*
 * Finds the module containing this code from the address of one of its own functions, which gives
 * the DLL rather than the host program, and reads its path.
 */
#include "platform/windows/this_module.h"

namespace Platform {

HMODULE ThisModule() {
    HMODULE module = nullptr;
    // The reference count is left unchanged, so callers must not free the handle.
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

bool ThisModulePath(std::wstring& path) {
    const HMODULE module = ThisModule();
    if (module == nullptr) return false;
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(module, &buffer[0], static_cast<DWORD>(buffer.size()));
        if (length == 0) return false;
        // A length equal to the buffer size means the path was cut off, so the buffer doubles and
        // the call repeats.
        if (length < buffer.size()) {
            buffer.resize(length);
            path = buffer;
            return true;
        }
        if (buffer.size() >= 32768) return false;  // longer than any path the system has
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace Platform
