/*
 * Sorts a command's arguments into positional values and options with one value each, and throws
 * UsageError at the first that does not fit. The caller supplies the names both kinds may have, so
 * one parser serves different commands.
 */
#include "reading_commands.h"

#include <algorithm>
#include <cstdio>

namespace PlintaryCli {

namespace {

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A lone "-" is not an option, so it can stand as a positional argument.
bool LooksLikeOption(const std::string& argument) { return argument.size() > 1 && argument[0] == '-'; }

}  // namespace

std::string CommandLine::Option(const std::string& name) const {
    const auto found = options.find(name);
    // ParseCommandLine refuses empty values, so in its results an empty answer means the option
    // was absent.
    return found == options.end() ? std::string() : found->second;
}

CommandLine ParseCommandLine(const Command& command, const Arguments& arguments,
                             const std::vector<std::string>& positionalNames,
                             const std::vector<std::string>& optionNames) {
    const std::string name = command.name;
    CommandLine line;
    for (size_t at = 0; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        // Known options are tested first, so they may stand before, between or after the
        // positional arguments.
        if (Contains(optionNames, argument)) {
            if (at + 1 >= arguments.size() || arguments[at + 1].empty())
                throw UsageError(argument + " needs a value");
            // Advancing the index consumes the value, which is therefore taken even if it begins
            // with "-". The emplace fails for a name already present.
            if (!line.options.emplace(argument, arguments[++at]).second) throw UsageError(argument + " given twice");
        } else if (LooksLikeOption(argument) || line.positional.size() == positionalNames.size()) {
            throw UsageError(name + ": unexpected argument " + argument);
        } else {
            line.positional.push_back(argument);
        }
    }
    // The count of those given is the index of the first one missing: with one of two given, the
    // second is named.
    if (line.positional.size() < positionalNames.size())
        throw UsageError(name + ": missing " + positionalNames[line.positional.size()]);
    return line;
}

bool PrintsHelp(const Command& command, const Arguments& arguments) {
    if (arguments.size() != 1 || arguments[0] != "--help") return false;
    std::printf("usage: plintary %s\n", command.synopsis);
    return true;
}

}  // namespace PlintaryCli
