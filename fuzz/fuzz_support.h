// What the fuzz targets share: scratch files of their own process, failures of the
// component told apart from findings, and the JSON form of a data-object tree.
#pragma once

#include "client/com_objects.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace PlintaryFuzz {

// A path in $TMPDIR (else /tmp) that names the process and the tag, so that parallel
// jobs do not meet.
std::string ScratchPath(const std::string& tag);

bool WriteFile(const std::string& path, const uint8_t* data, size_t size);
bool WriteFile(const std::string& path, const std::string& bytes);
// The file's bytes; empty when it cannot be read.
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);

// Prints the finding with what led to it and aborts, so that libFuzzer keeps the input.
[[noreturn]] void Finding(const std::string& what);

// True for S_OK and other success codes. A failure is expected unless it is one that
// only a fault of the component gives (Internal_Error's code, E_UNEXPECTED, E_POINTER
// for a pointer the caller gave), which is a finding.
bool Succeeded(HRESULT hr, const char* call);

// The members of the tree's JSON object, compact, as the command line's read writes them.
std::string TreeJson(IEDMPackageData& data);

}  // namespace PlintaryFuzz
