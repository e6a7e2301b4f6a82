// The manual page and the bash completion that the build makes from the description of the
// command line: the page renders without warnings and holds every command and option that
// --help shows, and the completion loads in bash and offers the commands and options.
#include "cli/cli_process.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace CliTest;

// The output of a shell command, and whether it succeeded.
bool Shell(const std::string& command, std::string& output) {
    output.clear();
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return false;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    return pclose(pipe) == 0;
}

bool Have(const char* program) {
    std::string ignored;
    return Shell(std::string("command -v ") + program + " >/dev/null 2>&1", ignored);
}

class CliReference : public CliProcess {
protected:
    // What bash's completion offers for the words, the last being completed.
    std::vector<std::string> Complete(const std::vector<std::string>& words) {
        std::string array;
        for (const std::string& word : words) array += " " + Quote(word);
        const std::string script = "source " + Quote(PLINTARY_COMPLETION) + " && COMP_WORDS=(" +
                                   array + ") && COMP_CWORD=" + std::to_string(words.size() - 1) +
                                   " && _plintary && printf '%s\\n' \"${COMPREPLY[@]}\"";
        std::string output;
        EXPECT_TRUE(
            Shell("cd " + Quote(dir_.string()) + " && bash --norc -c " + Quote(script), output))
            << output;
        std::vector<std::string> offered;
        size_t at = 0;
        for (size_t end; (end = output.find('\n', at)) != std::string::npos; at = end + 1)
            if (end > at) offered.push_back(output.substr(at, end - at));
        std::sort(offered.begin(), offered.end());  // files come in the directory's order
        return offered;
    }
};

// Each option that a command's --help lists, as "--name".
std::set<std::string> HelpOptions(const std::string& help) {
    std::set<std::string> options;
    const std::regex option("(--[a-z][a-z-]*)");
    for (std::sregex_iterator it(help.begin(), help.end(), option), end; it != end; ++it)
        options.insert((*it)[1]);
    return options;
}

TEST_F(CliReference, TheManualPageRendersAndCoversEveryCommandAndOption) {
    if (!Have("groff") || !Have("man"))
        GTEST_SKIP() << "no groff or man here to render the manual page with";
    std::string warnings;
    ASSERT_TRUE(
        Shell("groff -man -Tascii -ww -z " + Quote(PLINTARY_MANUAL_PAGE) + " 2>&1", warnings));
    EXPECT_EQ(warnings, "");
    std::string page;
    ASSERT_TRUE(Shell(
        "MANWIDTH=200 LC_ALL=C man -P cat -l " + Quote(PLINTARY_MANUAL_PAGE) + " 2>&1", page));
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "GLOBAL OPTIONS", "ENVIRONMENT",
                                "EXIT STATUS", "EXAMPLES", "TMPDIR", "PLINTARY_THREADS"})
        EXPECT_NE(page.find(section), std::string::npos) << section;
    for (const char* command :
         {"create", "read", "extract", "info", "validate", "diff", "table", "version", "help"}) {
        const Outcome help = Run({command, "--help"});
        ASSERT_EQ(help.status, 0) << command;
        std::string upper = command;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_NE(page.find("PLINTARY " + upper), std::string::npos) << command;
        // The synopsis line of the help is the page's, and so is every option.
        const std::string synopsis = help.out.substr(7, help.out.find('\n') - 7);
        EXPECT_NE(page.find(synopsis), std::string::npos) << synopsis;
        for (const std::string& option : HelpOptions(help.out))
            EXPECT_NE(page.find(option), std::string::npos) << command << " " << option;
    }
}

TEST_F(CliReference, TheCompletionOffersCommandsOptionsAndFiles) {
    if (!Have("bash")) GTEST_SKIP() << "no bash here to load the completion in";
    std::string registered;
    ASSERT_TRUE(Shell("bash --norc -c " + Quote("source " + Quote(PLINTARY_COMPLETION) +
                                                " && complete -p plintary"),
                      registered));
    EXPECT_NE(registered.find("-F _plintary plintary"), std::string::npos) << registered;

    WriteFile(dir_ / "assembly.json", "{}");
    WriteFile(dir_ / "assembly.dwf", "");
    fs::create_directories(dir_ / "assets");
    using Words = std::vector<std::string>;
    EXPECT_EQ(Complete({"plintary", ""}),
              (Words{"catalog", "create", "diff", "extract", "help", "info", "read", "table",
                     "validate", "version", "view"}));
    EXPECT_EQ(Complete({"plintary", "re"}), (Words{"read"}));
    EXPECT_EQ(Complete({"plintary", "help", "ex"}), (Words{"extract"}));
    EXPECT_EQ(Complete({"plintary", "--h"}), (Words{"--help"}));
    const Words createOptions = Complete({"plintary", "create", "--"});
    for (const char* option : {"--data", "--attach", "--output", "--help"})
        EXPECT_NE(std::find(createOptions.begin(), createOptions.end(), option),
                  createOptions.end())
            << option;
    EXPECT_EQ(Complete({"plintary", "create", "--data", "as"}),
              (Words{"assembly.dwf", "assembly.json", "assets"}));
    EXPECT_EQ(Complete({"plintary", "create", "--data", "=", "assembly.j"}),
              (Words{"assembly.json"}));
    EXPECT_EQ(Complete({"plintary", "read", "--extract", "as"}), (Words{"assets"}));
    EXPECT_EQ(Complete({"plintary", "read", "--extract", "assets", "assembly.d"}),
              (Words{"assembly.dwf"}));
    // The values of an option whose description lists them are those, not files.
    EXPECT_EQ(Complete({"plintary", "table", "--of", ""}),
              (Words{"alternates", "attachments", "attributes", "bom", "flat", "items",
                     "manufacturers", "package", "tree", "where-used"}));
    EXPECT_EQ(Complete({"plintary", "table", "--of", "at"}), (Words{"attachments", "attributes"}));
    EXPECT_EQ(Complete({"plintary", "table", "--format", "=", ""}), (Words{"csv", "tsv"}));
    EXPECT_EQ(Complete({"plintary", "table", "--of", "bom", "as"}),
              (Words{"assembly.dwf", "assembly.json", "assets"}));
    // extract's second argument is an entry, which no file names.
    EXPECT_EQ(Complete({"plintary", "extract", "assembly.dwf", "as"}), (Words{}));
}

}  // namespace
