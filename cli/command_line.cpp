/*
 * Turns argument words into flags, options and plain arguments with getopt_long, checked against
 * the descriptions of a command. An option table gives getopt_long its short string and long
 * array, and maps each code it answers back to a description. The options in front of the command
 * name are scanned first; the second scan adds to those flags what follows the name. getopt_long
 * keeps its position in process-wide variables (optind, optopt, optarg), so one scan has to end
 * before the next begins, and both start by setting optind to 0. What is wrong is thrown as a
 * UsageError at the first fault met.
 */
#include "command_line.h"

#include <getopt.h>

#include "util/nearest_name.h"

#include <cstring>

namespace PlintaryCli {

namespace {

// getopt_long's code for an option without a short name: past every char.
constexpr int kLongOnly = 256;

// The options a command takes, its own and the global ones, as getopt_long wants them.
class OptionTable {
public:
    // Keeps pointers to the descriptions, which must outlive the table. An option with short name
    // 'o' and a value adds "o:" to the short string, one without a value just its letter.
    explicit OptionTable(const std::vector<const OptionInfo*>& options) : options_(options) {
        optstring_ = "-:";  // arguments in order, as code 1; ':' for a missing value
        for (size_t i = 0; i < options_.size(); ++i) {
            const OptionInfo& option = *options_[i];
            const int argument = option.valueName != nullptr ? required_argument : no_argument;
            longOptions_.push_back({option.longName, argument, nullptr, CodeOf(i)});
            if (option.shortName != 0) {
                optstring_ += option.shortName;
                if (option.valueName != nullptr) optstring_ += ':';
            }
        }
        // getopt_long has no count of the long options; it stops at this zero entry.
        longOptions_.push_back({nullptr, 0, nullptr, 0});
    }

    const char* Shorts() const { return optstring_.c_str(); }
    const option* Longs() const { return longOptions_.data(); }

    // The option of a code that getopt_long answered, or null.
    const OptionInfo* ByCode(int code) const {
        // The first match wins, so the order of the options decides when two share a short name.
        for (size_t i = 0; i < options_.size(); ++i)
            if (CodeOf(i) == code) return options_[i];
        return nullptr;
    }

    // The long options that begin with this text (before any '=').
    std::vector<const OptionInfo*> Matching(const std::string& text) const {
        // Empty text matches every option, which is how UnknownOption lists all the names.
        std::vector<const OptionInfo*> found;
        for (const OptionInfo* option : options_)
            if (std::strncmp(option->longName, text.c_str(), text.size()) == 0)
                found.push_back(option);
        return found;
    }

private:
    // A short name serves as the code for both spellings, so -o and its long form need no separate
    // handling. Without one the index makes the code unique: the option at index 3 gets 259.
    int CodeOf(size_t index) const {
        const char name = options_[index]->shortName;
        return name != 0 ? static_cast<unsigned char>(name) : kLongOnly + static_cast<int>(index);
    }

