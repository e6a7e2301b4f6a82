// A failure of the library (plintary::Error: the C entry's code, message and detail) as the
// command line tells it: the error line's text and the exit status. Free of plintary.hpp,
// so that the files that still reach the component's layers may use it too.
#pragma once

#include <cstdint>
#include <string>

namespace plintary {
class Error;
}

namespace PlintaryCli {

struct LibraryFailureLine {
    std::string text;  // after "plintary: "
    int status;        // 2 for input that is no EDM data, -SIGPIPE when standard output's
                       // reader has gone (nothing is printed then), else 1
};

// A failure of the component reads "MESSAGE (0xHHHHHHHH): DETAIL"; one that the library
// described in words of its own ("cannot write OUT: reason", a fault of the EDM data) is
// those words.
LibraryFailureLine LineOf(const plintary::Error& failure);

// "MESSAGE (0xHHHHHHHH)", then ": DETAIL" when there is one; "no error information" for an
// empty message.
std::string CodedText(int32_t code, const std::string& message, const std::string& detail);

// Called in a catch block: true, with its line, when the failure being handled is the
// library's.
bool CurrentLibraryFailure(LibraryFailureLine& line);

}  // namespace PlintaryCli
