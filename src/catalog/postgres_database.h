// The catalogue on a PostgreSQL server, through libpq: the connection string as libpq
// takes it (a password from PGPASSWORD or ~/.pgpass, as libpq reads them), statements
// prepared on the server, values sent apart from the statements' text. Errors name the
// server's host and the database, never the connection string, which may hold a password.
#pragma once

#include "catalog/database.h"

#include <vector>

struct pg_conn;

namespace DWFCatalog {

class PostgresDatabase final : public Database {
public:
    // Throws DatabaseError (Open).
    explicit PostgresDatabase(const std::string& connection);
    ~PostgresDatabase() override;

    Dialect Kind() const override { return Dialect::PostgreSQL; }
    const std::string& Name() const override { return name_; }
    void Execute(const std::string& sql) override;
    size_t Prepare(const std::string& sql) override;
    uint64_t Run(size_t statement, const Parameters& parameters) override;
    void Query(size_t statement, const Parameters& parameters, const RowReader& row) override;
    void Begin() override { Execute("BEGIN"); }
    void BeginSchema() override;
    void Rollback() noexcept override;

private:
    struct Result;
    Result Prepared(size_t statement, const Parameters& parameters);

    pg_conn* connection_ = nullptr;
    std::string name_;
    size_t prepared_ = 0;
};

}  // namespace DWFCatalog
