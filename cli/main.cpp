// The plintary command line: a small table of commands, each in a file of its own.
#include "com_client.h"
#include "commands.h"
#include "module/module.h"

#include <cstdio>

namespace {

using namespace PlintaryCli;

int RunVersion(const Arguments& arguments) {
    if (!arguments.empty()) throw UsageError("version takes no arguments");
    std::printf("plintary %s\n", PlintaryVersion());
    return 0;
}

const Command kVersionCommand = {"version", "version", RunVersion};

const Command* const kCommands[] = {&kCreateCommand,   &kReadCommand, &kExtractCommand, &kInfoCommand,
                                    &kValidateCommand, &kDiffCommand, &kTableCommand,   &kVersionCommand};

void PrintUsage(std::FILE* to) {
    std::fprintf(to, "usage:\n");
    for (const Command* command : kCommands) std::fprintf(to, "  plintary %s\n", command->synopsis);
    std::fprintf(to, "  plintary --version\n  plintary --help\n");
}

const Command* FindCommand(const std::string& name) {
    for (const Command* command : kCommands)
        if (name == command->name) return command;
    return nullptr;
}

void Fail(const std::string& message) { std::fprintf(stderr, "plintary: %s\n", message.c_str()); }

int Run(const Command& command, const Arguments& arguments) {
    try {
        return command.run(arguments);
    } catch (const UsageError& e) {
        Fail(e.what());
        return 2;
    } catch (const ComFailure& e) {
        Fail(FailureText(e));
        return 1;
    } catch (const std::exception& e) {
        Fail(e.what());
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage(stderr);
        return 2;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        PrintUsage(stdout);
        return 0;
    }
    const Command* command = FindCommand(name == "--version" ? "version" : name);
    if (command == nullptr) {
        Fail("unknown command " + name);
        PrintUsage(stderr);
        return 2;
    }
    return Run(*command, Arguments(argv + 2, argv + argc));
}
