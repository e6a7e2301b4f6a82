// The manual page and the bash completion, made from the description of the command line.
#pragma once

#include <string>

namespace PlintaryCli {

// plintary.1, in the man macros: a section per command with its options and output, then
// the settings, exit statuses, examples, the installed files and the pages to see also.
// version goes into the page's header; dataDirectory is where the installed files lie
// (/usr/share/plintary).
std::string ManualPage(const std::string& version, const std::string& dataDirectory);

// A bash completion script for plintary: commands, options per command, files where an
// option or argument takes a file, folders for a folder, commands after help.
std::string BashCompletion();

}  // namespace PlintaryCli
