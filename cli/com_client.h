// The command line as an automation client of the component: the handles, identities,
// object making, failures and output files that the component's tools share (src/client).
#pragma once

#include "client/com_failure.h"
#include "client/com_objects.h"
#include "client/output_file.h"

namespace PlintaryCli {

using PlintaryClient::Bstr;
using PlintaryClient::Check;
using PlintaryClient::CheckOutputPath;
using PlintaryClient::ComFailure;
using PlintaryClient::ComRef;
using PlintaryClient::CountingStream;
using PlintaryClient::CreateObject;
using PlintaryClient::FailureOf;
using PlintaryClient::FailureText;
using PlintaryClient::FileMove;
using PlintaryClient::OutputError;
using PlintaryClient::OutputFile;
using PlintaryClient::WriteAll;

}  // namespace PlintaryCli
