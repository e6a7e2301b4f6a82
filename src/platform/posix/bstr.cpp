/*
 * Allocates, measures and frees BSTRs, and converts them to and from UTF-8. SysAllocStringLen
 * fixes the block layout that SysStringLen and SysFreeString rely on, so the three must change
 * together.
 */
#include <plintary/com.h>

#include "platform/unicode.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {
const size_t kPrefix = sizeof(uint32_t);

size_t UnitCount(const OLECHAR* text) {
    size_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}
}  // namespace

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
    const size_t bytes = static_cast<size_t>(length) * sizeof(OLECHAR);
    // Keeps the byte count within the 32-bit prefix, with room for the prefix and terminator.
    if (bytes > 0xFFFFFFF0u) return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(kPrefix + bytes + sizeof(OLECHAR)));
    if (block == nullptr) return nullptr;
    const uint32_t prefix = static_cast<uint32_t>(bytes);
    std::memcpy(block, &prefix, kPrefix);
    BSTR result = reinterpret_cast<BSTR>(block + kPrefix);
    if (text != nullptr) std::memcpy(result, text, bytes);
    else std::memset(result, 0, bytes);
    // The terminator is not counted in the prefix. Zero units inside the text are allowed, since
    // the length comes from the prefix.
    result[length] = 0;
    return result;
}

BSTR SysAllocString(const OLECHAR* text) {
    if (text == nullptr) return nullptr;
    const size_t n = UnitCount(text);
    if (n > 0x7FFFFFF0u) return nullptr;
    return SysAllocStringLen(text, static_cast<UINT>(n));
}

UINT SysStringLen(BSTR text) {
    if (text == nullptr) return 0;
    uint32_t prefix;
    std::memcpy(&prefix, reinterpret_cast<unsigned char*>(text) - kPrefix, kPrefix);
    // The prefix counts bytes: "abc" stores 6 and gives 3.
    return prefix / sizeof(OLECHAR);
}

void SysFreeString(BSTR text) {
    if (text == nullptr) return;
    // malloc returned the address of the prefix, so that is what free must get.
    std::free(reinterpret_cast<unsigned char*>(text) - kPrefix);
}

BSTR PlintaryBstrFromUtf8(const char* text, size_t length) {
    if (text == nullptr && length != 0) return nullptr;
    try {
        std::u16string wide;
        size_t i = 0;
        while (i < length) Platform::AppendUtf16(Platform::DecodeUtf8(text, length, i), wide);
        // Checked before the cast to UINT could cut the length short.
        if (wide.size() > 0x7FFFFFF0u) return nullptr;
        return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// A null BSTR counts as empty and gives "". The caller releases the result with CoTaskMemFree.
char* PlintaryUtf8FromBstr(BSTR text, size_t* length) {
    try {
        std::string narrow;
        const size_t units = SysStringLen(text);
        size_t i = 0;
        while (i < units) Platform::AppendUtf8(Platform::DecodeUtf16(text, units, i), narrow);
        auto* copy = static_cast<char*>(CoTaskMemAlloc(narrow.size() + 1));
        if (copy == nullptr) return nullptr;
        std::memcpy(copy, narrow.c_str(), narrow.size() + 1);
        if (length != nullptr) *length = narrow.size();
        return copy;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
