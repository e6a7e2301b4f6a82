// How the C entry's jobs fail inside: as the component's tools take failures
// (client/com_failure.h), a code, the message the command line would print for it and the
// detail it would print after the code, which the entry keeps as the thread's last error.
#pragma once

#include "client/com_failure.h"

namespace PlintaryCEntry {

using Failure = PlintaryClient::ComFailure;
using PlintaryClient::Check;
using PlintaryClient::FailureOf;
using PlintaryClient::ResultFailure;

}  // namespace PlintaryCEntry
