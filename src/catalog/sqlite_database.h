// The catalogue in an SQLite file (Debian's libsqlite3): write-ahead logging, so that
// readers go on while a run writes, and a wait of up to a minute for another process's
// write lock.
#pragma once

#include "catalog/database.h"

struct sqlite3;
struct sqlite3_stmt;

namespace DWFCatalog {

class SqliteDatabase final : public Database {
public:
    // Throws DatabaseError (Open).
    explicit SqliteDatabase(const std::string& path);
    ~SqliteDatabase() override;

    Dialect Kind() const override { return Dialect::SQLite; }
    const std::string& Name() const override { return path_; }
    void Execute(const std::string& sql) override;
    size_t Prepare(const std::string& sql) override;
    uint64_t Run(size_t statement, const Parameters& parameters) override;
    void Query(size_t statement, const Parameters& parameters, const RowReader& row) override;
    void Begin() override { Execute("BEGIN IMMEDIATE"); }
    void BeginSchema() override { Begin(); }
    void Rollback() noexcept override;

private:
    [[noreturn]] void Fail(const std::string& doing) const;
    sqlite3_stmt* Bound(size_t statement, const Parameters& parameters);
    int Step(sqlite3_stmt* statement);

    std::string path_;
    sqlite3* db_ = nullptr;
    std::vector<sqlite3_stmt*> statements_;
};

}  // namespace DWFCatalog
