#include "package_batch.h"

#include "commands.h"
#include "inspect/package_list.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace PlintaryCli {

unsigned WorkersOf(const CommandLine& line) {
    if (!line.Has("jobs")) {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
        return std::max(1u, std::thread::hardware_concurrency());
    }
    const std::string text = line.Value("jobs");
    char* end = nullptr;
    errno = 0;
    const unsigned long workers = std::strtoul(text.c_str(), &end, 10);
    if (text.empty() || *end != 0 || text[0] == '-' || errno != 0 || workers == 0 || workers > 4096)
        throw UsageError(std::string(line.command->name) +
                         ": -j takes a number of workers from 1 to 4096, not " + text);
    return static_cast<unsigned>(workers);
}

bool NamesManyPackages(const Arguments& arguments) {
    return DWFInspect::NamesManyPackages(arguments);
}

std::vector<std::string> PackagesOf(const CommandLine& line) {
    std::vector<std::string> packages;
    for (DWFInspect::ListedPackage& listed :
         DWFInspect::ListPackages(line.arguments, line.Has("recursive"))) {
        // A folder that cannot be read to the end would lose packages without a word.
        if (!listed.error.empty())
            throw std::runtime_error("cannot read " + listed.path + ": " + listed.error);
        packages.push_back(std::move(listed.path));
    }
    if (packages.empty()) {
        std::string inputs;
        for (const std::string& input : line.arguments)
            inputs += (inputs.empty() ? "" : ", ") + input;
        throw std::runtime_error(inputs + ": no package (*.dwf) to read");
    }
    return packages;
}

}  // namespace PlintaryCli
