// EDM data read back into JSON of the shape that create takes: every text attribute of an
// element, its lists as arrays, and each single child that holds a list present exactly
// when the element has it. Read through the data objects' interfaces only.
#pragma once

#include "edm_json.h"

namespace PlintaryCli {

Json PackageDataJson(IEDMPackageData& data);

}  // namespace PlintaryCli
