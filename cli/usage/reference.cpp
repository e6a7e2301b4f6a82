/*
 * Builds two texts from the tables that describe the command line: the manual page in roff and the
 * bash completion script. Roff is for text out of the tables, not for the markup put around it,
 * whose backslashes it would escape too. The script is made of fixed shell functions with case
 * branches worked out per command between them. Both texts grow by appending to one string, so the
 * order of the statements is the order of the output.
 */
#include "reference.h"

#include "usage.h"

#include <algorithm>
#include <cctype>

namespace PlintaryCli {

namespace {

// Text as roff takes it: backslashes and dashes escaped, a line never beginning with a
// control character, a line break allowed after each "|" of a list of choices.
std::string Roff(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\\') out += "\\e";
        else if (c == '-') out += "\\-";
        else if (c == '|') out += "|\\:";
        else out += c;
    }
    // The \& prints nothing, but it keeps a leading . or ' from being read as a request. The text
    // should be a single line, as the first character alone is looked at.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

std::string Upper(std::string text) {
    // toupper is undefined for a negative char, hence the cast to unsigned char first.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string OptionTerm(const OptionInfo& option) {
    // .TP takes the next line as the tag and what follows as its indented text, so the names and
    // the value have to stay on one line, with the help after the line feed.
    std::string term = ".TP\n";
    if (option.shortName != 0) term += "\\fB\\-" + std::string(1, option.shortName) + "\\fR, ";
    term += "\\fB" + Roff(std::string("--") + option.longName) + "\\fR";
    if (option.valueName != nullptr) term += "=\\fI" + Roff(option.valueName) + "\\fR";
    std::string help = option.help;
    if (option.repeatable) help += " May be given more than once.";
    return term + "\n" + Roff(help) + "\n";
}

std::string Paragraphs(const std::vector<const char*>& paragraphs) {
    std::string out;
    for (const char* paragraph : paragraphs) out += ".PP\n" + Roff(paragraph) + "\n";
    return out;
}

std::string Words(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& word : words) out += (out.empty() ? "" : " ") + word;
    return out;
}

std::vector<std::string> OptionWords(const std::vector<OptionInfo>& options) {
    std::vector<std::string> words;
    for (const OptionInfo& option : options) {
        // The braces make a string of the two characters; parentheses would ask for a count and a
        // character, 45 copies of the letter, as '-' is 45 in ASCII.
        if (option.shortName != 0) words.push_back(std::string{'-', option.shortName});
        words.push_back(std::string("--") + option.longName);
    }
    return words;
}

// The options of a command that take a value of this kind, as a case pattern; empty for
// none.
std::string ValuePattern(const CommandInfo& command, ValueKind kind) {
    std::vector<std::string> names;
    for (const OptionInfo& option : command.options) {
        if (option.valueName == nullptr || option.kind != kind) continue;
        if (option.shortName != 0) names.push_back(std::string{'-', option.shortName});
        names.push_back(std::string("--") + option.longName);
    }
    std::string pattern;
    // Joined by bars, as in -o|--output, the names match either spelling in one case branch.
    for (const std::string& name : names) pattern += (pattern.empty() ? "" : "|") + name;
    return pattern;
}

// The values that an option's value name lists, as "csv|tsv" does; none where it names a
// placeholder, which is written in capitals (FILE, OUT.dwf|-).
std::vector<std::string> Choices(const OptionInfo& option) {
    std::vector<std::string> choices;
    if (option.valueName == nullptr) return choices;
    const std::string name = option.valueName;
    // For csv|tsv (size 7) the bars are at 3 and, by min, at 7; then at is 8 and the loop ends.
    // The test is <= so that a bar at the very end still gives its empty last choice, which makes
    // the whole list no choices.
    for (size_t at = 0; at <= name.size();) {
        const size_t bar = std::min(name.find('|', at), name.size());
        const std::string choice = name.substr(at, bar - at);
        const bool word = !choice.empty() && std::all_of(choice.begin(), choice.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        });
        // One part that is no plain word drops the whole list: FILE fails by its capitals,
        // OUT.dwf|- at its first part. A lone dash would pass the character test, so it is ruled
        // out by name.
        if (!word || choice == "-") return {};
        choices.push_back(choice);
        at = bar + 1;
    }
    return choices;
}

