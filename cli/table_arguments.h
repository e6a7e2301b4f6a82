// The --table, --format and --delimiter options of the commands that read tables back
// (create, update), and how a fault of the tables ends such a run.
#pragma once

#include "command_line.h"
#include "inspect/table_import.h"

#include <string>

namespace PlintaryCli {

// KIND=FILE of --table; command names the command in messages. Throws UsageError.
DWFInspect::TableFile TableFileOf(const std::string& command, const std::string& given);

// --format and --delimiter. Throws UsageError.
DWFInspect::TableReadOptions TableReadOptionsOf(const std::string& command,
                                                const CommandLine& line);

// Called in a catch block: rethrows a fault of the tables as the run reports it (an
// unreadable file as a failure, every content fault printed and the last one a
// UsageError), and any other failure as it is.
[[noreturn]] void RethrowTableFault();

}  // namespace PlintaryCli