    std::vector<const OptionInfo*> options_;
    std::string optstring_;
    std::vector<option> longOptions_;
};

// How the user wrote an option: "--data" (whatever abbreviation was typed), or "-o".
std::string AsTyped(const OptionInfo& option, const char* argument) {
    const bool typedLong = argument != nullptr && std::strncmp(argument, "--", 2) == 0;
    return typedLong ? "--" + std::string(option.longName) : std::string{'-', option.shortName};
}

// "--colour=red" names "--colour".
std::string LongTyped(const char* argument) {
    const std::string text = argument;
    return text.substr(0, text.find('='));
}

// command is empty for the options before a command.
[[noreturn]] void UnknownOption(const std::string& command, const OptionTable& table,
                                const char* argument, int shortName) {
    const std::string prefix = command.empty() ? std::string() : command + ": ";
    // optopt is 0 when a long option was unknown or ambiguous, so a value here means a short
    // letter.
    if (shortName != 0)
        throw UsageError(prefix + "unknown option -" +
                         std::string(1, static_cast<char>(shortName)));
    const std::string typed = LongTyped(argument);
    const std::vector<const OptionInfo*> matching = table.Matching(typed.substr(2));
    // getopt_long refuses an abbreviation that fits several options: "--ver" fits both --verbose
    // and --version, and the message lists them.
    if (matching.size() > 1) {
        std::string names;
        for (const OptionInfo* option : matching)
            names += (names.empty() ? "" : ", ") + std::string("--") + option->longName;
        throw UsageError(prefix + "ambiguous option " + typed + " (" + names + ")");
    }
    std::vector<std::string> names;
    for (const OptionInfo* option : table.Matching(""))
        names.push_back(std::string("--") + option->longName);
    throw UsageError(prefix + "unknown option " + typed +
                     DWFUtil::DidYouMean(typed, {names.begin(), names.end()}));
}

// getopt_long over a copy of the arguments, which it reorders; argv[0] is what messages
// call the command.
struct Scan {
    Scan(const std::string& name, const Arguments& arguments, const OptionTable& table)
        : words(arguments), table(table) {
        // The name goes in before any pointer is taken, since inserting moves the strings. argv
        // points into words, so words must not change afterwards, nor a Scan be copied.
        words.insert(words.begin(), name);
        for (std::string& word : words) argv.push_back(&word[0]);
        argv.push_back(nullptr);
        optind = 0;  // GNU getopt: start afresh
        opterr = 0;
    }
    // The next option's code, 1 for an argument, -1 at the end; for options, which one.
    // typed is the word the option was in (its value may follow in the next).
    int Next(const OptionInfo*& option, const char*& typed) {
        // Taken before the call, which moves optind on. In a cluster such as -qv, optind stays on
        // the word until its last letter is read. It is 0 before the first call, when scanning
        // begins at argv[1].
        const int at = optind > 0 ? optind : 1;
        const int code = getopt_long(static_cast<int>(words.size()), argv.data(), table.Shorts(),
                                     table.Longs(), nullptr);
        typed = at < static_cast<int>(words.size()) ? argv[at] : nullptr;
        // On '?' and ':' the option concerned is in optopt; an unknown long option leaves 0 there,
        // which gives null.
        option = table.ByCode(code == '?' || code == ':' ? optopt : code);
        return code;
    }
    // The arguments getopt_long left after a "--".
    std::vector<std::string> Rest() const {
        // Meaningful only once Next has answered -1. For "a -- -b", a came as code 1 and -b is
        // left for here.
        std::vector<std::string> rest;
        for (size_t i = static_cast<size_t>(optind); i < words.size(); ++i) rest.push_back(argv[i]);
        return rest;
    }

