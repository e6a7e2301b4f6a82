// The commands of the command line, one file each, described in usage/usage.h. A command
// takes its parsed arguments and answers the process's exit status. It throws UsageError
// for bad arguments or input (status 2) and lets any other failure go, whichever layer
// threw it (status 1); main turns each into one line on stderr (failures.h).
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace PlintaryCli {

using Arguments = std::vector<std::string>;

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CommandLine;

int RunCreate(const CommandLine& line);
int RunRead(const CommandLine& line);
int RunExtract(const CommandLine& line);
int RunInfo(const CommandLine& line);
int RunValidate(const CommandLine& line);
int RunDiff(const CommandLine& line);
int RunTable(const CommandLine& line);
int RunCatalog(const CommandLine& line);
int RunView(const CommandLine& line);

}  // namespace PlintaryCli
