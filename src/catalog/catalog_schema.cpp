/*
 * Composes the catalogue's SQL as text, for SQLite and PostgreSQL, and leaves running it to the
 * caller. ElementTables() is the one list from which the create, index, insert and delete
 * statements for elements are derived, so a table added there appears in all of them. Attribute
 * columns come from PropertiesOf() in both the create and the insert statements. Values must
 * therefore be bound in that same order.
 */
#include "catalog/catalog_schema.h"

#include "automation/property_table.h"

namespace DWFCatalog {

using DWFEDM::EDMClassId;

namespace {

// The columns every element table has before its attributes.
const char* const kElementColumns[] = {"package", "element", "owner", "owner_table"};

std::string AttributeName(EDMClassId id, uint8_t attribute) {
    const DWFEDM::EDMAttributeInfo& info = DWFEDM::InfoOf(id).attributes[attribute];
    return std::string(info.xmlName, info.nameLength);
}

// The attributes' columns, in the order of the JSON form, ", "-separated after a comma.
std::string AttributeColumns(EDMClassId id, const char* type) {
    // The text starts with a comma, so it can only follow a column already written; a null type
    // gives the names alone.
    std::string columns;
    for (const DWFAutomation::PropertyEntry& property : DWFAutomation::PropertiesOf(id)) {
        columns += ",\n  " + Quoted(AttributeName(id, property.attribute).c_str());
        if (type != nullptr) columns += std::string(" ") + type;
    }
    return columns;
}

// Numbers run on from the first: from 1 with a count of 3 gives "$1, $2, $3", and a count of 0
// gives an empty text.
std::string Placeholders(size_t from, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text += (i == 0 ? "$" : ", $") + std::to_string(from + i);
    return text;
}

// The element rows name their package by a number of the catalogue's own rather than by
// its SHA-256, which would take 64 bytes in every row and in every index entry.
std::string PackagesTable(Dialect dialect) {
    const bool server = dialect == Dialect::PostgreSQL;
    const char* when = server ? "TIMESTAMPTZ" : "TEXT";
    // Inserts leave id out, so the database must assign it. In SQLite only the exact type INTEGER
    // makes a primary key an alias of the rowid, which is filled in by itself; PostgreSQL needs
    // the identity clause.
    const char* id = server ? "BIGINT GENERATED ALWAYS AS IDENTITY" : "INTEGER";
    return "CREATE TABLE IF NOT EXISTS packages (\n"
           "  id " +
           std::string(id) +
           " PRIMARY KEY,\n"
           "  sha256 TEXT NOT NULL UNIQUE,\n"
           "  size BIGINT NOT NULL,\n"
           "  path TEXT NOT NULL,\n"
           "  header TEXT,\n"
           "  catalogued " +
           std::string(when) + " NOT NULL" + AttributeColumns(EDMClassId::EDMPackageData, "TEXT") +
           "\n)";
}

// A file is known by host and path together, so the same path on two machines makes two rows. The
// digest is not unique here, since several files may hold the same bytes.
std::string PackageFilesTable() {
    return "CREATE TABLE IF NOT EXISTS package_files (\n"
           "  host TEXT NOT NULL,\n"
           "  path TEXT NOT NULL,\n"
           "  size BIGINT NOT NULL,\n"
           "  mtime BIGINT NOT NULL,\n"
           "  sha256 TEXT NOT NULL,\n"
           "  PRIMARY KEY (host, path)\n"
           ")";
}

// The rows of one package lie together under their key, (package, element), which is
// all that finding an element's children or owner takes; in SQLite the key is the table
// itself rather than an index beside it.
std::string CreateElementTable(const ElementTable& table, Dialect dialect) {
    std::string text = "CREATE TABLE IF NOT EXISTS " + std::string(table.name) +
                       " (\n"
                       "  package BIGINT NOT NULL REFERENCES packages (id),\n"
                       "  element BIGINT NOT NULL,\n"
                       "  owner BIGINT,\n"
                       "  owner_table TEXT" +
                       AttributeColumns(table.rows, "TEXT");
    // These two come after the attributes, as they do in InsertStatement().
    if (table.storedContent) text += ",\n  stored_size BIGINT,\n  stored_crc BIGINT";
    text += ",\n  PRIMARY KEY (package, element)\n)";
    // Only SQLite knows this clause; PostgreSQL would refuse the statement.
    return dialect == Dialect::SQLite ? text + " WITHOUT ROWID" : text;
}

// The columns go in as given, so names that need quotes must come quoted: "items", "itemID" and
// the quoted column make an index items_itemID on items ("itemID").
std::string CreateIndex(const std::string& table, const std::string& suffix,
                        const std::string& columns) {
    return "CREATE INDEX IF NOT EXISTS " + table + "_" + suffix + " ON " + table + " (" + columns +
           ")";
}

}  // namespace

// Quotes keep mixed-case names such as documentID as they are, where PostgreSQL would fold them to
// lower case. A quote inside the name is not doubled, so the name must hold none.
std::string Quoted(const char* name) { return "\"" + std::string(name) + "\""; }

// Each entry gives the element class, its table, the attributes to index and whether the stored
// size and CRC are kept. Indexed names must be spelled as the class's attribute names, since they
// are used as columns. The list is static, so the pointers that TableOf() returns stay good.
const std::vector<ElementTable>& ElementTables() {
    static const std::vector<ElementTable> tables = {
        {EDMClassId::EDMItem, "items", {"itemID", "itemUniqueID"}, false},
        {EDMClassId::EDMBillOfMaterialItem, "bom_lines", {"billOfMaterialItemID"}, false},
        {EDMClassId::EDMApprovedManufacturerListItem,
         "manufacturers",
         {"manufacturedBy", "manufacturerPartID"},
         false},
        {EDMClassId::EDMAlternateIdentifier,
         "alternate_identifiers",
         {"alternateIdentifierNumber"},
         false},
        {EDMClassId::EDMAttachment, "attachments", {"fileName"}, true},
        {EDMClassId::EDMOtherAttributes, "attribute_groups", {"groupLabel"}, false},
        {EDMClassId::EDMOtherAttribute, "attributes", {"name"}, false},
    };
    return tables;
}

// Gives null for a class without an element table, such as EDMPackageData, whose attributes are
// columns of packages; callers must check for it.
const ElementTable* TableOf(EDMClassId id) {
    for (const ElementTable& table : ElementTables())
        if (table.rows == id) return &table;
    return nullptr;
}

// The order matters: packages must exist before the element tables, whose package column refers to
// it.
std::vector<std::string> TableStatements(Dialect dialect) {
    std::vector<std::string> statements = {
        "CREATE TABLE IF NOT EXISTS catalog_schema (version BIGINT NOT NULL)",
        PackagesTable(dialect),
        PackageFilesTable(),
    };
    for (const ElementTable& table : ElementTables())
        statements.push_back(CreateElementTable(table, dialect));
    return statements;
}

std::vector<std::string> IndexStatements() {
    std::vector<std::string> statements = {
        CreateIndex("packages", "document", Quoted("documentID"))};
    for (const ElementTable& table : ElementTables())
        for (const char* attribute : table.indexed)
            statements.push_back(CreateIndex(table.name, attribute, Quoted(attribute)));
    // Lets the files that hold a given package be found by digest, which the primary key (host,
    // path) cannot serve.
    statements.push_back(CreateIndex("package_files", "sha256", "sha256"));
    return statements;
}

// Parameters $1 to $4 are package, element, owner and owner_table; attributes start at $5, and the
// stored size and CRC come last. With ten attributes and stored content, the attributes take $5 to
// $14 and the last two $15 and $16.
std::string InsertStatement(const ElementTable& table) {
    std::string columns;
    for (const char* column : kElementColumns)
        columns += (columns.empty() ? "" : ", ") + std::string(column);
    size_t count = sizeof kElementColumns / sizeof kElementColumns[0];
    for (const DWFAutomation::PropertyEntry& property : DWFAutomation::PropertiesOf(table.rows)) {
        columns += ", " + Quoted(AttributeName(table.rows, property.attribute).c_str());
        ++count;
    }
    if (table.storedContent) {
        columns += ", stored_size, stored_crc";
        count += 2;
    }
    return "INSERT INTO " + std::string(table.name) + " (" + columns + ") VALUES (" +
           Placeholders(1, count) + ")";
}

size_t PackageParameterCount() {
    // The 5 stands for the fixed columns that InsertPackageStatement() names before the
    // attributes; the two must change together.
    return 5 + DWFAutomation::PropertiesOf(EDMClassId::EDMPackageData).count;
}

// When the digest is already present, nothing is inserted and no row comes back, so an empty
// result means the package exists, not that the statement failed.
std::string InsertPackageStatement() {
    std::string columns = "sha256, size, path, header, catalogued";
    for (const DWFAutomation::PropertyEntry& property :
         DWFAutomation::PropertiesOf(EDMClassId::EDMPackageData))
        columns +=
            ", " + Quoted(AttributeName(EDMClassId::EDMPackageData, property.attribute).c_str());
    return "INSERT INTO packages (" + columns + ") VALUES (" +
           Placeholders(1, PackageParameterCount()) +
           ") ON CONFLICT (sha256) DO NOTHING RETURNING id";
}

// Each statement takes the package's id as $1. The packages row goes last, because element rows
// still referring to it would break their foreign key. Rows in package_files are not touched.
std::vector<std::string> DeletePackageStatements() {
    std::vector<std::string> statements;
    const std::vector<ElementTable>& tables = ElementTables();
    for (auto table = tables.rbegin(); table != tables.rend(); ++table)
        statements.push_back("DELETE FROM " + std::string(table->name) + " WHERE package = $1");
    statements.push_back("DELETE FROM packages WHERE id = $1");
    return statements;
}

}  // namespace DWFCatalog
