// The JSON reader's one pass over a document: its events go to the handler as they are
// scanned. A refused document ends with JsonStatus::SyntaxError and only the offset where
// the scan stopped; the message comes from Diagnose (json/json_diagnosis.h).
#pragma once

#include "json/json_reader.h"

#include <cstddef>
#include <string_view>

namespace DWFJson {
namespace Detail {

// Reads the source through a buffer of `bufferSize` bytes.
JsonParseResult ScanJson(JsonSource& source, JsonHandler& handler, size_t bufferSize);
// Scans the document in place (no copy).
JsonParseResult ScanJson(std::string_view document, JsonHandler& handler);

}  // namespace Detail
}  // namespace DWFJson