// The case lines that complete the values of a command's options which name no file: the
// choices the value name lists, or nothing.
std::string ChoiceCases(const CommandInfo& command) {
    std::string cases;
    for (const OptionInfo& option : command.options) {
        // Options without a value need no branch, and those of another kind get theirs from
        // ValuePattern.
        if (option.valueName == nullptr || option.kind != ValueKind::None) continue;
        std::string names = std::string("--") + option.longName;
        if (option.shortName != 0) names = std::string{'-', option.shortName} + "|" + names;
        const std::vector<std::string> choices = Choices(option);
        const std::string offer =
            choices.empty() ? ""
                            : "COMPREPLY=($(compgen -W \"" + Words(choices) + "\" -- \"$cur\")); ";
        // The return is written even without choices: the word after such an option is its value,
        // so the script must not go on to offer options or arguments for it. With choices the
        // branch reads: --format) COMPREPLY=($(compgen -W "csv tsv" -- "$cur")); return ;;
        cases += "            " + names + ") " + offer + "return ;;\n";
    }
    return cases;
}

const char* CompletionOf(ValueKind kind) {
    switch (kind) {
        case ValueKind::File: return "_plintary_files";
        case ValueKind::Directory: return "_plintary_directories";
        case ValueKind::Command: return "_plintary_commands";
        // Falls to the empty string, which callers have to test for, since it is no shell function
        // to call.
        case ValueKind::None: break;
    }
    return "";
}

}  // namespace

std::string ManualPage(const std::string& version) {
    std::string page;
    page += ".\\\" The manual page of plintary, made from the description of its command line.\n";
    // .nh and .ad l turn off hyphenation and justified margins, so that option names and commands
    // are not split or stretched.
    page += ".TH PLINTARY 1 \"\" \"plintary " + version + "\" \"User Commands\"\n.nh\n.ad l\n";
    page += ".SH NAME\nplintary \\- " + Roff(kProgramSummary) + "\n";
    // Between .nf and .fi lines are not filled, which keeps each synopsis on a line of its own.
    page += ".SH SYNOPSIS\n.nf\n";
    page +=
        "\\fBplintary\\fR [\\fIglobal options\\fR] \\fIcommand\\fR [\\fIoptions\\fR] [\\fIarguments\\fR]\n";
    for (const CommandInfo& command : Commands())
        page += "\\fBplintary\\fR " + Roff(command.Synopsis()) + "\n";
    page += ".fi\n.SH DESCRIPTION\n";
    // The section heading opens the first paragraph itself; .PP is wanted from the second on.
    for (size_t i = 0; i < kProgramDescriptionCount; ++i)
        page += (i == 0 ? "" : ".PP\n") + Roff(kProgramDescription[i]) + "\n";
    page +=
        ".SH \"GLOBAL OPTIONS\"\nThey may be given before the command or among its arguments.\n";
    for (const OptionInfo& option : GlobalOptions()) page += OptionTerm(option);
    for (const CommandInfo& command : Commands()) {
        page += ".SH \"PLINTARY " + Upper(command.name) + "\"\n";
        page += "\\fBplintary\\fR " + Roff(command.Synopsis()) + "\n";
        page += Paragraphs(command.description);
        if (!command.options.empty()) {
            page += ".SS Options\n";
            for (const OptionInfo& option : command.options) page += OptionTerm(option);
        }
        page += ".SS Output\n" + Paragraphs(command.output);
    }
    page += ".SH ENVIRONMENT\n";
    for (const SettingInfo& setting : Settings())
        page += ".TP\n.B " + Roff(setting.name) + "\n" + Roff(setting.help) + "\n";
    page += ".SH \"EXIT STATUS\"\n";
    for (const ExitStatusInfo& status : ExitStatuses())
        page += ".TP\n.B " + Roff(status.status) + "\n" + Roff(status.meaning) + "\n";
    page += ".SH EXAMPLES\n";
    for (const ExampleInfo& example : Examples()) {
        // An example with an empty description follows the one before it without a paragraph
        // between; what must not be null, as its first character is read.
        if (example.what[0] != '\0') page += ".PP\n" + Roff(example.what) + "\n";
        page += ".RS\n.nf\n$ " + Roff(example.commandLine) + "\n.fi\n.RE\n";
    }
    return page;
}

