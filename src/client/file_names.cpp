/*
 * Picks the first form of a name that the caller's claim accepts, remembering for each name where
 * its numbering stopped.
 */
#include "client/file_names.h"

namespace PlintaryClient {

std::string NumberedName(const std::string& name, uint64_t number) {
    if (number == 1) return name;
    const size_t dot = name.find_last_of('.');
    const size_t stemLength = dot == std::string::npos || dot == 0 ? name.size() : dot;
    return name.substr(0, stemLength) + " (" + std::to_string(number) + ")" +
           name.substr(stemLength);
}

std::string FileNames::Choose(const std::string& name,
                              const std::function<bool(const std::string&)>& claim) {
    uint64_t& next = next_.emplace(name, 1).first->second;
    for (;; ++next) {
        const std::string candidate = NumberedName(name, next);
        // Another name may have produced this form: "a (2).txt" can be a file's own name.
        if (given_.count(candidate) != 0) continue;
        ++tries_;
        if (!claim(candidate)) continue;
        given_.insert(candidate);
        // The return skips the loop's increment, so the stored number is advanced here.
        ++next;
        return candidate;
    }
}

}  // namespace PlintaryClient
