/*
 * Picks the backend from the target's text alone, without looking at the file system or trying a
 * connection; the constructor of the chosen class does the opening.
 */
#include "catalog/database.h"

#include "catalog/postgres_database.h"
#include "catalog/sqlite_database.h"

namespace DWFCatalog {

bool IsServerTarget(const std::string& target) {
    // rfind from position 0 can match only at the start, which makes it a prefix test.
    return target.rfind("postgresql://", 0) == 0 || target.rfind("postgres://", 0) == 0 ||
           target.find("dbname=") != std::string::npos;
}

std::unique_ptr<Database> OpenDatabase(const std::string& target) {
    if (IsServerTarget(target)) return std::make_unique<PostgresDatabase>(target);
    return std::make_unique<SqliteDatabase>(target);
}

}  // namespace DWFCatalog
