// The --table options of the commands that run in the library (create, update): --format
// and --delimiter checked as the library takes them, and the library's table faults told as
// the command line tells them.
#pragma once

#include <string>

namespace plintary {
class Error;
class Options;
}  // namespace plintary

namespace PlintaryCli {

struct CommandLine;

// --format and --delimiter onto the library's options; a value it refuses is a fault of
// the command's arguments.
void SetTableOptions(const std::string& command, const CommandLine& line,
                     plintary::Options& options);

// A table given wrongly is a fault of the arguments; rows that do not fit are told a line
// each, the last as the run's failure (status 2). Any other failure is thrown as it is.
[[noreturn]] void RethrowTableFault(const std::string& command, const plintary::Error& failure);

}  // namespace PlintaryCli
