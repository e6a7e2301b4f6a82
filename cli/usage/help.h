// --help, made from the description of the command line.
#pragma once

#include "usage.h"

#include <cstdio>
#include <string>

namespace PlintaryCli {

// The program's usage: its commands with their synopses and the global options.
void PrintProgramHelp(std::FILE* to);
// A command's help: synopsis, what it does, each option, what it prints.
void PrintCommandHelp(const CommandInfo& command, std::FILE* to);

// The text filled into lines of at most width columns (counted in bytes), each after
// indent spaces, the first after firstIndent; no line feed after the last.
std::string FillText(const std::string& text, size_t indent, size_t width, size_t firstIndent);

}  // namespace PlintaryCli
