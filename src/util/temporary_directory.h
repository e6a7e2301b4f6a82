// Where the component puts the files it makes: the system's temporary directory.
#pragma once

#include "util/string.h"

namespace DWFUtil {

// The directory with its trailing separator: $TMPDIR (else /tmp) on POSIX systems, the
// system's temporary path on Windows.
String TemporaryDirectory();

}  // namespace DWFUtil
