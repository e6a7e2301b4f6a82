/*
 * Turns the text of the table options into the structures that the table reader takes, and the
 * reader's faults into the command line's exceptions. Bad arguments end in a UsageError that names
 * the command.
 */
#include "table_arguments.h"

#include "commands.h"

#include <cstdio>
#include <stdexcept>

namespace PlintaryCli {

DWFInspect::TableFile TableFileOf(const std::string& command, const std::string& given) {
    // The first = splits the text: items=a=b.csv is the kind items and the file a=b.csv. Both
    // items and items= are refused below.
    const size_t equals = given.find('=');
    DWFInspect::TableFile table{};
    if (equals == std::string::npos || equals + 1 == given.size())
        throw UsageError(command + ": --table wants KIND=FILE, not " + given);
    const std::string kind = given.substr(0, equals);
    if (!DWFInspect::TableOfName(kind, table.of) || !DWFInspect::ReadableTable(table.of))
        throw UsageError(command + ": --table " + kind +
                         ": not a kind of table that reads back (items, bom, manufacturers, "
                         "attachments, attributes, alternates, package)");
    table.path = given.substr(equals + 1);
    return table;
}

DWFInspect::TableReadOptions TableReadOptionsOf(const std::string& command,
                                                const CommandLine& line) {
    DWFInspect::TableReadOptions options;
    const std::string format = line.Value("format");
    if (!format.empty()) {
        if (format != "csv" && format != "tsv")
            throw UsageError(command + ": unknown --format " + format);
        options.formatGiven = true;
        options.format =
            format == "tsv" ? DWFInspect::TableFormat::Tsv : DWFInspect::TableFormat::Csv;
    }
    if (line.Has("delimiter")) {
        const std::string delimiter = line.Value("delimiter");
        // The size is in bytes, so a character that UTF-8 writes in two or more is refused.
        if (delimiter.size() != 1 || delimiter == "\"" || delimiter == "\r" || delimiter == "\n")
            throw UsageError(command +
                             ": --delimiter wants one character other than a quote or a "
                             "line break, not " +
                             delimiter);
        options.delimiter = delimiter[0];
    }
    return options;
}

void RethrowTableFault() {
    try {
        // Needs an exception that is being handled: a bare throw without one ends the program.
        throw;
    } catch (const DWFInspect::TableFileFault& fault) {
        throw std::runtime_error(fault.what());
    } catch (const DWFInspect::TableContentFault& fault) {
        const std::vector<std::string>& faults = fault.Faults();
        // Of the faults a, b and c, this prints a and b, and c goes into the UsageError. The list
        // must hold at least one, as back() is undefined on an empty vector.
        for (size_t i = 0; i + 1 < faults.size(); ++i)
            std::fprintf(stderr, "plintary: %s\n", faults[i].c_str());
        throw UsageError(faults.back());
    }
}

}  // namespace PlintaryCli
