// The public headers, expanded from the interface table and the result codes.
#include "automation/public_headers.h"

#include "automation/error_report.h"
#include "automation/interface_rows.h"
#include "automation/interface_table.h"
#include "util/dwf_result.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace DWFAutomation {

namespace {

// What the wrapper's operations do, for the comments of the header.
struct Operation {
    const char* name;
    const char* contract;
};
const Operation kWrapperOperations[] = {
    {"InitCreator",
     "Starts a creation run: a new package in the temporary directory,\n"
     "     * whose path comes back in *tempDwfFilePathName (the caller frees it), and the root of\n"
     "     * the EDM tree to fill. A run still open is dropped first."},
    {"AddEPlotPage",
     "Stores the file at resFilePathName in the package and answers its\n"
     "     * entry name, which an attachment's universalResourceID names. FILE_OPEN_Error when it\n"
     "     * cannot be read."},
    {"InitParser",
     "Starts a parsing run: opens the package and answers its EDM tree.\n"
     "     * Only packages that this component wrote are read; another's fails with\n"
     "     * Target_Dwf_File_Format_Not_Match_GorvexWrapper."},
    {"FinishCreator",
     "Writes the EDM document and the manifest and closes the package of\n"
     "     * the creation run."},
    {"FinishParser", "Ends the parsing run, deleting every temporary file that it made."},
    {"GetAttachmentFile",
     "Copies the package's entry herfName to a temporary file and answers\n     * its path, valid "
     "until FinishParser; an empty text when the package has no such entry."},
};

const char* ContractOf(const char* name) {
    for (const Operation& operation : kWrapperOperations)
        if (std::strcmp(operation.name, name) == 0) return operation.contract;
    return nullptr;
}

// The GUID's fields as C initialiser arguments: 0xXXXXXXXX, 0xXXXX, 0xXXXX, 0xXX, ... .
std::string GuidArguments(const char* braced) {
    const GUID guid = GuidFromText(braced);
    char text[160];
    std::snprintf(text, sizeof text,
                  "0x%08X, 0x%04X, 0x%04X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, "
                  "0x%02X",
                  static_cast<unsigned>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0],
                  guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
                  guid.Data4[6], guid.Data4[7]);
    return text;
}

std::string Line(const std::string& text) { return text + "\n"; }

std::string Comment(const std::string& text) { return "    /* " + text + " */\n"; }

std::string Method(const char* name, const std::string& parameters) {
    return std::string("    virtual HRESULT STDMETHODCALLTYPE ") + name + "(" + parameters +
           ") = 0;\n";
}

void AppendMember(std::string& out, const ClassRow& headerClass, const MemberRow& member) {
    const std::string dispid = "DISPID " + std::to_string(member.dispid);
    const std::string child = std::string(member.a);
    const std::string data = std::string(member.b);
    const std::string result = member.result;
    switch (member.kind) {
        case MemberKind::Property:
            out += Comment(dispid + ": the attribute " + member.name + ", as text.");
            out += Method((std::string("get_") + member.name).c_str(), "BSTR* " + result);
            out += Method((std::string("put_") + member.name).c_str(), "BSTR newVal");
            return;
        case MemberKind::Add:
            out += Comment(dispid + ": appends a new " + child + " to the list and answers it.");
            out += Method(member.name, child + "** " + result);
            return;
        case MemberKind::Set:
            out += Comment(dispid + ": installs a new " + child +
                           " in place of the one held and answers it.");
            out += Method(member.name, child + "** " + result);
            return;
        case MemberKind::Get:
            out += Comment(dispid + ": the " + child + " held, or null.");
            out += Method(member.name, child + "** " + result);
            return;
        case MemberKind::GetAt:
            out += Comment(dispid + ": the " + child + " at the 1-based index, or null.");
            out += Method(member.name, "LONG index, " + child + "** " + result);
            return;
        case MemberKind::Count:
            out += Comment(dispid + ": the number of elements in the list.");
            out += Method(member.name, "LONG* " + result);
            return;
        default: break;
    }
    const char* contract = ContractOf(member.name);
    out += Comment(dispid + ": " + (contract != nullptr ? contract : headerClass.interfaceName));
    switch (member.kind) {
        case MemberKind::OutTextResultData:
            out += Method(member.name, "BSTR* " + child + ", " + data + "** " + result);
            return;
        case MemberKind::TextResultText:
            out += Method(member.name, "BSTR " + child + ", BSTR* " + result);
            return;
        case MemberKind::TextResultData:
            out += Method(member.name, "BSTR " + child + ", " + data + "** " + result);
            return;
        default: out += Method(member.name, ""); return;
    }
}

