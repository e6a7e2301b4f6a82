#include "command_line.h"

#include <algorithm>
#include <cstdio>

namespace PlintaryCli {

namespace {

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool LooksLikeOption(const std::string& argument) { return argument.size() > 1 && argument[0] == '-'; }

}  // namespace

std::string CommandLine::Option(const std::string& name) const {
    const auto found = options.find(name);
    return found == options.end() ? std::string() : found->second.front();
}

std::vector<std::string> CommandLine::Options(const std::string& name) const {
    const auto found = options.find(name);
    return found == options.end() ? std::vector<std::string>() : found->second;
}

CommandLine ParseCommandLine(const Command& command, const Arguments& arguments, const CommandSyntax& syntax) {
    const std::string name = command.name;
    CommandLine line;
    for (size_t at = 0; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        const bool repeatable = Contains(syntax.repeatableNames, argument);
        if (repeatable || Contains(syntax.optionNames, argument)) {
            if (at + 1 >= arguments.size() || arguments[at + 1].empty())
                throw UsageError(argument + " needs a value");
            std::vector<std::string>& values = line.options[argument];
            if (!values.empty() && !repeatable) throw UsageError(argument + " given twice");
            values.push_back(arguments[++at]);
        } else if (LooksLikeOption(argument) || line.positional.size() == syntax.positionalNames.size()) {
            throw UsageError(name + ": unexpected argument " + argument);
        } else {
            line.positional.push_back(argument);
        }
    }
    if (line.positional.size() < syntax.positionalNames.size())
        throw UsageError(name + ": missing " + syntax.positionalNames[line.positional.size()]);
    return line;
}

bool PrintsHelp(const Command& command, const Arguments& arguments) {
    if (arguments.size() != 1 || arguments[0] != "--help") return false;
    std::printf("usage: plintary %s\n", command.synopsis);
    return true;
}

}  // namespace PlintaryCli
