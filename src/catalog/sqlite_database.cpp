#include "catalog/sqlite_database.h"

#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace DWFCatalog {

namespace {

constexpr int kBusyMilliseconds = 60000;

// SQLite answers "busy" at once, without its busy handler, where waiting could deadlock
// (a connection switching a new file to its journal mode while another makes the file, a
// snapshot gone stale). No transaction of ours holds a lock while it waits for another,
// so waiting and trying again is safe.
template <class Try>
int Patiently(Try attempt) {
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyMilliseconds);
    for (;;) {
        const int status = attempt();
        if ((status & 0xFF) != SQLITE_BUSY || std::chrono::steady_clock::now() > until)
            return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// $1 becomes ?1, SQLite's numbered parameter; the statements hold no other dollar sign.
std::string Numbered(std::string sql) {
    for (char& c : sql)
        if (c == '$') c = '?';
    return sql;
}

int Bind(sqlite3_stmt* statement, int at, const Parameter& parameter) {
    switch (parameter.type) {
        case Parameter::Type::Integer: return sqlite3_bind_int64(statement, at, parameter.integer);
        case Parameter::Type::Null: return sqlite3_bind_null(statement, at);
        case Parameter::Type::Text: break;
    }
    // The texts outlive the statement's run, so SQLite need not copy them.
    return sqlite3_bind_text(statement, at, parameter.text.data(),
                             static_cast<int>(parameter.text.size()), SQLITE_STATIC);
}

}  // namespace

SqliteDatabase::SqliteDatabase(const std::string& path) : path_(path) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        const std::string reason = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError(DatabaseError::Kind::Open, "cannot open " + path + ": " + reason);
    }
    sqlite3_busy_timeout(db_, kBusyMilliseconds);
    try {
        // Of a new file only: a run writes its rows in bulk, and large pages take fewer
        // splits and shallower trees.
        Execute("PRAGMA page_size=65536");
        Execute("PRAGMA journal_mode=WAL");
        Execute("PRAGMA synchronous=NORMAL");
        // A run's writes land in every table's indexes at once: pages read back from the
        // file cost more than the memory.
        Execute("PRAGMA cache_size=-131072");
    } catch (const DatabaseError& e) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError(DatabaseError::Kind::Open, e.what());
    }
}

SqliteDatabase::~SqliteDatabase() {
    for (sqlite3_stmt* statement : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
}

void SqliteDatabase::Fail(const std::string& doing) const {
    throw DatabaseError(DatabaseError::Kind::Write,
                        path_ + ": " + doing + ": " + sqlite3_errmsg(db_));
}

void SqliteDatabase::Execute(const std::string& sql) {
    char* message = nullptr;
    const int status = Patiently([&] {
        sqlite3_free(message);
        message = nullptr;
        return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
    });
    if (status == SQLITE_OK) return;
    const std::string reason = message != nullptr ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    throw DatabaseError(DatabaseError::Kind::Write, path_ + ": " + reason);
}

size_t SqliteDatabase::Prepare(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    const std::string text = Numbered(sql);
    if (sqlite3_prepare_v3(db_, text.c_str(), static_cast<int>(text.size()),
                           SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
        Fail("cannot prepare a statement");
    statements_.push_back(statement);
    return statements_.size() - 1;
}

sqlite3_stmt* SqliteDatabase::Bound(size_t index, const Parameters& parameters) {
    sqlite3_stmt* statement = statements_.at(index);
    sqlite3_reset(statement);
    for (size_t i = 0; i < parameters.size(); ++i)
        if (Bind(statement, static_cast<int>(i + 1), parameters[i]) != SQLITE_OK)
            Fail("cannot bind a value");
    return statement;
}

int SqliteDatabase::Step(sqlite3_stmt* statement) {
    const int status = Patiently([&] { return sqlite3_step(statement); });
    if (status != SQLITE_ROW && status != SQLITE_DONE) {
        const std::string reason = sqlite3_errmsg(db_);
        sqlite3_reset(statement);
        throw DatabaseError(DatabaseError::Kind::Write, path_ + ": " + reason);
    }
    return status;
}

uint64_t SqliteDatabase::Run(size_t index, const Parameters& parameters) {
    sqlite3_stmt* statement = Bound(index, parameters);
    while (Step(statement) == SQLITE_ROW) {}
    sqlite3_reset(statement);
    return static_cast<uint64_t>(sqlite3_changes64(db_));
}

void SqliteDatabase::Query(size_t index, const Parameters& parameters, const RowReader& row) {
    sqlite3_stmt* statement = Bound(index, parameters);
    std::vector<std::string_view> columns(static_cast<size_t>(sqlite3_column_count(statement)));
    while (Step(statement) == SQLITE_ROW) {
        for (size_t i = 0; i < columns.size(); ++i) {
            const int at = static_cast<int>(i);
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, at));
            columns[i] = text == nullptr
                             ? std::string_view()
                             : std::string_view(
                                   text, static_cast<size_t>(sqlite3_column_bytes(statement, at)));
        }
        row(columns);
    }
    sqlite3_reset(statement);
}

void SqliteDatabase::Rollback() noexcept {
    if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace DWFCatalog
