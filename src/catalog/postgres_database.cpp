/*
 * Implements the database interface on one libpq connection. Prepare names each statement by a
 * running number and gives that number out as the handle; Run and Query both pass it to Prepared,
 * which binds the values as text and checks the outcome. Failures become DatabaseError with the
 * connection's name, and each Result frees its libpq result when it leaves scope, also when a
 * row's reader throws.
 */
#include "catalog/postgres_database.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <memory>

namespace DWFCatalog {

namespace {

// The key of the advisory lock under which a catalogue's schema is made.
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(2718270001)";

// "database D on H": what a failure names, from what libpq made of the string.
std::string NameOf(PGconn* connection) {
    const char* database = PQdb(connection);
    const char* host = PQhost(connection);
    std::string name = "database ";
    name += database != nullptr && *database != 0 ? database : "(default)";
    name += " on ";
    name += host != nullptr && *host != 0 ? host : "the default host";
    return name;
}

// libpq's messages end with a line feed and may run over several lines.
std::string Reason(const char* message) {
    // "ERROR: a\nDETAIL: b\n" becomes "ERROR: a DETAIL: b", a single line.
    std::string text = message != nullptr ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

}  // namespace

struct PostgresDatabase::Result {
    std::unique_ptr<PGresult, void (*)(PGresult*)> result{nullptr, PQclear};
};

PostgresDatabase::PostgresDatabase(const std::string& connection) {
    connection_ = PQconnectdb(connection.c_str());
    // libpq answers null only when it cannot allocate the connection; other failures come as an
    // object with a bad status.
    if (connection_ == nullptr)
        throw DatabaseError(DatabaseError::Kind::Open, "cannot reach the catalogue: out of memory");
    name_ = NameOf(connection_);
    if (PQstatus(connection_) != CONNECTION_OK) {
        // Copied before PQfinish, which frees the message along with the connection. The
        // connection is closed here because the destructor does not run after a constructor that
        // throws.
        const std::string reason = Reason(PQerrorMessage(connection_));
        PQfinish(connection_);
        connection_ = nullptr;
        throw DatabaseError(DatabaseError::Kind::Open, "cannot open " + name_ + ": " + reason);
    }
    // Otherwise the server sends notices, such as those of IF NOT EXISTS for a table already
    // there, and libpq prints them to the standard error stream by default.
    PGresult* quiet = PQexec(connection_, "SET client_min_messages TO warning");
    PQclear(quiet);
}

PostgresDatabase::~PostgresDatabase() { PQfinish(connection_); }

void PostgresDatabase::Execute(const std::string& sql) {
    Result result;
    result.result.reset(PQexec(connection_, sql.c_str()));
    const ExecStatusType status = PQresultStatus(result.result.get());
    // Both are successes: the first for commands without rows, the second for statements that
    // answer rows, such as the SELECT that takes the schema lock. A null result counts as a fatal
    // error and throws too.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw DatabaseError(DatabaseError::Kind::Write,
                            name_ + ": " + Reason(PQerrorMessage(connection_)));
}

size_t PostgresDatabase::Prepare(const std::string& sql) {
    const std::string name = "plintary_" + std::to_string(prepared_);
    Result result;
    // No parameter types are given, so the server infers them from the statement; this lets a
    // number sent as text reach an integer column.
    result.result.reset(PQprepare(connection_, name.c_str(), sql.c_str(), 0, nullptr));
    if (PQresultStatus(result.result.get()) != PGRES_COMMAND_OK)
        throw DatabaseError(DatabaseError::Kind::Write,
                            name_ + ": " + Reason(PQerrorMessage(connection_)));
    // The third statement is "plintary_2" with handle 2. The number moves on only after success.
    return prepared_++;
}

PostgresDatabase::Result PostgresDatabase::Prepared(size_t statement,
                                                    const Parameters& parameters) {
    // Values in text form must end with a zero, which a view need not have.
    std::vector<std::string> texts;
    std::vector<const char*> values;
    texts.reserve(parameters.size());
    for (const Parameter& parameter : parameters) {
        if (parameter.type == Parameter::Type::Integer)
            texts.push_back(std::to_string(parameter.integer));
        else texts.emplace_back(parameter.text);
    }
    // The pointers are taken once texts is complete, because a string that moves can leave its
    // c_str() invalid. A null has an empty text as well, which keeps both vectors in step, but is
    // sent as a null pointer, libpq's form of SQL NULL.
    for (size_t i = 0; i < parameters.size(); ++i)
        values.push_back(parameters[i].type == Parameter::Type::Null ? nullptr : texts[i].c_str());
    const std::string name = "plintary_" + std::to_string(statement);
    Result result;
    // Null lengths and formats mean that all values are zero-terminated text; the last 0 asks for
    // the results as text.
    result.result.reset(PQexecPrepared(connection_, name.c_str(), static_cast<int>(values.size()),
                                       values.data(), nullptr, nullptr, 0));
    const ExecStatusType status = PQresultStatus(result.result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw DatabaseError(DatabaseError::Kind::Write,
                            name_ + ": " + Reason(PQerrorMessage(connection_)));
    return result;
}

uint64_t PostgresDatabase::Run(size_t statement, const Parameters& parameters) {
    const Result result = Prepared(statement, parameters);
    // PQcmdTuples answers text, empty for a command that counts no rows, which strtoull turns into
    // 0.
    return std::strtoull(PQcmdTuples(result.result.get()), nullptr, 10);
}

void PostgresDatabase::Query(size_t statement, const Parameters& parameters, const RowReader& row) {
    const Result result = Prepared(statement, parameters);
    PGresult* rows = result.result.get();
    std::vector<std::string_view> columns(static_cast<size_t>(PQnfields(rows)));
    for (int r = 0; r < PQntuples(rows); ++r) {
        for (size_t c = 0; c < columns.size(); ++c) {
            const int at = static_cast<int>(c);
            // The view points into the result, so a reader must copy what it keeps after Query
            // returns. SQL NULL arrives with length 0.
            columns[c] = std::string_view(PQgetvalue(rows, r, at),
                                          static_cast<size_t>(PQgetlength(rows, r, at)));
        }
        row(columns);
    }
}

void PostgresDatabase::BeginSchema() {
    // The advisory lock lasts until its transaction ends, so the transaction must be open first;
    // commit or rollback then releases it without a further call.
    Begin();
    Execute(kSchemaLock);
}

void PostgresDatabase::Rollback() noexcept {
    // Outside a transaction there is nothing to take back, and ROLLBACK would only draw a warning
    // from the server.
    if (PQtransactionStatus(connection_) == PQTRANS_IDLE) return;
    PGresult* result = PQexec(connection_, "ROLLBACK");
    PQclear(result);
}

}  // namespace DWFCatalog
