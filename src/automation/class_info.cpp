/*
 * Expands the interface table into the GUID constants and an array with one ClassInfo per class.
 * Array, enum and ClassOf specialisations all come from that one table, so an interface reaches
 * its record by a constant index, while a CLSID is found by linear search.
 */
#include "automation/class_info.h"

// The header's extern "C" declarations give these constants external linkage, which a
// namespace-scope const would otherwise lack. Their initialisers are constant expressions, so they
// are ready before dynamic initialisation elsewhere can read them.
#define PLINTARY_DEFINE_IDENTITY(kind, Class, Interface, Model, clsid, iid, ...)                   \
    const IID IID_##Interface = DWFAutomation::GuidFromText(iid);                                  \
    const CLSID CLSID_##Class = DWFAutomation::GuidFromText(clsid);
PLINTARY_CLASSES(PLINTARY_DEFINE_IDENTITY)
#undef PLINTARY_DEFINE_IDENTITY

const IID LIBID_PlintaryLib = DWFAutomation::GuidFromText(PLINTARY_LIBRARY_LIBID);

namespace DWFAutomation {

namespace {

#define PLINTARY_CLASS_INFO(kind, Class, Interface, Model, clsid, iid, versioned, progId, script)  \
    {#Class, #Class " Class", GuidFromText(clsid), GuidFromText(iid), clsid, versioned,            \
     progId, script},
const ClassInfo kClasses[] = {PLINTARY_CLASSES(PLINTARY_CLASS_INFO)};
#undef PLINTARY_CLASS_INFO

// The same table in the same order gives each class its record's array position: the first class
// gets 0, the second 1.
enum ClassIndex : size_t {
#define PLINTARY_CLASS_INDEX(kind, Class, ...) Class##Index,
    PLINTARY_CLASSES(PLINTARY_CLASS_INDEX)
#undef PLINTARY_CLASS_INDEX
};

}  // namespace

const ClassInfo* AllClasses(size_t& count) {
    count = sizeof kClasses / sizeof kClasses[0];
    return kClasses;
}

const ClassInfo* FindClass(REFCLSID clsid) {
    for (const ClassInfo& info : kClasses)
        if (IsEqualCLSID(info.clsid, clsid)) return &info;
    return nullptr;
}

#define PLINTARY_CLASS_OF(kind, Class, Interface, ...)                                             \
    template <>                                                                                    \
    const ClassInfo& ClassOf<Interface>() {                                                        \
        return kClasses[Class##Index];                                                             \
    }
PLINTARY_CLASSES(PLINTARY_CLASS_OF)
#undef PLINTARY_CLASS_OF

}  // namespace DWFAutomation
