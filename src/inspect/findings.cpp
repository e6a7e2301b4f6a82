/*
 * Collects validation findings in the order they are reported and renders them as text lines or as
 * a JSON array. Both forms take the severity word from the same function, so they agree on it.
 * Recording an error also advances a counter, so the error count is known without going through
 * the list.
 */
#include "inspect/findings.h"

#include "json/json_object_array.h"

#include <string_view>
#include <utility>

namespace DWFInspect {

namespace {

const char* SeverityName(Severity severity) {
    return severity == Severity::Error ? "error" : "warning";
}

// The view outlives the finding it was asked of, since it points to a string literal and not into
// the finding.
std::string_view SeverityOf(const Finding& finding) { return SeverityName(finding.severity); }

}  // namespace

void Findings::Error(std::string location, std::string message) {
    all_.push_back({Severity::Error, std::move(location), std::move(message)});
    ++errors_;
}

void Findings::Warning(std::string location, std::string message) {
    all_.push_back({Severity::Warning, std::move(location), std::move(message)});
}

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
    DWFJson::WriteObjectArray(writer, findings.All(),
                              {{"severity", &SeverityOf},
                               {"location", &Finding::location},
                               {"message", &Finding::message}});
}

}  // namespace DWFInspect
