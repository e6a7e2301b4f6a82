// The keys of a collection's items, so that a collection of any length recognises a
// repeated key in constant time.
#pragma once

#include "util/string.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <unordered_map>

namespace DWFManifest {

// A key is one or more texts, compared exactly (String equality).
class KeyIndex {
public:
    using Key = std::initializer_list<DWFUtil::String>;

    // Records the key with the position; false, with nothing changed, when the key is
    // already recorded.
    bool Insert(Key key, uint32_t position);
    // The position recorded with the key, or -1.
    int64_t Find(Key key) const;

private:
    static std::string Encode(Key key);

    std::unordered_map<std::string, uint32_t> positions_;
};

}  // namespace DWFManifest
