// The type library's IDL text, expanded from the interface table.
#include "automation/type_library_idl.h"

#include "automation/interface_rows.h"
#include "automation/interface_table.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace DWFAutomation {

namespace {

// Where the type library departs from the table. These are what clients have always seen
// in it, so they stay: the help string of IEDMBillOfMaterialItem's SetEDMAttachments
// names AddEDMAttachments, and the one parameter of IEDMApprovedManufacturerListItem's
// GetEDMAlternateIdentifiers carries no direction marks (through the vtable it is a
// result like any other).
struct Irregularity {
    const char* interfaceName;
    int dispid;
    const char* helpName;  // the name in the help string, or null for the member's own
    bool bareParameters;   // parameters written without direction marks
};
const Irregularity kIrregularities[] = {
    {"IEDMBillOfMaterialItem", 2, "AddEDMAttachments", false},
    {"IEDMApprovedManufacturerListItem", 13, nullptr, true},
};

const Irregularity* FindIrregularity(const char* interfaceName, int dispid) {
    for (const Irregularity& irregularity : kIrregularities)
        if (std::strcmp(irregularity.interfaceName, interfaceName) == 0 &&
            irregularity.dispid == dispid)
            return &irregularity;
    return nullptr;
}

struct Parameter {
    const char* marks;  // "in", "out" or "out, retval"
    std::string type;
    std::string name;
};

// A GUID's text without its braces.
std::string Uuid(const char* braced) {
    std::string text = braced;
    if (!text.empty() && text.front() == '{') text.erase(0, 1);
    if (!text.empty() && text.back() == '}') text.pop_back();
    return text;
}

// A member's parameters; for a property, those of its read.
std::vector<Parameter> Parameters(const MemberRow& member) {
    const std::string child = std::string(member.a) + "**";  // add, set, get, get at
    const std::string data = std::string(member.b) + "**";   // the wrapper's data results
    switch (member.kind) {
        case MemberKind::Property: return {{"out, retval", "BSTR*", member.result}};
        case MemberKind::Add:
        case MemberKind::Set:
        case MemberKind::Get: return {{"out, retval", child, member.result}};
        case MemberKind::GetAt:
            return {{"in", "LONG", "index"}, {"out, retval", child, member.result}};
        case MemberKind::Count: return {{"out, retval", "LONG*", member.result}};
        case MemberKind::OutTextResultData:
            return {{"out", "BSTR*", member.a}, {"out, retval", data, member.result}};
        case MemberKind::TextResultText:
            return {{"in", "BSTR", member.a}, {"out, retval", "BSTR*", member.result}};
        case MemberKind::TextResultData:
            return {{"in", "BSTR", member.a}, {"out, retval", data, member.result}};
        case MemberKind::NoArguments: return {};
    }
    return {};
}

std::string ParameterList(const std::vector<Parameter>& parameters, bool bare) {
    std::string text;
    for (const Parameter& parameter : parameters) {
        if (!text.empty()) text += ", ";
        if (!bare) text += std::string("[") + parameter.marks + "] ";
        text += parameter.type + " " + parameter.name;
    }
    return text;
}

void AppendMember(std::string& idl, const ClassRow& idlClass, const MemberRow& member) {
    const Irregularity* irregularity = FindIrregularity(idlClass.interfaceName, member.dispid);
    const std::string helpName =
        irregularity && irregularity->helpName ? irregularity->helpName : member.name;
    const bool bare = irregularity && irregularity->bareParameters;
    const std::string id = "id(" + std::to_string(member.dispid) + ")";
    if (member.kind == MemberKind::Property) {
        const std::string help = "helpstring(\"property " + helpName + "\")";
        idl += "    [propget, " + id + ", " + help + "] HRESULT " + member.name + "(" +
               ParameterList(Parameters(member), bare) + ");\n";
        idl += "    [propput, " + id + ", " + help + "] HRESULT " + member.name + "(" +
               ParameterList({{"in", "BSTR", "newVal"}}, bare) + ");\n";
        return;
    }
    idl += "    [" + id + ", helpstring(\"method " + helpName + "\")] HRESULT " + member.name +
           "(" + ParameterList(Parameters(member), bare) + ");\n";
}

void AppendInterface(std::string& idl, const ClassRow& idlClass) {
    idl += "[\n";
    idl += "    object,\n";
    idl += "    uuid(" + Uuid(idlClass.iid) + "),\n";
    idl += "    dual,\n";
    idl += "    nonextensible,\n";
    idl += "    oleautomation,\n";
    idl += std::string("    helpstring(\"") + idlClass.interfaceName + " Interface\"),\n";
    idl += "    pointer_default(unique)\n";
    idl += "]\n";
    idl += std::string("interface ") + idlClass.interfaceName + " : IDispatch\n";
    idl += "{\n";
    for (const MemberRow& member : idlClass.members) AppendMember(idl, idlClass, member);
    idl += "};\n\n";
}

void AppendCoclass(std::string& idl, const ClassRow& idlClass) {
    idl += "    [\n";
    idl += "        uuid(" + Uuid(idlClass.clsid) + "),\n";
    idl += std::string("        helpstring(\"") + idlClass.name + " Class\")\n";
    idl += "    ]\n";
    idl += std::string("    coclass ") + idlClass.name + "\n";
    idl += "    {\n";
    idl += std::string("        [default] interface ") + idlClass.interfaceName + ";\n";
    idl += "    };\n";
}

}  // namespace

std::string TypeLibraryIdl() {
    std::string idl;
    idl += "// The component's type library, generated from the interface table: do not edit.\n\n";
    idl += "import \"oaidl.idl\";\n";
    idl += "import \"ocidl.idl\";\n\n";

    // Every interface is declared before any is defined, so that each may name the others
    // as parameter types.
    for (const ClassRow& idlClass : ClassRows())
        idl += std::string("interface ") + idlClass.interfaceName + ";\n";
    idl += "\n";

    for (const ClassRow& idlClass : ClassRows()) AppendInterface(idl, idlClass);

    idl += "[\n";
    idl += "    uuid(" + Uuid(PLINTARY_LIBRARY_LIBID) + "),\n";
    idl += "    version(" + std::to_string(PLINTARY_LIBRARY_VERSION_MAJOR) + "." +
           std::to_string(PLINTARY_LIBRARY_VERSION_MINOR) + "),\n";
    idl += "    helpstring(\"" PLINTARY_LIBRARY_HELP "\")\n";
    idl += "]\n";
    idl += "library " PLINTARY_LIBRARY_NAME "\n";
    idl += "{\n";
    idl += "    importlib(\"stdole2.tlb\");\n";
    for (const ClassRow& idlClass : ClassRows()) {
        idl += "\n";
        AppendCoclass(idl, idlClass);
    }
    idl += "};\n";
    return idl;
}

}  // namespace DWFAutomation
