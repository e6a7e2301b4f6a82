// How a run of the command line ends when something fails: the one place where a failure,
// whatever layer threw it and in whatever form, becomes the error line on stderr and the
// exit status. Whatever the run made is taken back by main after it (RunFiles).
#pragma once

#include <string>

namespace PlintaryCli {

// Called in a catch block: prints the line for the failure being handled and answers the
// exit status, 2 for bad arguments or input (UsageError, a JSON document that is no EDM
// data) and 1 for any other failure, or -SIGPIPE when the reader of standard output has
// gone (nothing is printed then: the run is to end by SIGPIPE). A failure of the
// component, of any layer or of the memory is told as
// "plintary: MESSAGE_TEXT (0xHHHHHHHH): DETAIL", the command line's own as
// "plintary: cannot write OUT: reason" and the like. Never throws.
int ReportFailure() noexcept;

// Called in a catch block: what ReportFailure would print for the failure, without
// "plintary: ", for a run that reports one failure among others and goes on.
std::string FailureMessage();

// Makes a failure that nothing caught (in a thread of the component, say) end the run as
// one that main caught would, its line printed and what it made taken back, before the
// process aborts.
void ReportUncaughtFailures();

}  // namespace PlintaryCli