void AppendInterface(std::string& out, const ClassRow& headerClass) {
    out += Line(std::string("/* ") + headerClass.interfaceName + ", the interface of " +
                headerClass.name + " (ProgID \"" + headerClass.progId + "\"). */");
    out += Line(std::string("struct PLINTARY_UUID(\"") + std::string(headerClass.iid + 1, 36) +
                "\") " + headerClass.interfaceName + " : public IDispatch {");
    for (const MemberRow& member : headerClass.members) AppendMember(out, headerClass, member);
    out += Line("");
    out += Line("protected:");
    out += Line(std::string("    ~") + headerClass.interfaceName + "() = default;");
    out += Line("};");
    out += Line("");
}

}  // namespace

std::string InterfacesHeader() {
    std::string out;
    out += Line(
        "/* The component's automation classes and interfaces, generated from its interface table:");
    out += Line(" * do not edit.");
    out += Line(" *");
    out += Line(
        " * Every class is creatable and implements one dual interface, derived from IDispatch, "
        "with");
    out += Line(
        " * its members in DISPID order; a property takes two slots, its read before its write.");
    out += Line(
        " * Texts are BSTRs: an [out] text is the caller's to free with SysFreeString, an interface");
    out += Line(
        " * result the caller's to Release. A failure returns its code (plintary/results.h) and");
    out += Line(" * leaves error information whose description is the code's text.");
    out += Line(" *");
    out += Line(
        " * The identities are constants: exported by libplintary outside Windows, defined here on");
    out += Line(" * Windows, where the module exports only its four entry points. */");
    out += Line("#ifndef PLINTARY_INTERFACES_H");
    out += Line("#define PLINTARY_INTERFACES_H");
    out += Line("");
    out += Line("#include <plintary/com.h>");
    out += Line("");
    out += Line("#if defined(_WIN32)");
    out += Line("#define PLINTARY_IDENTITY(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \\");
    out += Line(
        "    EXTERN_C const GUID DECLSPEC_SELECTANY name = {l, w1, w2, {b1, b2, b3, b4, b5, b6, "
        "b7, b8}}");
    out += Line("#else");
    out += Line("#define PLINTARY_IDENTITY(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \\");
    out += Line("    PLINTARY_COM_API const GUID name");
    out += Line("#endif");
    out += Line("#if defined(__cplusplus) && defined(_MSC_VER)");
    out += Line("#define PLINTARY_UUID(text) __declspec(uuid(text))");
    out += Line("#else");
    out += Line("#define PLINTARY_UUID(text)");
    out += Line("#endif");
    out += Line("");
    out += Line(std::string("/* The type library, ") + PLINTARY_LIBRARY_NAME + " " +
                std::to_string(PLINTARY_LIBRARY_VERSION_MAJOR) + "." +
                std::to_string(PLINTARY_LIBRARY_VERSION_MINOR) + ", in the module " +
                PLINTARY_MODULE_FILE + " on Windows. */");
    out +=
        Line(std::string("#define PLINTARY_TYPE_LIBRARY_NAME \"") + PLINTARY_LIBRARY_NAME + "\"");
    out += Line("#define PLINTARY_TYPE_LIBRARY_VERSION_MAJOR " +
                std::to_string(PLINTARY_LIBRARY_VERSION_MAJOR));
    out += Line("#define PLINTARY_TYPE_LIBRARY_VERSION_MINOR " +
                std::to_string(PLINTARY_LIBRARY_VERSION_MINOR));
    out += Line(std::string("PLINTARY_IDENTITY(LIBID_") + PLINTARY_LIBRARY_NAME + ", " +
                GuidArguments(PLINTARY_LIBRARY_LIBID) + ");");
    out += Line("");
    out +=
        Line("/* Each class: its CLSID, ProgID and versioned ProgID, and its interface's IID. */");
    for (const ClassRow& headerClass : ClassRows()) {
        out += Line(std::string("PLINTARY_IDENTITY(CLSID_") + headerClass.name + ", " +
                    GuidArguments(headerClass.clsid) + ");");
        out += Line(std::string("PLINTARY_IDENTITY(IID_") + headerClass.interfaceName + ", " +
                    GuidArguments(headerClass.iid) + ");");
        out += Line(std::string("#define PLINTARY_PROGID_") + headerClass.name + " \"" +
                    headerClass.progId + "\"");
        out += Line(std::string("#define PLINTARY_VERSIONED_PROGID_") + headerClass.name + " \"" +
                    headerClass.versionedProgId + "\"");
    }
    out += Line("");
    out += Line("#if defined(__cplusplus)");
    out += Line("");
    for (const ClassRow& headerClass : ClassRows())
        out += Line(std::string("struct ") + headerClass.interfaceName + ";");
    out += Line("");
    for (const ClassRow& headerClass : ClassRows()) AppendInterface(out, headerClass);
    out += Line("#else");
    out += Line("");
    for (const ClassRow& headerClass : ClassRows())
        out += Line(std::string("typedef struct ") + headerClass.interfaceName + " " +
                    headerClass.interfaceName + ";");
    out += Line("");
    out += Line("#endif /* __cplusplus */");
    out += Line("");
    out += Line("#endif /* PLINTARY_INTERFACES_H */");
    return out;
}

