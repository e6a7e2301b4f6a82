// Validation: everything a receiver of a package, or of an EDM JSON document on its way to
// becoming one, can trip over, every finding rather than the first.
//
// A package: its archive (the header; each entry's local header against the directory,
// names leading out of a folder, names given twice, overlapping entries; each entry
// inflated with its size and CRC-32 checked), its manifest (it reads; each resource names
// an entry; each entry but manifest.xml is listed; each section lists its descriptor,
// which reads; the product properties that InitParser checks, with its answer), and its
// EDM document (strict XML 1.0, the value checks of value_checks.h, with each attachment
// whose file is in the package naming a stored entry of the size it gives, and the
// product structure's faults of structure_checks.h).
// An entry that is missing is reported once, where it is first named.
//
// An EDM JSON document: what create would refuse (its syntax, a value of the wrong shape:
// the first such fault), then the value checks on the values as written, and each file an
// attachment names: that it can be read, and has the size the attachment gives; then the
// product structure's faults.
#pragma once

#include "inspect/findings.h"
#include "json/json_reader.h"

#include <string>

namespace DWFInspect {

// The archive as a whole is named by path.
void ValidatePackage(const std::string& path, Findings& findings);

// name is how locations call the document as a whole; relative file names start at
// baseDirectory (empty: the working directory).
void ValidateData(DWFJson::JsonSource& source, const std::string& name,
                  const std::string& baseDirectory, Findings& findings);

}  // namespace DWFInspect
