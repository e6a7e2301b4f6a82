// The command line as an automation client of the component: the handles, identities,
// object making and failures that the component's tools share (src/client).
#pragma once

#include "client/com_failure.h"
#include "client/com_objects.h"

namespace PlintaryCli {

using PlintaryClient::Bstr;
using PlintaryClient::Check;
using PlintaryClient::ComFailure;
using PlintaryClient::ComRef;
using PlintaryClient::CreateObject;
using PlintaryClient::FailureOf;
using PlintaryClient::FailureText;

}  // namespace PlintaryCli
