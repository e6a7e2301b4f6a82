// Standard output as the commands that run in the library write their documents there; a
// write that fails throws the library's File_Write_Error, told as "cannot write standard
// output: reason".
#pragma once

#include <string>
#include <string_view>

namespace PlintaryCli {

// Throws the failure to write standard output for the errno.
[[noreturn]] void StandardOutputFailed(int error);

// True for "-" and for a path that names what standard output is.
bool NamesStandardOutput(const std::string& path);

// What stdio still holds for standard output (help, versions, short documents) reaches it,
// so that a full disk fails the run instead of losing the text.
void FlushStandardOutput();

// Writes the bytes through stdio's buffer.
void WriteStandardOutput(std::string_view bytes);

// Ends a document on standard output with its line feed, flushed.
void EndStandardOutputLine();

// Prints the document with its line feed, flushed.
void PrintDocument(const std::string& document);

}  // namespace PlintaryCli
