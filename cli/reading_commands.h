// The commands that read a package, and their arguments: a fixed number of positional
// arguments, among them options that take one value each, each given at most once.
#pragma once

#include "commands.h"

#include <map>
#include <string>
#include <vector>

namespace PlintaryCli {

extern const Command kReadCommand;
extern const Command kExtractCommand;
extern const Command kInfoCommand;

struct CommandLine {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;

    // The option's value; empty when it was not given.
    std::string Option(const std::string& name) const;
};

// Throws UsageError for a missing or extra positional argument (named in positionalNames),
// an unknown option, an option without a value or one given twice.
CommandLine ParseCommandLine(const Command& command, const Arguments& arguments,
                             const std::vector<std::string>& positionalNames,
                             const std::vector<std::string>& optionNames);

// A lone --help: prints the command's usage line and answers true.
bool PrintsHelp(const Command& command, const Arguments& arguments);

}  // namespace PlintaryCli
