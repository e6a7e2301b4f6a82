// The figures of the build that plintary_version_of answers, from where the layers keep them.
#include "automation/interface_table.h"
#include "automation/package_identity.h"
#include "package/dwf_writer.h"

#include <plintary/module.h>

#pragma GCC visibility push(default)
#include <plintary/api.h>
#pragma GCC visibility pop

#include <cstdio>
#include <string>

namespace {

// The number holds the major version in its hundreds and the minor below them, each padded to two
// digits: 612 would give "DWF V06.12".
std::string PackageFormat() {
    const unsigned version = DWFWriter::DwfWriter::kPackageVersion;
    char text[32];
    std::snprintf(text, sizeof text, "DWF V%02u.%02u", version / 100, version % 100);
    return text;
}

std::string TypeLibrary() {
    return std::string(PLINTARY_LIBRARY_NAME) + " " +
           std::to_string(PLINTARY_LIBRARY_VERSION_MAJOR) + "." +
           std::to_string(PLINTARY_LIBRARY_VERSION_MINOR);
}

}  // namespace

// The two composed strings are static, built on the first call, so the pointers returned stay good
// after the call and the caller must not free them. Keys match exactly, case included; an unknown
// or null key gives null.
const char* plintary_version_of(const char* what) {
    static const std::string format = PackageFormat();
    static const std::string typeLibrary = TypeLibrary();
    if (what == nullptr) return nullptr;
    const std::string key = what;
    if (key == "plintary") return PlintaryVersion();
    if (key == "package-format") return format.c_str();
    if (key == "dwf-product-version") return DWFAutomation::PackageIdentity::kDwfProductVersion;
    if (key == "type-library") return typeLibrary.c_str();
    return nullptr;
}
