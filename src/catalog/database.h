// A connection to the catalogue's database, SQLite or PostgreSQL, as the catalogue uses
// it: statements prepared once and run with bound parameters (never with values in their
// text), rows read back as text, and transactions. One thread at a time uses a
// connection.
//
// Statements are written with $1, $2, ... for their parameters in both dialects.
#pragma once

#include "catalog/catalog_schema.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace DWFCatalog {

// A failure of the database. what() names the database (a file, or the host and database
// of a server, never a password) and gives the database's own words.
class DatabaseError : public std::runtime_error {
public:
    enum class Kind : uint8_t { Open, Write };
    DatabaseError(Kind kind, const std::string& message)
        : std::runtime_error(message), kind_(kind) {}
    Kind Which() const { return kind_; }

private:
    Kind kind_;
};

// A value bound to a statement: a text (which must outlive the statement's run), a number
// (an integer column's value, which SQLite then stores without parsing a text), or null.
struct Parameter {
    enum class Type : uint8_t { Text, Integer, Null };
    std::string_view text;
    int64_t integer = 0;
    Type type = Type::Text;

    static Parameter Text(std::string_view text) { return {text, 0, Type::Text}; }
    static Parameter Integer(int64_t integer) {
        return {std::string_view(), integer, Type::Integer};
    }
    static Parameter Null() { return {std::string_view(), 0, Type::Null}; }
};
using Parameters = std::vector<Parameter>;

// A row read back: its columns as text, null ones empty.
using RowReader = std::function<void(const std::vector<std::string_view>& columns)>;

class Database {
public:
    virtual ~Database() = default;

    virtual Dialect Kind() const = 0;
    // Where the catalogue lives, as errors name it.
    virtual const std::string& Name() const = 0;

    // Runs a statement without parameters (the schema, transactions).
    virtual void Execute(const std::string& sql) = 0;
    // Prepares a statement once; answers its handle for Run and Query.
    virtual size_t Prepare(const std::string& sql) = 0;
    // Runs the prepared statement; answers the number of rows it changed.
    virtual uint64_t Run(size_t statement, const Parameters& parameters) = 0;
    virtual void Query(size_t statement, const Parameters& parameters, const RowReader& row) = 0;

    // A transaction that writes: in SQLite it takes the write lock at once, so that two
    // processes never both wait to upgrade.
    virtual void Begin() = 0;
    // Begin, and the lock under which the schema is made (two runs at once on a new
    // catalogue would otherwise both make it).
    virtual void BeginSchema() = 0;
    void Commit() { Execute("COMMIT"); }
    // Takes back an open transaction; never throws.
    virtual void Rollback() noexcept = 0;
};

// postgresql://... or postgres://..., or a libpq keyword string with "dbname=", is a
// PostgreSQL server; anything else is an SQLite file, made when missing. Throws
// DatabaseError (Open).
std::unique_ptr<Database> OpenDatabase(const std::string& target);
bool IsServerTarget(const std::string& target);

}  // namespace DWFCatalog
