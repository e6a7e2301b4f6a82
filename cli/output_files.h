// The command line's outputs (-o, standard output) as the tools' output files make them:
// replaced only when complete, and taken back by the run's signal watcher (run_files.h).
#pragma once

#include "client/output_file.h"

namespace PlintaryCli {

using PlintaryClient::CheckOutputPath;
using PlintaryClient::OutputError;
using PlintaryClient::OutputFile;
using PlintaryClient::WriteAll;

}  // namespace PlintaryCli
