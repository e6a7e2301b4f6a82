// Fresh identifiers made from new GUIDs: the standard 36-character form
// ("%08X-%04X-%04X-%02X%02X-%02X...") for object ids in documents, and a compact 32-digit
// form for names inside a package. The compact form puts the eight trailing bytes first,
// last to first, then the three number fields from last to first; it is not the standard
// form without hyphens.
#pragma once

#include "platform/com.h"
#include "util/string.h"

namespace DWFUtil {

String NewObjectId(bool compact);

String FormatObjectId(const GUID& guid, bool compact);

// The GUID used when the system reports that it cannot make one (no network address):
// built from the tick count and the C library generator, seeded once with 0.
GUID FallbackGuid();

// A new GUID from the system, or FallbackGuid() when the system answers with the given
// status for "no address". Any other status keeps what the system returned.
GUID GuidFromSystem(RPC_STATUS (*create)(UUID*));

}  // namespace DWFUtil
