// The commands of the command line, one file each. A command takes the arguments after its
// name and answers the process's exit status. It throws UsageError for bad arguments or
// input (status 2), ComFailure for a failed call to the component and std::runtime_error
// for any other failure (status 1); main turns each into one line on stderr.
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

struct Command {
    const char* name;
    const char* synopsis;  // the usage line after "plintary "
    int (*run)(const Arguments& arguments);
};

extern const Command kCreateCommand;
extern const Command kReadCommand;
extern const Command kExtractCommand;
extern const Command kInfoCommand;
extern const Command kValidateCommand;
extern const Command kDiffCommand;
extern const Command kTableCommand;

}  // namespace PlintaryCli
