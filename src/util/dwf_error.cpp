/*
 * Builds a failure's text from its code and detail once, at construction, so that what() can
 * return a pointer without allocating.
 */
#include "util/dwf_error.h"

#include <cstring>
#include <ostream>

namespace DWF {

DwfError::DwfError(DwfResult::Enum code, std::string detail)
    : code_(code), detail_(std::move(detail)) {
    if (detail_.empty()) return;
    text_ = DwfResult::MessageText(code_);
    text_ += ": ";
    text_ += detail_;
}

DwfError DwfError::Within(std::string_view place) const {
    if (place.empty()) return *this;
    if (detail_.empty()) return DwfError(code_, std::string(place));
    // The place must be followed by ": " or the end, so "/data/a" is not taken for the front of
    // "/data/ab: reason".
    if (detail_.compare(0, place.size(), place) == 0 &&
        (detail_.size() == place.size() || detail_.compare(place.size(), 2, ": ") == 0))
        return *this;
    std::string detail(place);
    detail += ": ";
    detail += detail_;
    return DwfError(code_, std::move(detail));
}

std::string DwfError::Text() const { return what(); }

const char* DwfError::what() const noexcept {
    return text_.empty() ? DwfResult::MessageText(code_) : text_.c_str();
}

std::ostream& operator<<(std::ostream& out, const DwfError& error) { return out << error.Text(); }

DwfError SystemFailure(DwfResult::Enum code, std::string_view path, int errorNumber) {
    std::string detail(path);
    // A zero errno leaves the path alone as the detail, and an empty path leaves the reason alone.
    if (errorNumber != 0) {
        if (!detail.empty()) detail += ": ";
        detail += std::strerror(errorNumber);
    }
    return DwfError(code, std::move(detail));
}

}  // namespace DWF
