// plintary read: the EDM tree of a package as JSON in the shape that create takes, and on
// request the client files the package stores, copied out under their own names.
#include "command_line.h"
#include "package_input.h"
#include "read_tree.h"

#include <string>

namespace PlintaryCli {

namespace {

// --overwrite and --skip-existing say what --extract does with names the folder has.
void CheckExistingFiles(const CommandLine& line) {
    const bool overwrite = line.Has("overwrite");
    const bool skip = line.Has("skip-existing");
    if ((overwrite || skip) && !line.Has("extract"))
        throw UsageError(std::string("read: ") + (overwrite ? "--overwrite" : "--skip-existing") +
                         " needs --extract");
    if (overwrite && skip)
        throw UsageError("read: --overwrite and --skip-existing exclude each other");
}

}  // namespace

int RunRead(const CommandLine& line) {
    CheckExistingFiles(line);
    return ReadTree(line, PackagePath(line.arguments[0]));
}

}  // namespace PlintaryCli
