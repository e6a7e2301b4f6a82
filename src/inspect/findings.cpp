/*
 * Gathers findings in the order they are reported, counting the errors as they arrive, and renders
 * them as text lines or as a JSON array. Both forms take the severity word from the same function,
 * so they cannot differ in it.
 */
#include "inspect/findings.h"

#include <utility>

namespace DWFInspect {

namespace {

const char* SeverityName(Severity severity) {
    return severity == Severity::Error ? "error" : "warning";
}

}  // namespace

// The count is raised together with the entry, so ErrorCount needs no scan of the list. Warnings
// leave it alone.
void Findings::Error(std::string location, std::string message) {
    all_.push_back({Severity::Error, std::move(location), std::move(message)});
    ++errors_;
}

void Findings::Warning(std::string location, std::string message) {
    all_.push_back({Severity::Warning, std::move(location), std::move(message)});
}

// Location and message are copied unescaped, and no findings give an empty string.
std::string FindingsText(const Findings& findings) {
    std::string text;
    for (const Finding& finding : findings.All()) {
        text += SeverityName(finding.severity);
        text += ' ';
        text += finding.location;
        text += ": ";
        text += finding.message;
        text += '\n';
    }
    return text;
}

void WriteFindingsJson(const Findings& findings, DWFJson::JsonWriter& writer) {
    writer.StartArray();
    for (const Finding& finding : findings.All()) {
        writer.StartObject();
        writer.Key("severity");
        writer.String(SeverityName(finding.severity));
        writer.Key("location");
        writer.String(finding.location);
        writer.Key("message");
        writer.String(finding.message);
        writer.EndObject();
    }
    writer.EndArray();
}

}  // namespace DWFInspect
