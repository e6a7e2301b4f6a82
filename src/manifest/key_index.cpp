#include "manifest/key_index.h"

#include "util/dwf_error.h"
#include "util/dwf_result.h"

#include <new>
#include <string_view>

namespace DWFManifest {

// Two strings are equal exactly when their UTF-8 forms are, so the UTF-8 bytes, each part
// preceded by its length, identify a key.
std::string KeyIndex::Encode(Key key) {
    try {
        std::string encoded;
        for (const DWFUtil::String& part : key) {
            const std::string_view text = part.NarrowView();
            encoded += std::to_string(text.size());
            encoded += ':';
            encoded += text;
        }
        return encoded;
    } catch (const std::bad_alloc&) {
        throw DWF::DwfError(DWF::DwfResult::Out_Of_Memory_Error);
    }
}

bool KeyIndex::Insert(Key key, uint32_t position) {
    std::string encoded = Encode(key);
    try {
        return positions_.emplace(std::move(encoded), position).second;
    } catch (const std::bad_alloc&) {
        throw DWF::DwfError(DWF::DwfResult::Out_Of_Memory_Error);
    }
}

int64_t KeyIndex::Find(Key key) const {
    const auto found = positions_.find(Encode(key));
    return found == positions_.end() ? -1 : int64_t{found->second};
}

}  // namespace DWFManifest
