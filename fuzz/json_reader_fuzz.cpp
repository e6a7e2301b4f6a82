// The bytes as a JSON document, read by the JSON reader and by nlohmann's parser: both
// must accept or refuse it, with the same events or nlohmann's message. The bytes as one
// string, written by the JSON writer and by nlohmann's serializer, must come out the same.
#include "json/json_differential.h"
#include "json/json_writer.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void CheckReader(std::string_view document) {
    // In place, and through a source whose buffer puts window boundaries everywhere.
    const JsonDifferential::ReadMode modes[] = {{true, 0}, {false, 1 + document.size() % 7}};
    for (const JsonDifferential::ReadMode& mode : modes) {
        const std::string disagreement = JsonDifferential::Disagreement(document, mode);
        if (!disagreement.empty()) {
            std::fprintf(stderr, "%s\n", disagreement.c_str());
            std::abort();
        }
    }
}

void CheckWriter(std::string_view text) {
    const nlohmann::ordered_json value =
        nlohmann::ordered_json::object({{std::string(text), std::string(text)}});
    for (const DWFJson::JsonStyle style :
         {DWFJson::JsonStyle::Pretty, DWFJson::JsonStyle::Compact}) {
        std::string written;
        DWFJson::JsonStringSink sink(written);
        DWFJson::JsonWriter writer(sink, style, 16 + text.size() % 32);
        writer.StartObject();
        writer.Key(text);
        writer.String(text);
        writer.EndObject();
        const std::string expected = value.dump(style == DWFJson::JsonStyle::Pretty ? 2 : -1, ' ',
                                                false, nlohmann::json::error_handler_t::replace);
        if (writer.Finish() != 0 || written != expected) {
            std::fprintf(stderr, "written \"%s\" against \"%s\"\n",
                         JsonDifferential::Printable(written).c_str(),
                         JsonDifferential::Printable(expected).c_str());
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckReader(bytes);
    CheckWriter(bytes);
    return 0;
}
