// The dispatch tables of every interface, expanded from the interface table.
#include "automation/dispatch.h"

namespace DWFAutomation {

// Each PLINTARY_ENTRY_ macro turns one row of the interface table into an initialiser holding the
// DISPID, the name as text and a pointer to an invoker instantiated for that member. The member
// pointer is a template argument, so a row naming a method the interface lacks does not compile.
#define PLINTARY_ENTRY_PROP(I, dispid, name, a, b)                                                 \
    {dispid, #name, &Invokers<I>::Property<&I::get_##name, &I::put_##name>},
// Column a of the row arrives here as the child's interface type.
#define PLINTARY_ENTRY_ADD(I, dispid, name, Child, b)                                              \
    {dispid, #name, &Invokers<I>::ObjectResult<Child, &I::name>},
#define PLINTARY_ENTRY_SET PLINTARY_ENTRY_ADD
#define PLINTARY_ENTRY_GET PLINTARY_ENTRY_ADD
#define PLINTARY_ENTRY_GETAT(I, dispid, name, Child, b)                                            \
    {dispid, #name, &Invokers<I>::IndexedObjectResult<Child, &I::name>},
#define PLINTARY_ENTRY_COUNT(I, dispid, name, a, b)                                                \
    {dispid, #name, &Invokers<I>::LongResult<&I::name>},
// Column a is only the name of the out parameter and goes unused; column b is the type of the
// result object.
#define PLINTARY_ENTRY_OUT_TEXT_RESULT_DATA(I, dispid, name, out, Data)                            \
    {dispid, #name, &Invokers<I>::OutTextToObject<Data, &I::name>},
#define PLINTARY_ENTRY_TEXT_RESULT_TEXT(I, dispid, name, in, b)                                    \
    {dispid, #name, &Invokers<I>::TextToText<&I::name>},
#define PLINTARY_ENTRY_TEXT_RESULT_DATA(I, dispid, name, in, Data)                                 \
    {dispid, #name, &Invokers<I>::TextToObject<Data, &I::name>},
#define PLINTARY_ENTRY_NO_ARGUMENTS(I, dispid, name, a, b)                                         \
    {dispid, #name, &Invokers<I>::NoArguments<&I::name>},

// Pasting the kind picks the macro: NO_ARGUMENTS, 4, FinishCreator becomes {4, "FinishCreator",
// ...NoArguments<...>}. A new kind needs a PLINTARY_ENTRY_ macro of its own.
#define PLINTARY_ENTRY(I, kind, dispid, name, a, b, result)                                        \
    PLINTARY_ENTRY_##kind(I, dispid, name, a, b)

// The unnamed pointer parameter serves only to select the overload by interface type. The row's
// remaining columns fall into the ellipsis. An interface may appear in only one class row, or its
// table and overload would be defined twice.
#define PLINTARY_TABLE(kind, Class, Interface, ...)                                                \
    namespace {                                                                                    \
    const DispatchMember Interface##Members[] = {                                                  \
        PLINTARY_MEMBERS_##Interface(PLINTARY_ENTRY, Interface)};                                  \
    }                                                                                              \
    const DispatchMember* DispatchMembers(const Interface*, size_t& count) {                       \
        count = sizeof(Interface##Members) / sizeof(DispatchMember);                               \
        return Interface##Members;                                                                 \
    }
PLINTARY_CLASSES(PLINTARY_TABLE)

}  // namespace DWFAutomation
