// Many packages through one command (validate, table), by the library's many-package runs:
// each package read on workers, the output in the order the packages were named, so it is
// the same for any number of workers.
#pragma once

#include "command_line.h"

// Not plintary.hpp itself: the catalogue's command includes this beside the component's
// own interfaces.
namespace plintary {
class Options;
}

namespace PlintaryCli {

// The workers -j gives (a whole number from 1), else one per core of the process.
unsigned WorkersOf(const CommandLine& line);

// True when the arguments name more than one package: several, or a folder.
bool NamesManyPackages(const Arguments& arguments);

// validate and table of many packages (several arguments, or a folder); table's options
// are those of one package's table, already checked.
int ValidateMany(const CommandLine& line);
int TableMany(const CommandLine& line, plintary::Options& options);

}  // namespace PlintaryCli
