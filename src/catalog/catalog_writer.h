// Writes packages into a catalogue: the schema where it is missing (refusing a catalogue of
// another schema version), each package's rows in one transaction, and where each package
// file was seen. A package is keyed by its file's SHA-256, so one catalogued already is not
// loaded again, by this run or by another that writes into the same catalogue at once.
#pragma once

#include "catalog/database.h"
#include "catalog/file_digest.h"
#include "catalog/package_rows.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace DWFCatalog {

// A package file where it was seen: its absolute path on this host, size and mtime.
struct FileSeen {
    std::string path;
    uint64_t size = 0;
    int64_t mtime = 0;  // nanoseconds since the epoch
};

struct KnownFile {
    uint64_t size = 0;
    int64_t mtime = 0;
    std::string sha256;
};

class CatalogWriter {
public:
    // Makes the schema where it is missing, a new catalogue's indexes only in MakeIndexes.
    // Throws DatabaseError, Write for a catalogue of another schema version.
    CatalogWriter(Database& database, std::string host);
    // Takes back what is not committed.
    ~CatalogWriter();
    CatalogWriter(const CatalogWriter&) = delete;
    CatalogWriter& operator=(const CatalogWriter&) = delete;

    // The files seen on this host, by path, and the packages catalogued, by SHA-256.
    std::unordered_map<std::string, KnownFile> KnownFiles();
    std::unordered_set<std::string> KnownPackages();

    // Into the open transaction (begun when none is): the package's rows (unless its
    // SHA-256 is catalogued already), where the file was seen, and the removal of the
    // package the file held before when no file holds that any more. Answers whether the
    // package's rows were written. A failure takes the whole transaction back.
    bool Load(const FileSeen& file, const FileDigest& digest, const PackageRows& rows);
    // The same for a package catalogued already, whose rows stay as they are.
    void Record(const FileSeen& file, const std::string& sha256);
    // Commits what Load and Record wrote; nothing happens without an open transaction.
    void Commit();
    // Commits, and makes the indexes of a catalogue that this writer made: once its rows
    // are written, as a run ends. A run that does not get here leaves them to the next.
    void MakeIndexes();
    // Whether several packages may share a transaction. In SQLite, whose one writer lock
    // orders all writers, a transaction per package would write each touched index page
    // again for every package. On a server, transactions of other runs could then wait for
    // each other's packages in a cycle.
    bool GroupsPackages() const;

private:
    void MakeSchema();
    void ExecuteAll(const std::vector<std::string>& statements);
    void PrepareStatements();
    bool InsertPackage(const FileSeen& file, const FileDigest& digest, const PackageRows& rows);
    void InsertRows(int64_t package, const PackageRows& rows);
    void RecordFile(const FileSeen& file, const std::string& sha256);
    template <class Body>
    void InTransaction(Body&& body);

    Database& database_;
    std::string host_;
    bool open_ = false;
    bool indexesLater_ = false;
    size_t insertPackage_ = 0;
    std::vector<size_t> insertRows_;  // by element table
    std::vector<size_t> deletePackage_;
    size_t fileBefore_ = 0, recordFile_ = 0, fileHolders_ = 0, packageId_ = 0;
    size_t knownFiles_ = 0, knownPackages_ = 0;
    Parameters row_;  // one element row's values, kept for its capacity
};

// The time of now, as the packages' "catalogued" column holds it: 2027-01-03T14:51:49Z.
std::string UtcNow();

}  // namespace DWFCatalog
