// The arguments of a command, read with getopt_long against the command's description
// (usage/usage.h): GNU conventions, so --data=x.json, --data x.json, -ox.dwf, -o x.dwf,
// options among the arguments, unambiguous abbreviations of long options and -- before
// arguments that begin with a dash. The global options are taken after the command name
// too.
#pragma once

#include "commands.h"
#include "usage/usage.h"

#include <string>
#include <utility>
#include <vector>

namespace PlintaryCli {

struct GlobalFlags {
    bool quiet = false;
    bool verbose = false;
    bool help = false;
    bool version = false;
};

struct CommandLine {
    const CommandInfo* command = nullptr;
    std::vector<std::string> arguments;
    // Every option given, in order, with its value (empty for a flag).
    std::vector<std::pair<const OptionInfo*, std::string>> options;
    GlobalFlags flags;

    bool Has(const char* longName) const;
    // The value of an option given at most once; empty when it was not given.
    std::string Value(const char* longName) const;
    // The " (did you mean X?)" of the option's value among the choices its description
    // lists, or "" when none is near.
    std::string NearestChoice(const char* longName) const;
};

// Reads the global options in front of the command name; answers the position of the
// command name in arguments, arguments.size() when there is none. Throws UsageError.
size_t ParseGlobalOptions(const Arguments& arguments, GlobalFlags& flags);

// Reads the command's own arguments (those after its name), on top of the global flags
// given before it. Throws UsageError naming what is wrong: an unknown option, one without
// a value or with an empty one, a value given to an option that takes none, an option
// given twice, a missing or an extra argument. A --help or --version is taken before the
// arguments are counted.
CommandLine ParseCommandLine(const CommandInfo& command, const Arguments& arguments,
                             const GlobalFlags& flags);

}  // namespace PlintaryCli
