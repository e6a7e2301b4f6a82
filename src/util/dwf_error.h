// A failure as it travels through the library: its result code and, when the place where
// it happened knows them, what it concerns and why, as one text: the file or entry and
// the system's reason ("/data/plan.pdf: No such file or directory"). Every layer throws,
// returns and passes this one value, from where the failure happens to the automation
// boundary, which reports the code's message text as the client's description and offers
// the detail beside it. It is a std::exception, so that a catch of std::exception takes
// it too; what() is Text().
//
// A failure without a detail allocates nothing, so Out_Of_Memory_Error can always be
// thrown; making one with a detail may itself fail with std::bad_alloc.
#pragma once

#include "util/dwf_result.h"

#include <exception>
#include <iosfwd>
#include <string>
#include <string_view>

namespace DWF {

class DwfError : public std::exception {
public:
    // A code alone is a failure without a detail (Success is no failure).
    DwfError(DwfResult::Enum code = DwfResult::Success) noexcept : code_(code) {}  // NOLINT
    DwfError(DwfResult::Enum code, std::string detail);

    DwfResult::Enum Code() const noexcept { return code_; }
    const std::string& Detail() const noexcept { return detail_; }
    bool Failed() const noexcept { return code_ != DwfResult::Success; }
    explicit operator bool() const noexcept { return Failed(); }

    // The failure with a place in front of its detail: "place: detail", or the place
    // alone; a place already at the front is not repeated.
    DwfError Within(std::string_view place) const;

    // "MESSAGE_TEXT" or "MESSAGE_TEXT: detail".
    std::string Text() const;
    const char* what() const noexcept override;

    friend bool operator==(const DwfError& error, DwfResult::Enum code) {
        return error.code_ == code;
    }
    friend bool operator!=(const DwfError& error, DwfResult::Enum code) {
        return error.code_ != code;
    }

private:
    DwfResult::Enum code_;
    std::string detail_;
    std::string text_;  // Text(), made with the detail; empty without one
};

// Writes Text(), for logs and test messages.
std::ostream& operator<<(std::ostream& out, const DwfError& error);

// The failure of a system call on a path: the detail is "path: reason" for the errno.
DwfError SystemFailure(DwfResult::Enum code, std::string_view path, int errorNumber);

}  // namespace DWF