std::string ResultsHeader() {
    struct Code {
        std::string text;
        uint32_t value;
    };
    std::vector<Code> codes;
    for (int32_t code = -1; code > -DWF::DwfResult::Count(); --code) {
        const auto result = static_cast<DWF::DwfResult::Enum>(code);
        codes.push_back({DWF::DwfResult::MessageText(result),
                         static_cast<uint32_t>(DWF::DwfResult::ComCode(result))});
    }

    std::string out;
    out += Line(
        "/* The failure codes that the component's methods return, generated from its result codes:");
    out += Line(
        " * do not edit. The description of the error information that each failure leaves is the");
    out += Line(" * code's name, which PlintaryResultText answers. */");
    out += Line("#ifndef PLINTARY_RESULTS_H");
    out += Line("#define PLINTARY_RESULTS_H");
    out += Line("");
    out += Line("#include <plintary/com.h>");
    out += Line("");
    for (const Code& code : codes) {
        char value[16];
        std::snprintf(value, sizeof value, "0x%08Xu", static_cast<unsigned>(code.value));
        out += Line("#define PLINTARY_E_" + code.text + " PLINTARY_CAST(HRESULT, " + value + ")");
    }
    out += Line("");
    out +=
        Line("/* The description of a failure code of the component; null for any other code. */");
    out += Line("static inline const char* PlintaryResultText(HRESULT code) {");
    out += Line("    switch (code) {");
    for (const Code& code : codes)
        out += Line("    case PLINTARY_E_" + code.text + ": return \"" + code.text + "\";");
    out += Line("#if defined(__cplusplus)");
    out += Line("    default: return nullptr;");
    out += Line("#else");
    out += Line("    default: return NULL;");
    out += Line("#endif");
    out += Line("    }");
    out += Line("}");
    out += Line("");
    out += Line("#endif /* PLINTARY_RESULTS_H */");
    return out;
}

}  // namespace DWFAutomation
