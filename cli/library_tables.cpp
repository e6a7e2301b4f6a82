/*
 * Passes the table options of the command line to the library and rewords its refusals as
 * UsageErrors. SetTableOptions acts before a run, RethrowTableFault on the failure a run ended
 * with.
 */
#include "library_tables.h"

#include "command_line.h"
#include "commands.h"

#include <plintary/plintary.hpp>

#include <algorithm>
#include <cstdio>

namespace PlintaryCli {

namespace {

bool StartsWith(const std::string& text, const std::string& start) {
    // A text shorter than the start compares unequal, without throwing.
    return text.compare(0, start.size(), start) == 0;
}

}  // namespace

void SetTableOptions(const std::string& command, const CommandLine& line,
                     plintary::Options& options) {
    const std::string format = line.Value("format");
    if (!format.empty()) {
        // The library judges the value as it is set, so the accepted formats are not listed here.
        try {
            options.set("format", format);
        } catch (const plintary::Error&) {
            throw UsageError(command + ": unknown --format " + format);
        }
    }
    // Has, not an empty value, decides: a delimiter given as empty still reaches the library.
    if (!line.Has("delimiter")) return;
    const std::string delimiter = line.Value("delimiter");
    try {
        options.set("delimiter", delimiter);
    } catch (const plintary::Error&) {
        throw UsageError(command +
                         ": --delimiter wants one character other than a quote or a line "
                         "break, not " +
                         delimiter);
    }
}

void RethrowTableFault(const std::string& command, const plintary::Error& failure) {
    // Such a message already names the option at fault, so only the command is put before it.
    if (failure.code() == E_INVALIDARG && StartsWith(failure.message(), "--table "))
        throw UsageError(command + ": " + failure.message());
    if (failure.code() == E_INVALIDARG && !failure.detail().empty()) {
        const std::string& before = failure.detail();
        // Prints each line of the detail under its own prefix. For "a\nb" (size 3), start goes 0,
        // 2, 4 and the loop ends after two lines; the min turns npos into the size.
        for (size_t start = 0; start <= before.size();) {
            const size_t end = std::min(before.find('\n', start), before.size());
            std::fprintf(stderr, "plintary: %s\n", before.substr(start, end - start).c_str());
            start = end + 1;
        }
        throw UsageError(failure.message());
    }
    throw failure;
}

}  // namespace PlintaryCli
