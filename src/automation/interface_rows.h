// The interface table expanded once into plain rows, for the generators that write text
// from it: the type library's IDL, the public headers and the registration scripts.
#pragma once

#include <cstddef>

namespace DWFAutomation {

// A member's kind as the table gives it (interface_table.h).
enum class MemberKind {
    Property,  // PROP
    Add,       // ADD
    Set,       // SET
    Get,       // GET
    GetAt,     // GETAT
    Count,     // COUNT
    OutTextResultData,
    TextResultText,
    TextResultData,
    NoArguments,
};

// One row of an interface's member table; a and b as in the table ("_" when unused).
struct MemberRow {
    MemberKind kind;
    int dispid;
    const char* name;
    const char* a;
    const char* b;
    const char* result;
};

template <class Row>
struct Rows {
    const Row* first;
    size_t count;

    const Row* begin() const { return first; }
    const Row* end() const { return first + count; }
};

// One class of the table with its interface and the interface's members in DISPID order.
struct ClassRow {
    const char* name;           // "CEDMItem"
    const char* interfaceName;  // "IEDMItem"
    const char* clsid;          // braced
    const char* iid;            // braced
    const char* versionedProgId;
    const char* progId;
    int script;  // number of the class's registration script resource
    Rows<MemberRow> members;
};

// Every class, in the order registration runs them.
Rows<ClassRow> ClassRows();

}  // namespace DWFAutomation
