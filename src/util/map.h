// Ordered map with unique keys, iterated in ascending key order. insert never replaces the
// value of a key that is already present. Lookups and insertions are logarithmic, so
// tables with many thousands of entries (archive directories) stay cheap.
#pragma once

#include "util/allocation.h"

#include <cstdint>
#include <map>
#include <new>
#include <utility>

namespace DWFUtil {

template <class K, class V>
class Map {
public:
    using pair = std::pair<const K, V>;
    using iterator = typename std::map<K, V>::iterator;
    using const_iterator = typename std::map<K, V>::const_iterator;

    // The entry that holds the key: the new one, or the existing one, unchanged.
    iterator insert(const K& key, const V& value) {
        return Allocating([&] { return entries_.emplace(key, value).first; });
    }
    iterator insert(const pair& entry) {
        return Allocating([&] { return entries_.insert(entry).first; });
    }

    iterator find(const K& key) { return entries_.find(key); }
    const_iterator find(const K& key) const { return entries_.find(key); }

    // The value under the key, inserting a default value when the key is absent.
    V& operator[](const K& key) {
        return Allocating([&]() -> V& { return entries_[key]; });
    }

    void erase(const K& key) { entries_.erase(key); }
    void clear() { entries_.clear(); }

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    uint32_t size() const { return static_cast<uint32_t>(entries_.size()); }
    bool empty() const { return entries_.empty(); }

private:
    std::map<K, V> entries_;
};

}  // namespace DWFUtil
