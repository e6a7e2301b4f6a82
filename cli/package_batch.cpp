/*
 * Settles how many workers a run over packages gets, and whether its arguments call for such a run
 * at all.
 */
#include "package_batch.h"

#include "commands.h"

#include <sched.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <thread>

namespace PlintaryCli {

unsigned WorkersOf(const CommandLine& line) {
    if (!line.Has("jobs")) {
        cpu_set_t set;
        CPU_ZERO(&set);
        // Counts the cores this process may run on, which can be fewer than the machine has.
        if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
        return std::max(1u, std::thread::hardware_concurrency());
    }
    const std::string text = line.Value("jobs");
    char* end = nullptr;
    // strtoul sets errno on overflow but does not clear it on success.
    errno = 0;
    const unsigned long workers = std::strtoul(text.c_str(), &end, 10);
    // The sign is refused because strtoul accepts it and wraps the value round.
    if (text.empty() || *end != 0 || text[0] == '-' || errno != 0 || workers == 0 || workers > 4096)
        throw UsageError(std::string(line.command->name) +
                         ": -j takes a number of workers from 1 to 4096, not " + text);
    return static_cast<unsigned>(workers);
}

bool NamesManyPackages(const Arguments& arguments) {
    struct stat status {};
    return arguments.size() > 1 ||
           (arguments.size() == 1 && stat(arguments[0].c_str(), &status) == 0 &&
            S_ISDIR(status.st_mode));
}

}  // namespace PlintaryCli
