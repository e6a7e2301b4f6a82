// What validation finds: each finding an error (a receiver fails on it) or a warning (a
// receiver may), where it is and what is wrong, in the order found.
//
// A location is an entry name, the package's path (the archive as a whole), an XML path
// into a document (PackageData/Items/Item[3]/@makeBuy: element names, 1-based positions
// in lists, the attribute last) or a JSON path into an EDM JSON document
// (items[2].makeBuy: keys, 0-based positions).
#pragma once

#include "json/json_writer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace DWFInspect {

enum class Severity : uint8_t { Error, Warning };

struct Finding {
    Severity severity;
    std::string location;
    std::string message;
};

class Findings {
public:
    void Error(std::string location, std::string message);
    void Warning(std::string location, std::string message);

    const std::vector<Finding>& All() const { return all_; }
    size_t ErrorCount() const { return errors_; }
    bool Empty() const { return all_.empty(); }

private:
    std::vector<Finding> all_;
    size_t errors_ = 0;
};

// One line per finding: "error LOCATION: message" or "warning LOCATION: message".
std::string FindingsText(const Findings& findings);
// The findings as an array of {"severity", "location", "message"} objects.
void WriteFindingsJson(const Findings& findings, DWFJson::JsonWriter& writer);

}  // namespace DWFInspect