    std::vector<std::string> words;
    std::vector<char*> argv;
    const OptionTable& table;
};

// Only turns flags on, so a repeated flag is harmless and those given before the command name stay
// set.
void SetFlag(GlobalFlags& flags, const OptionInfo& option) {
    const std::string name = option.longName;
    if (name == "quiet") flags.quiet = true;
    if (name == "verbose") flags.verbose = true;
    if (name == "help") flags.help = true;
    if (name == "version") flags.version = true;
}

// Compares addresses, not names, so GlobalOptions() has to hand out the same objects at each call.
bool IsGlobal(const OptionInfo* option) {
    for (const OptionInfo& global : GlobalOptions())
        if (&global == option) return true;
    return false;
}

void CheckFlags(const GlobalFlags& flags) {
    if (flags.quiet && flags.verbose) throw UsageError("-q and -v cannot be given together");
}

// "PACKAGE|-" is called PACKAGE in messages; "[COMMAND]" may be left out.
std::string ArgumentName(const ArgumentInfo& argument) {
    const std::string name = argument.name;
    return name.substr(0, name.find('|'));
}

bool IsOptionalArgument(const ArgumentInfo& argument) { return argument.name[0] == '['; }

// "PACKAGE|DIR..." takes one argument or more, "[PACKAGE|DIR...]" any number.
bool IsRepeatedArgument(const ArgumentInfo& argument) {
    // The closing bracket goes first, so that "[PACKAGE|DIR...]" also ends in the three dots.
    std::string name = argument.name;
    if (!name.empty() && name.back() == ']') name.pop_back();
    return name.size() > 3 && name.compare(name.size() - 3, 3, "...") == 0;
}

}  // namespace

// ParseCommandLine puts global options in flags, not in options, so a global --quiet is not found
// here.
bool CommandLine::Has(const char* longName) const {
    for (const auto& given : options)
        if (std::strcmp(given.first->longName, longName) == 0) return true;
    return false;
}

// Answers the first value; for a repeatable option, walk options instead.
std::string CommandLine::Value(const char* longName) const {
    for (const auto& given : options)
        if (std::strcmp(given.first->longName, longName) == 0) return given.second;
    return std::string();
}

// command must be set, and longName must be an option it describes.
std::string CommandLine::NearestChoice(const char* longName) const {
    return DWFUtil::DidYouMean(Value(longName), command->FindLong(longName)->Choices());
}

size_t ParseGlobalOptions(const Arguments& arguments, GlobalFlags& flags) {
    std::vector<const OptionInfo*> globals;
    for (const OptionInfo& option : GlobalOptions()) globals.push_back(&option);
    const OptionTable table(globals);
    // Scanning stops at the first argument, the command's name: '+' in front.
    const std::string shorts = std::string("+") + (table.Shorts() + 1);
    std::vector<std::string> words = arguments;
    words.insert(words.begin(), "plintary");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(&word[0]);
    argv.push_back(nullptr);
    optind = 0;
    opterr = 0;
    // Global options must be plain flags: the loop has no step for a value.
    for (;;) {
        const int code = getopt_long(static_cast<int>(words.size()), argv.data(), shorts.c_str(),
                                     table.Longs(), nullptr);
        if (code == -1) break;
        const char* typed = argv[optind - 1];
        if (code == '?') {
            const OptionInfo* option = table.ByCode(optopt);
            if (option != nullptr) throw UsageError(AsTyped(*option, typed) + " takes no value");
            UnknownOption(std::string(), table, typed, optopt);
        }
        SetFlag(flags, *table.ByCode(code));
    }
    CheckFlags(flags);
    // optind counts the program name put in front. For "-q table x" scanning stops at optind 2,
    // and the answer is 1, the place of "table".
    return static_cast<size_t>(optind - 1);
}

CommandLine ParseCommandLine(const CommandInfo& command, const Arguments& arguments,
                             const GlobalFlags& flags) {
    // The command's own options come first, so they win over a global one with the same short
    // name.
    std::vector<const OptionInfo*> options;
    for (const OptionInfo& option : command.options) options.push_back(&option);
    for (const OptionInfo& option : GlobalOptions()) options.push_back(&option);
    const OptionTable table(options);
    CommandLine line;
    line.command = &command;
    line.flags = flags;
    const std::string name = command.name;
    Scan scan(name, arguments, table);
    for (;;) {
        const OptionInfo* option = nullptr;
        const char* typed = nullptr;
        const int code = scan.Next(option, typed);
        if (code == -1) break;
        if (code == 1) {
            line.arguments.push_back(optarg);
            continue;
        }
        if (code == ':') throw UsageError(AsTyped(*option, typed) + " needs a value");
        // A known option here is a flag written with a value, such as --quiet=1.
        if (code == '?') {
            if (option != nullptr) throw UsageError(AsTyped(*option, typed) + " takes no value");
            UnknownOption(name, table, typed, optopt);
        }
        if (IsGlobal(option)) {
            SetFlag(line.flags, *option);
            continue;
        }
        if (option->valueName != nullptr) {
            // Catches "--data=", where a value is present but empty; ':' covers only an absent
            // one.
            if (*optarg == '\0') throw UsageError(AsTyped(*option, typed) + " needs a value");
            if (!option->repeatable && line.Has(option->longName))
                throw UsageError(AsTyped(*option, typed) + " given twice");
        } else if (line.Has(option->longName)) {
            continue;
        }
        line.options.emplace_back(option, option->valueName != nullptr ? optarg : "");
    }
    for (std::string& rest : scan.Rest()) line.arguments.push_back(std::move(rest));
    // Checked again on the merged flags, since -q may stand before the command name and -v after
    // it.
    CheckFlags(line.flags);
    // The line returned here may lack required options and arguments, so callers must look at
    // these flags first.
    if (line.flags.help || line.flags.version) return line;

    for (const OptionInfo& option : command.options)
        if (option.required && !line.Has(option.longName))
            throw UsageError(name + ": missing --" + option.longName);
    size_t required = 0;
    for (const ArgumentInfo& argument : command.arguments)
        if (!IsOptionalArgument(argument)) ++required;
    // The count given is also the index of the first one missing, provided optional arguments are
    // described last.
    if (line.arguments.size() < required)
        throw UsageError(name + ": missing " +
                         ArgumentName(command.arguments[line.arguments.size()]));
    const bool repeated =
        !command.arguments.empty() && IsRepeatedArgument(command.arguments.back());
    if (line.arguments.size() > command.arguments.size() && !repeated)
        throw UsageError(name + ": unexpected argument " +
                         line.arguments[command.arguments.size()]);
    return line;
}

}  // namespace PlintaryCli
