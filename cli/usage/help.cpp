/*
 * Prints help as plain text from the descriptions of the commands and options. FillText breaks the
 * text into lines; the printing functions choose the indents. Where a label already stands on the
 * first line, they cut that many leading spaces off the filled text, so that the columns still
 * meet.
 */
#include "help.h"

namespace PlintaryCli {

namespace {

constexpr size_t kWidth = 80;
constexpr size_t kOptionColumn = 26;

void Paragraphs(const std::vector<const char*>& paragraphs, std::FILE* to) {
    for (const char* paragraph : paragraphs)
        std::fprintf(to, "%s\n\n", FillText(paragraph, 0, kWidth, 0).c_str());
}

// "  -o, --output=OUT.dwf|-" or "      --data=EDM.json|-".
std::string OptionLabel(const OptionInfo& option) {
    // The six spaces are as wide as "  -o, ", so long names line up with or without a short one.
    std::string label =
        option.shortName != 0 ? std::string("  -") + option.shortName + ", " : std::string(6, ' ');
    label += "--" + std::string(option.longName);
    if (option.valueName != nullptr) label += std::string("=") + option.valueName;
    return label;
}

void Options(const std::vector<OptionInfo>& options, std::FILE* to) {
    for (const OptionInfo& option : options) {
        std::string help = option.help;
        if (option.repeatable) help += " May be given more than once.";
        if (option.required) help += " Required.";
        const std::string label = OptionLabel(option);
        // At least two spaces part a label from its help. "  -o, --output=OUT.dwf|-" is 24 long,
        // 24 + 2 = 26 fits, and substr(24) leaves two of the 26 leading spaces; a label of 25 gets
        // a line of its own.
        if (label.size() + 2 <= kOptionColumn) {
            std::fprintf(
                to, "%s%s\n", label.c_str(),
                FillText(help, kOptionColumn, kWidth, kOptionColumn).substr(label.size()).c_str());
        } else {
            std::fprintf(to, "%s\n%s\n", label.c_str(),
                         FillText(help, kOptionColumn, kWidth, kOptionColumn).c_str());
        }
    }
}

}  // namespace

// Puts a word on the current line if it fits, else on the next. Empty text still gives the first
// indent, so callers can cut that many characters off it.
std::string FillText(const std::string& text, size_t indent, size_t width, size_t firstIndent) {
    std::string filled(firstIndent, ' ');
    size_t column = firstIndent;
    bool lineEmpty = true;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find(' ', at);
        const std::string word =
            text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        // Two spaces in a row give an empty word; skipping it shrinks them to one.
        if (word.empty()) continue;
        // The 1 is the space before the word: at column 75 of 80 a word of four still fits (75 + 1
        // + 4 = 80), one of five does not. A word wider than the line stands unbroken on its own.
        if (!lineEmpty && column + 1 + word.size() > width) {
            filled += "\n" + std::string(indent, ' ');
            column = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            filled += ' ';
            ++column;
        }
        filled += word;
        column += word.size();
        lineEmpty = false;
    }
    return filled;
}

void PrintProgramHelp(std::FILE* to) {
    std::fprintf(to, "usage:\n");
    for (const CommandInfo& command : Commands())
        std::fprintf(to, "  plintary %s\n", command.Synopsis().c_str());
    std::fprintf(to, "  plintary --version\n  plintary --help\n\nCommands:\n");
    // Two spaces, nine for the name and one more make the 12 that the summary is indented by; a
    // longer name would push its first line to the right.
    for (const CommandInfo& command : Commands())
        std::fprintf(to, "  %-9s %s\n", command.name,
                     FillText(command.summary, 12, kWidth, 12).substr(12).c_str());
    std::fprintf(to, "\nGlobal options, before the command or among its arguments:\n");
    Options(GlobalOptions(), to);
    std::fprintf(to,
                 "\nplintary help COMMAND (or plintary COMMAND --help) tells what a command "
                 "does, its options and\nwhat it prints; man plintary tells all.\n");
}

void PrintCommandHelp(const CommandInfo& command, std::FILE* to) {
    std::fprintf(to, "usage: %s\n\n",
                 FillText("plintary " + command.Synopsis(), 4, kWidth, 0).c_str());
    Paragraphs(command.description, to);
    if (!command.options.empty()) {
        std::fprintf(to, "Options:\n");
        Options(command.options, to);
        std::fprintf(to, "\n");
    }
    std::fprintf(to, "Global options:\n");
    Options(GlobalOptions(), to);
    std::fprintf(to, "\nOutput:\n");
    for (const char* paragraph : command.output)
        std::fprintf(to, "%s\n", FillText(paragraph, 2, kWidth, 2).c_str());
}

}  // namespace PlintaryCli
