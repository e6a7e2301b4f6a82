/*
 * Expands the interface table into constant arrays in two passes: first one member array per
 * interface, then one class array whose rows point to them. ClassRows hands out a view of the
 * class array, which stays valid because the arrays are static.
 */
#include "automation/interface_rows.h"

#include "automation/interface_table.h"

namespace DWFAutomation {

namespace {

// The table's kind word is pasted onto this prefix, so a kind without a macro here stops the
// build.
#define PLINTARY_ROW_KIND_PROP MemberKind::Property
#define PLINTARY_ROW_KIND_ADD MemberKind::Add
#define PLINTARY_ROW_KIND_SET MemberKind::Set
#define PLINTARY_ROW_KIND_GET MemberKind::Get
#define PLINTARY_ROW_KIND_GETAT MemberKind::GetAt
#define PLINTARY_ROW_KIND_COUNT MemberKind::Count
#define PLINTARY_ROW_KIND_OUT_TEXT_RESULT_DATA MemberKind::OutTextResultData
#define PLINTARY_ROW_KIND_TEXT_RESULT_TEXT MemberKind::TextResultText
#define PLINTARY_ROW_KIND_TEXT_RESULT_DATA MemberKind::TextResultData
#define PLINTARY_ROW_KIND_NO_ARGUMENTS MemberKind::NoArguments

// For example, the table's member 2 of IGorvexWrapper becomes {MemberKind::TextResultText, 2,
// "AddEPlotPage", "resFilePathName", "_", "uniqueResID"}.
#define PLINTARY_MEMBER_ROW(X, kind, dispid, name, a, b, result)                                   \
    {PLINTARY_ROW_KIND_##kind, dispid, #name, #a, #b, #result},
#define PLINTARY_MEMBER_ROWS(kind, Class, Interface, Model, clsid, iid, versioned, progId, script) \
    const MemberRow Interface##Rows[] = {PLINTARY_MEMBERS_##Interface(PLINTARY_MEMBER_ROW, _)};
// This pass must come before kClassRows, whose rows take the address and size of arrays such as
// IEDMItemRows.
PLINTARY_CLASSES(PLINTARY_MEMBER_ROWS)
#undef PLINTARY_MEMBER_ROWS
#undef PLINTARY_MEMBER_ROW

#define PLINTARY_CLASS_ROW(kind, Class, Interface, Model, clsid, iid, versioned, progId, script)   \
    {#Class,    #Interface,                                                                        \
     clsid,     iid,                                                                               \
     versioned, progId,                                                                            \
     script,    {Interface##Rows, sizeof Interface##Rows / sizeof Interface##Rows[0]}},
const ClassRow kClassRows[] = {PLINTARY_CLASSES(PLINTARY_CLASS_ROW)};
#undef PLINTARY_CLASS_ROW

}  // namespace

Rows<ClassRow> ClassRows() { return {kClassRows, sizeof kClassRows / sizeof kClassRows[0]}; }

}  // namespace DWFAutomation
