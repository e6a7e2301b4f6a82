// The one description of the command line: its commands with their arguments, options,
// what they do and what they print, the global options, the settings and the exit
// statuses. The option parsing, --help, the manual page and the shell completion are all
// made from it, so that they cannot drift apart.
//
// Texts are plain: paragraphs of sentences, without markup and without line breaks, for
// each reader to fill to its width. A value or argument name is written in capitals
// (FILE, OUT.dwf); "-" as a value stands for standard input or output.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace PlintaryCli {

// What a value or an argument names, for completion.
enum class ValueKind { None, File, Directory, Command };

struct OptionInfo {
    char shortName;         // 0 when the option has none
    const char* longName;   // without the dashes
    const char* valueName;  // null for an option that takes no value
    ValueKind kind;
    bool repeatable;
    const char* help;
    bool required = false;  // the command cannot run without it

    // "-o" when there is a short name, else "--data".
    std::string Name() const;
    // The values it takes when its value name lists them in lower case ("csv|tsv"), else
    // none (a name such as "EDM.json|-" names what the value is, not its choices).
    std::vector<std::string_view> Choices() const;
};

struct ArgumentInfo {
    const char* name;  // "PACKAGE|-"
    ValueKind kind;
};

struct CommandInfo {
    const char* name;
    const char* summary;  // one line, for lists of commands
    std::vector<ArgumentInfo> arguments;
    std::vector<OptionInfo> options;
    std::vector<const char*> description;  // paragraphs
    std::vector<const char*> output;       // paragraphs

    // "create [--data EDM.json|-] ... [-o OUT.dwf|-]", after "plintary ".
    std::string Synopsis() const;
    const OptionInfo* FindLong(const std::string& name) const;
    const OptionInfo* FindShort(char name) const;
};

struct SettingInfo {
    const char* name;
    const char* help;
};

struct ExitStatusInfo {
    const char* status;
    const char* meaning;
};

struct ExampleInfo {
    const char* what;
    const char* commandLine;  // after "$ "
};

// The commands in the order they are listed.
const std::vector<CommandInfo>& Commands();
// The command of that name, or null.
const CommandInfo* FindCommand(const std::string& name);
// The names of the commands, for "did you mean".
std::vector<std::string_view> CommandNames();
// Options that every command takes too, before its name or among its arguments.
const std::vector<OptionInfo>& GlobalOptions();
const std::vector<SettingInfo>& Settings();
const std::vector<ExitStatusInfo>& ExitStatuses();

const std::vector<ExampleInfo>& Examples();

// A file installed in the data folder (share/plintary), for the manual page's FILES.
struct InstalledFileInfo {
    const char* name;  // relative to the data folder
    const char* help;
};
const std::vector<InstalledFileInfo>& InstalledFiles();
// The manual pages the manual page refers to, as "diff(1)".
const std::vector<const char*>& SeeAlso();

extern const char* const kProgramSummary;  // one line, for the manual page's NAME
extern const char* const kProgramDescription[];
extern const size_t kProgramDescriptionCount;

}  // namespace PlintaryCli
