// A failure that the library's C entry reported (plintary::Error) as the command line
// tells it: the same error line and exit status as the failure had inside the library.
// Its users need not see plintary.hpp (nor its interfaces beside the component's own).
#pragma once

#include <string>

namespace PlintaryCli {

struct LibraryFailureLine {
    std::string message;  // the error line without "plintary: "
    int status;           // the exit status
};

// Called in a catch block: false unless the failure being handled is the library's; else
// its line. A document that is no EDM data (E_INVALIDARG) is bad input: its message alone,
// status 2. A file that cannot be read or written, told in a sentence, is its message
// alone ("cannot write OUT: reason"), status 1. Any other failure is "MESSAGE (0xHHHHHHHH)", then ": DETAIL" when
// there is one, status 1.
bool CurrentLibraryFailure(LibraryFailureLine& line);

}  // namespace PlintaryCli
