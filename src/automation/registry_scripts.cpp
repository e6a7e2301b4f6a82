#include "automation/registry_scripts.h"

#include "automation/interface_rows.h"
#include "automation/interface_table.h"

namespace DWFAutomation {

namespace {

// RegisterServer and UnregisterServer ask for the AppID's script by this same number, defined
// separately in registration.cpp; the two must agree.
constexpr int kAppIdScript = 101;

// Quotes inside the text are not doubled, so it must contain none. A braced GUID needs the
// quoting, as a bare brace is a token of its own.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

std::string AppIdScript() {
    return "HKCR\r\n"
           "{\r\n"
           "\tNoRemove AppID\r\n"
           "\t{\r\n"
           "\t\t'%APPID%' = s " +
           Quoted(PLINTARY_APPID_NAME) +
           "\r\n"
           "\t\t" +
           Quoted(PLINTARY_MODULE_FILE) +
           "\r\n"
           "\t\t{\r\n"
           "\t\t\tval AppID = s '%APPID%'\r\n"
           "\t\t}\r\n"
           "\t}\r\n"
           "}\r\n";
}

std::string ClassScript(const ClassRow& c) {
    const std::string description = Quoted(std::string(c.name) + " Class");
    const std::string clsid = Quoted(c.clsid);
    return "HKCR\r\n"
           "{\r\n"
           "\t" +
           std::string(c.versionedProgId) + " = s " + description +
           "\r\n"
           "\t{\r\n"
           "\t\tCLSID = s " +
           clsid +
           "\r\n"
           "\t}\r\n"
           "\t" +
           c.progId + " = s " + description +
           "\r\n"
           "\t{\r\n"
           "\t\tCLSID = s " +
           clsid +
           "\r\n"
           "\t\tCurVer = s " +
           Quoted(c.versionedProgId) +
           "\r\n"
           "\t}\r\n"
           "\tNoRemove CLSID\r\n"
           "\t{\r\n"
           "\t\tForceRemove " +
           clsid + " = s " + description +
           "\r\n"
           "\t\t{\r\n"
           "\t\t\tProgID = s " +
           Quoted(c.versionedProgId) +
           "\r\n"
           "\t\t\tVersionIndependentProgID = s " +
           Quoted(c.progId) +
           "\r\n"
           "\t\t\tForceRemove 'Programmable'\r\n"
           "\t\t\tInprocServer32 = s '%MODULE%'\r\n"
           "\t\t\t{\r\n"
           "\t\t\t\tval ThreadingModel = s 'Apartment'\r\n"
           "\t\t\t}\r\n"
           "\t\t\tval AppID = s '%APPID%'\r\n"
           "\t\t\t'TypeLib' = s " +
           Quoted(PLINTARY_LIBRARY_LIBID) +
           "\r\n"
           "\t\t}\r\n"
           "\t}\r\n"
           "}\r\n";
}

}  // namespace

std::vector<RegistryScript> RegistryScripts() {
    std::vector<RegistryScript> scripts;
    scripts.push_back({kAppIdScript, AppIdScript()});
    for (const ClassRow& c : ClassRows()) scripts.push_back({c.script, ClassScript(c)});
    return scripts;
}

}  // namespace DWFAutomation
