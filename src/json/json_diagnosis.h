// The message of a refused JSON document: nlohmann's parser reads it again from the start
// up to the fault, and its exception is the message.
#pragma once

#include "json/json_reader.h"

namespace DWFJson {
namespace Detail {

// Fills in `result`, which the scanner refused at result.offset, from nlohmann's reading
// of `source` after a rewind: its message, exception id and text, and where it stopped.
// A source that cannot rewind gets a shorter message of the scanner's own offset.
void Diagnose(JsonSource& source, JsonParseResult& result);

}  // namespace Detail
}  // namespace DWFJson
