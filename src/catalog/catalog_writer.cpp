/*
 * Makes or checks the schema on construction, prepares the statements and keeps their handles,
 * then runs them for the packages handed in. Load and Record go through InTransaction, which
 * begins a transaction when none is open and leaves it open on success, so the caller decides with
 * Commit how many packages share one. Both end in RecordFile, which may delete a package that lost
 * its last file; Load first tries InsertPackage, whose new id InsertRows puts before each element
 * row's values. Parameters hold views, so numbers turned into text here stay in locals until their
 * statement has run.
 */
#include "catalog/catalog_writer.h"

#include "automation/normalisation.h"
#include "automation/property_table.h"

#include <ctime>
#include <utility>

namespace DWFCatalog {

using DWFEDM::EDMClassId;
using DWFEDM::EDMElement;

namespace {

Parameter Text(std::string_view text) { return Parameter::Text(text); }
Parameter Null() { return Parameter::Null(); }

}  // namespace

std::string UtcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    // The text takes 20 characters and its closing zero, so 32 bytes leave room.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

CatalogWriter::CatalogWriter(Database& database, std::string host)
    : database_(database), host_(std::move(host)) {
    // The schema comes first, because the statements prepared next name its tables. If either step
    // throws, the destructor does not run; MakeSchema therefore rolls back by itself.
    MakeSchema();
    PrepareStatements();
}

CatalogWriter::~CatalogWriter() {
    if (open_) database_.Rollback();
}

template <class Body>
void CatalogWriter::InTransaction(Body&& body) {
    // open_ outlives the call: a second Load before Commit joins the same transaction, and if it
    // fails, the packages loaded before it in that transaction are taken back too. Clearing open_
    // on failure lets the next call begin afresh and makes a Commit in between do nothing.
    if (!open_) database_.Begin();
    open_ = true;
    try {
        body();
    } catch (...) {
        open_ = false;
        database_.Rollback();
        throw;
    }
}

void CatalogWriter::Commit() {
    if (!open_) return;
    // Cleared before the attempt, so that after a failed commit, rolled back here, the destructor
    // does not roll back again.
    open_ = false;
    try {
        database_.Commit();
    } catch (...) {
        database_.Rollback();
        throw;
    }
}

bool CatalogWriter::GroupsPackages() const { return database_.Kind() == Dialect::SQLite; }

void CatalogWriter::MakeSchema() {
    database_.BeginSchema();
    try {
        ExecuteAll(TableStatements(database_.Kind()));
        // Prepared only now, since preparing a query on a table that does not exist yet fails.
        const size_t version = database_.Prepare("SELECT version FROM catalog_schema");
        std::string found;
        database_.Query(version, {}, [&](const std::vector<std::string_view>& columns) {
            found = std::string(columns[0]);
        });
        const std::string ours = std::to_string(kSchemaVersion);
        // No version row means that the tables are new, or were left without one; the row is
        // written in the same transaction as the tables, so other runs see both or neither.
        if (found.empty())
            database_.Run(database_.Prepare("INSERT INTO catalog_schema (version) VALUES ($1)"),
                          {Text(ours)});
        else if (found != ours)
            throw DatabaseError(DatabaseError::Kind::Write,
                                database_.Name() + ": the catalogue has schema version " + found +
                                    ", this program writes version " + ours);
        // A catalogue made by a run that did not end has its indexes made now.
        indexesLater_ = found.empty();
        if (!indexesLater_) ExecuteAll(IndexStatements());
        database_.Commit();
    } catch (...) {
        database_.Rollback();
        throw;
    }
}

void CatalogWriter::ExecuteAll(const std::vector<std::string>& statements) {
    for (const std::string& statement : statements) database_.Execute(statement);
}

void CatalogWriter::MakeIndexes() {
    if (!indexesLater_) return;
    // The rows' transaction has to end first, because BeginSchema begins one of its own.
    Commit();
    database_.BeginSchema();
    try {
        ExecuteAll(IndexStatements());
        database_.Commit();
    } catch (...) {
        database_.Rollback();
        throw;
    }
    // Reached only after the commit, so a failed attempt can be made again by another call.
    indexesLater_ = false;
}

void CatalogWriter::PrepareStatements() {
    insertPackage_ = database_.Prepare(InsertPackageStatement());
    for (const ElementTable& table : ElementTables())
        insertRows_.push_back(database_.Prepare(InsertStatement(table)));
    // The handles keep the order of the statements, which RecordFile relies on: element rows go
    // before their package.
    for (const std::string& statement : DeletePackageStatements())
        deletePackage_.push_back(database_.Prepare(statement));
    fileBefore_ =
        database_.Prepare("SELECT sha256 FROM package_files WHERE host = $1 AND path = $2");
    // ON CONFLICT needs a unique key on host and path; it keeps one row per file and host,
    // overwritten when the file is seen again.
    recordFile_ = database_.Prepare(
        "INSERT INTO package_files (host, path, size, mtime, sha256) VALUES ($1, $2, $3, $4, $5) "
        "ON CONFLICT (host, path) DO UPDATE SET size = excluded.size, mtime = excluded.mtime, "
        "sha256 = excluded.sha256");
    fileHolders_ = database_.Prepare("SELECT count(*) FROM package_files WHERE sha256 = $1");
    packageId_ = database_.Prepare("SELECT id FROM packages WHERE sha256 = $1");
    knownFiles_ =
        database_.Prepare("SELECT path, size, mtime, sha256 FROM package_files WHERE host = $1");
    knownPackages_ = database_.Prepare("SELECT sha256 FROM packages");
}

std::unordered_map<std::string, KnownFile> CatalogWriter::KnownFiles() {
    std::unordered_map<std::string, KnownFile> files;
    database_.Query(knownFiles_, {Text(host_)}, [&](const std::vector<std::string_view>& row) {
        // The positions follow the select list of knownFiles_: path, size, mtime, sha256. A change
        // there has to be made here too.
        KnownFile& file = files[std::string(row[0])];
        file.size = std::stoull(std::string(row[1]));
        file.mtime = std::stoll(std::string(row[2]));
        file.sha256 = std::string(row[3]);
    });
    return files;
}

std::unordered_set<std::string> CatalogWriter::KnownPackages() {
    std::unordered_set<std::string> packages;
    database_.Query(knownPackages_, {},
                    [&](const std::vector<std::string_view>& row) { packages.emplace(row[0]); });
    return packages;
}

bool CatalogWriter::InsertPackage(const FileSeen& file, const FileDigest& digest,
                                  const PackageRows& rows) {
    const std::string size = std::to_string(digest.size);
    const std::string when = UtcNow();
    // The order is that of InsertPackageStatement's parameters, with the package data's attributes
    // appended in the order of PropertiesOf.
    Parameters parameters = {Text(digest.sha256), Text(size), Text(file.path),
                             digest.header.empty() ? Null() : Text(digest.header), Text(when)};
    const DWFEDM::EDMPackageData& root = rows.Tree().Root();
    for (const DWFAutomation::PropertyEntry& property :
         DWFAutomation::PropertiesOf(EDMClassId::EDMPackageData))
        parameters.push_back(
            Text(DWFAutomation::ReadValue(property.rule, root.Value(property.attribute))));
    // Nothing is inserted when another run has catalogued the same bytes meanwhile.
    std::string id;
    // Run as a query because the statement answers the new row's id; id stays empty when no row
    // was inserted.
    database_.Query(insertPackage_, parameters,
                    [&](const std::vector<std::string_view>& row) { id = std::string(row[0]); });
    if (id.empty()) return false;
    InsertRows(std::stoll(id), rows);
    return true;
}

void CatalogWriter::InsertRows(int64_t package, const PackageRows& rows) {
    const Parameters& values = rows.Values();
    for (const PackageRows::Row& row : rows.Rows()) {
        row_.clear();
        row_.push_back(Parameter::Integer(package));
        // With first 10 and count 4, values 10 to 13 are bound as $2 to $5, after the package's id
        // as $1.
        row_.insert(row_.end(), values.begin() + static_cast<std::ptrdiff_t>(row.first),
                    values.begin() + static_cast<std::ptrdiff_t>(row.first + row.count));
        // row.table is a position in ElementTables(), and insertRows_ was filled in that same
        // order.
        database_.Run(insertRows_[row.table], row_);
    }
}

void CatalogWriter::RecordFile(const FileSeen& file, const std::string& sha256) {
    // Read before the upsert below, which overwrites the old digest.
    std::string before;
    database_.Query(
        fileBefore_, {Text(host_), Text(file.path)},
        [&](const std::vector<std::string_view>& row) { before = std::string(row[0]); });
    const std::string size = std::to_string(file.size);
    const std::string mtime = std::to_string(file.mtime);
    database_.Run(recordFile_,
                  {Text(host_), Text(file.path), Text(size), Text(mtime), Text(sha256)});
    // Nothing was replaced when the file is new on this host or still holds the same bytes.
    if (before.empty() || before == sha256) return;
    std::string holders;
    // Counted after the upsert, so this file no longer counts for its old package, and over all
    // hosts. If a.dwf changes from X to Y while b.dwf still holds X, the count is "1" and X stays;
    // without b.dwf it is "0" and X goes.
    database_.Query(fileHolders_, {Text(before)}, [&](const std::vector<std::string_view>& row) {
        holders = std::string(row[0]);
    });
    // The file held another package before: that one goes when no file holds it now.
    if (holders != "0") return;
    std::string id;
    database_.Query(packageId_, {Text(before)},
                    [&](const std::vector<std::string_view>& row) { id = std::string(row[0]); });
    if (id.empty()) return;
    for (const size_t statement : deletePackage_) database_.Run(statement, {Text(id)});
}

bool CatalogWriter::Load(const FileSeen& file, const FileDigest& digest, const PackageRows& rows) {
    bool loaded = false;
    InTransaction([&] {
        // The file is recorded even when the package was there already, so a second copy of the
        // same bytes counts as another holder.
        loaded = InsertPackage(file, digest, rows);
        RecordFile(file, digest.sha256);
    });
    return loaded;
}

void CatalogWriter::Record(const FileSeen& file, const std::string& sha256) {
    InTransaction([&] { RecordFile(file, sha256); });
}

}  // namespace DWFCatalog
