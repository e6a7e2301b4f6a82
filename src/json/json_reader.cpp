/*
 * Scans first and calls Diagnose only on a SyntaxError, so an accepted document is read once. The
 * in-memory form scans the text directly and wraps it in a JsonMemorySource just for that second
 * reading.
 */
#include "json/json_reader.h"

#include "json/json_diagnosis.h"
#include "json/json_scanner.h"

namespace DWFJson {

JsonParseResult ReadJson(JsonSource& source, JsonHandler& handler, const JsonReadOptions& options) {
    JsonParseResult result = Detail::ScanJson(source, handler, options.bufferSize);
    if (result.status == JsonStatus::SyntaxError) Detail::Diagnose(source, result);
    return result;
}

JsonParseResult ReadJson(std::string_view document, JsonHandler& handler) {
    JsonParseResult result = Detail::ScanJson(document, handler);
    if (result.status == JsonStatus::SyntaxError) {
        JsonMemorySource source(document);
        Detail::Diagnose(source, result);
    }
    return result;
}

}  // namespace DWFJson
