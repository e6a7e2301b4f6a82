// What every package of this component says of its maker in its manifest's properties,
// and what reading a package checks.
#pragma once

namespace DWFAutomation::PackageIdentity {

constexpr char kVendor[] = "TAVRO";
constexpr char kProductName[] = "Quillbridge";
constexpr char kProductVersion[] = "2004";
constexpr char kDwfProductVersion[] = "0.3";

}  // namespace DWFAutomation::PackageIdentity
