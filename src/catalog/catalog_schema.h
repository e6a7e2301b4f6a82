// The catalogue's schema, made from the description of the EDM tree: the package data's
// attributes are columns of `packages`, and each element class that has attributes (the
// lists' holders have none) is a table of its own, one row per element, its columns named
// by the attributes' XML names in the order of the JSON form. The same tables serve SQLite
// and PostgreSQL; only a few column types differ.
//
// Every element row carries its package (the id of its packages row, which is keyed by the
// package file's SHA-256), its place among the
// package's rows in document order (`element`, from 1), and the row that holds it
// (`owner`, in the table `owner_table`; both null for what the package data holds), so
// that the structure's edges are bom_lines joined to their items by owner.
#pragma once

#include "edm/edm_model.h"

#include <cstdint>
#include <string>
#include <vector>

namespace DWFCatalog {

enum class Dialect : uint8_t { SQLite, PostgreSQL };

// Raised with every change of the tables: a catalogue of another version is refused.
constexpr int kSchemaVersion = 1;

struct ElementTable {
    DWFEDM::EDMClassId rows;
    const char* name;
    std::vector<const char*> indexed;  // attributes (XML names) looked up by value
    bool storedContent;                // attachments: stored_size and stored_crc
};

// The element tables, each after the tables of the rows that can own its rows.
const std::vector<ElementTable>& ElementTables();
// The table of the class's rows; null for a class that has none (the package data, the
// lists' holders).
const ElementTable* TableOf(DWFEDM::EDMClassId id);

// The statements that make the schema where it is missing, in order (each one statement):
// the tables with their keys, then the indexes, which a new catalogue's first run makes
// only once its rows are in (one sort of all the entries costs less than keeping each
// index in order as every row arrives).
std::vector<std::string> TableStatements(Dialect dialect);
// An index is made under a lock on its table, held to the end of the transaction, while
// other runs may be writing packages. The first index is of `packages`, the table that
// every package's transaction writes first: so the indexes wait for those transactions to
// end, and never hold a table that one of them wants next.
std::vector<std::string> IndexStatements();

// "INSERT INTO items (package, element, owner, owner_table, "itemID", ...) VALUES ($1, ...)"
// for the table's rows; the parameters in that order.
std::string InsertStatement(const ElementTable& table);
// The package row's statement: sha256, size, path, header, catalogued, then the package
// data's attributes; it answers the new row's id, and nothing for a package already there.
std::string InsertPackageStatement();
size_t PackageParameterCount();

// The element tables' rows of one package (by its id) go first, then the package.
std::vector<std::string> DeletePackageStatements();

// "name" as an identifier, quoted, so that the XML names keep their case in PostgreSQL.
std::string Quoted(const char* name);

}  // namespace DWFCatalog