std::string BashCompletion() {
    std::vector<std::string> commandNames;
    for (const CommandInfo& command : Commands()) commandNames.push_back(command.name);
    const std::string globals = Words(OptionWords(GlobalOptions()));

    std::string script =
        "# bash completion for plintary, made from the description of its command "
        "line.\n\n_plintary_files() { compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- "
        "\"$1\")); }\n_plintary_directories() { compopt -o filenames 2>/dev/null; "
        "COMPREPLY=($(compgen -d -- \"$1\")); }\n"
        "_plintary_commands() { COMPREPLY=($(compgen -W \"" +
        Words(commandNames) +
        "\" -- \"$1\")); }\n"
        "\n"
        "# Whether the command's option $2 takes a value.\n"
        "_plintary_takes_value() {\n"
        "    case $1 in\n";
    // Writes one branch for a command that has options with values; a command without them falls
    // to the *) branch, which answers 1.
    for (const CommandInfo& command : Commands()) {
        std::vector<std::string> valued;
        for (const OptionInfo& option : command.options) {
            if (option.valueName == nullptr) continue;
            if (option.shortName != 0) valued.push_back(std::string{'-', option.shortName});
            valued.push_back(std::string("--") + option.longName);
        }
        // The spaces at both ends and around $2 make the match one of whole words: in " -o
        // --output " the word --out is not found, --output is.
        if (!valued.empty())
            script += "    " + std::string(command.name) + ") [[ \" " + Words(valued) +
                      " \" == *\" $2 \"* ]] ;;\n";
    }
    // The loop finds the command, the first word without a dash, and counts the arguments before
    // the cursor, stepping over option values. In "plintary update --data=a.json pkg" bash sees
    // --data, = and a.json as words 2, 3 and 4; at 2 the = that follows moves i to 4, the loop's
    // step to 5, and pkg is counted. Written as "--data a.json", one word is skipped instead of
    // two.
    script +=
        "    *) return 1 ;;\n    esac\n}\n\n_plintary() {\n    local cur=${COMP_WORDS[COMP_CWORD]} "
        "prev=${COMP_WORDS[COMP_CWORD-1]}\n    local word command= arguments=0 i\n    # bash "
        "splits --option=value at the '='.\n    if [[ $cur == = ]]; then cur=\n    elif [[ $prev "
        "== = ]]; then prev=${COMP_WORDS[COMP_CWORD-2]}; fi\n    for ((i = 1; i < COMP_CWORD; "
        "i++)); do\n        word=${COMP_WORDS[i]}\n        if [[ -z $command ]]; then\n            "
        "[[ $word == -* ]] || command=$word\n        elif [[ $word == -* ]]; then\n            if "
        "_plintary_takes_value \"$command\" \"$word\"; then\n                if [[ "
        "${COMP_WORDS[i+1]} == = ]]; then i=$((i + 2)); else i=$((i + 1)); fi\n            "
        "fi\n        else\n            arguments=$((arguments + 1))\n        fi\n    done\n    if "
        "[[ -z $command ]]; then\n"
        "        if [[ $cur == -* ]]; then COMPREPLY=($(compgen -W \"" +
        globals +
        "\" -- \"$cur\"))\n"
        "        else _plintary_commands \"$cur\"; fi\n"
        "        return\n"
        "    fi\n"
        "    case $command in\n";
    // A command's branch tries three things in turn: the value of the option before the cursor,
    // then option names if the word begins with a dash, then the argument at this position. Values
    // come first because one may itself begin with a dash, as "-" does.
    for (const CommandInfo& command : Commands()) {
        script += "    " + std::string(command.name) + ")\n";
        std::string valueCases;
        for (const ValueKind kind : {ValueKind::File, ValueKind::Directory}) {
            const std::string pattern = ValuePattern(command, kind);
            // Without this test a command with no such option would get a branch with an empty
            // pattern, which is a syntax error in bash.
            if (!pattern.empty())
                valueCases +=
                    "            " + pattern + ") " + CompletionOf(kind) + " \"$cur\"; return ;;\n";
        }
        valueCases += ChoiceCases(command);
        if (!valueCases.empty())
            script += "        case $prev in\n" + valueCases + "        esac\n";
        script +=
            "        if [[ $cur == -* ]]; then\n"
            "            COMPREPLY=($(compgen -W \"" +
            Words(OptionWords(command.options)) + (command.options.empty() ? "" : " ") + globals +
            "\" -- \"$cur\"))\n"
            "            return\n"
            "        fi\n"
            "        case $arguments in\n";
        // The index equals the number of arguments already given: 0 completes the first one. Past
        // the last argument no branch matches and nothing is offered.
        for (size_t i = 0; i < command.arguments.size(); ++i) {
            const char* completion = CompletionOf(command.arguments[i].kind);
            // An argument of kind None gets no branch, as there is no function to name in it; a
            // case left without branches is still valid in bash.
            if (completion[0] != '\0')
                script += "            " + std::to_string(i) + ") " + completion + " \"$cur\" ;;\n";
        }
        script += "        esac\n        ;;\n";
    }
    // Closes the case and _plintary, then registers the function, which has to be defined by the
    // time bash completes a plintary command.
    script += "    esac\n}\n\ncomplete -F _plintary plintary\n";
    return script;
}

}  // namespace PlintaryCli
