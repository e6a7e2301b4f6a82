// The packages a batch names: each file as given, each folder's files named *.dwf (in any
// case), and with recursive those of its folders too, a folder's sorted by path. What
// plintary catalog, validate and table take many of.
#pragma once

#include <string>
#include <vector>

namespace DWFInspect {

struct ListedPackage {
    std::string path;   // the input, or the folder's path and the file's name below it
    std::string error;  // why a folder could not be read to the end; empty otherwise
};

std::vector<ListedPackage> ListPackages(const std::vector<std::string>& inputs, bool recursive);

// Whether the inputs can name more than one package: several, or a folder.
bool NamesManyPackages(const std::vector<std::string>& inputs);

}  // namespace DWFInspect
