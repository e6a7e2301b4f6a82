// A run that catalogues many packages: the inputs are listed (a file as given, a
// directory's *.dwf files, and its folders' with recursive), a file whose path, size and
// mtime the catalogue knows on this host is skipped unread, the others are hashed and read
// on workers, and the calling thread writes each package into the catalogue as it is read,
// reporting its outcome. A package that cannot be read fails alone; the database failing
// ends the run (DatabaseError), each package's rows committed or not at all.
#pragma once

#include "catalog/database.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace DWFCatalog {

enum class Outcome : uint8_t {
    Loaded,   // its rows were written
    Skipped,  // unchanged, or its bytes are catalogued already
    Failed,   // message says why
};

struct PackageOutcome {
    std::string path;  // as listed: the input, or the input's folder and the file's name
    Outcome outcome;
    std::string message;
};

// Answers false to end the run: the packages not yet written are dropped (those written
// with this one in its transaction are still reported).
using Reporter = std::function<bool(const PackageOutcome&)>;

struct RunOptions {
    unsigned workers = 0;  // 0: one per core this process may run on
    bool recursive = false;
};

struct RunCounts {
    size_t loaded = 0;
    size_t skipped = 0;
    size_t failed = 0;
};

// Reports on the calling thread, in the order the packages are done, each once it is
// committed: in SQLite, several packages that are read faster than they are written share
// a transaction (each package is in one whole), on a server each has its own. Throws
// DatabaseError.
RunCounts CataloguePackages(Database& database, const std::vector<std::string>& inputs,
                            const RunOptions& options, const Reporter& report);

// The cores this process may run on (its affinity mask), at least 1.
unsigned DefaultWorkers();

// This machine's name, as package_files records it.
std::string HostName();

}  // namespace DWFCatalog
