// The arguments of a command: a fixed number of positional arguments, among them options
// that take one value each, each given at most once unless it may be repeated.
#pragma once

#include "commands.h"

#include <map>
#include <string>
#include <vector>

namespace PlintaryCli {

struct CommandLine {
    std::vector<std::string> positional;
    std::map<std::string, std::vector<std::string>> options;

    // The option's value; empty when it was not given.
    std::string Option(const std::string& name) const;
    // Every value of a repeatable option, in the order given.
    std::vector<std::string> Options(const std::string& name) const;
};

struct CommandSyntax {
    std::vector<std::string> positionalNames;
    std::vector<std::string> optionNames;
    std::vector<std::string> repeatableNames;  // options that may be given more than once
};

// Throws UsageError for a missing or extra positional argument (named in positionalNames),
// an unknown option, an option without a value or one given twice.
CommandLine ParseCommandLine(const Command& command, const Arguments& arguments, const CommandSyntax& syntax);

// A lone --help: prints the command's usage line and answers true.
bool PrintsHelp(const Command& command, const Arguments& arguments);

}  // namespace PlintaryCli
