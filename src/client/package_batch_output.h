// The output of validate and table for many packages, each package's part named by its
// path: findings after "PATH: " (or as {"package", "findings"} objects), and tables whose
// first column is the package.
#pragma once

#include "inspect/findings.h"
#include "inspect/table_export.h"
#include "json/json_writer.h"

#include <string>

namespace PlintaryClient {

// Passes one package's table on with a first column "package" holding its path; the
// header row is passed only by the sink of the first package.
class PackageColumnSink final : public DWFJson::JsonSink {
public:
    PackageColumnSink(DWFJson::JsonSink& out, DWFInspect::TableFormat format,
                      const std::string& package, bool withHeader);
    int Write(const char* data, size_t size) override;
    int Flush() override;

private:
    std::string Field(const std::string& text) const;

    DWFJson::JsonSink& out_;
    DWFInspect::TableFormat format_;
    std::string field_;
    bool withHeader_;
    bool header_ = true;    // in the header row
    bool rowStart_ = true;  // the next byte begins a row
    bool quoted_ = false;   // inside a quoted CSV field
    std::string buffer_;
};

// "PATH: error LOCATION: message" lines.
std::string PackageFindingsText(const std::string& package, const DWFInspect::Findings& findings);

}  // namespace PlintaryClient
