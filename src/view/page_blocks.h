// How the page carries its data: blocks of <script type="application/json">, each holding
// one JSON text either as it is (with every "<" written \u003c, so that no text of the
// package can close the block) or deflated (raw deflate, as DecompressionStream's
// "deflate-raw" takes it) and base64-encoded.
#pragma once

#include "json/json_writer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace DWFView {

// The base64 form of bytes (RFC 4648, with padding).
std::string Base64(const void* data, size_t size);

// The raw deflate stream of the bytes, at zlib's default level.
std::string DeflateRaw(std::string_view bytes);

// The SHA-256 of the bytes, base64-encoded, as a Content-Security-Policy names a script.
std::string Sha256Base64(std::string_view bytes);

// The text with the five characters of markup written as entities, for an attribute or
// element of the page.
std::string HtmlText(std::string_view text);

// Passes JSON on with each "<" as \u003c. Inside JSON a "<" stands only within a string,
// where the escape reads back as the same character.
class ScriptSafeSink final : public DWFJson::JsonSink {
public:
    explicit ScriptSafeSink(DWFJson::JsonSink& out) : out_(out) {}
    int Write(const char* data, size_t size) override;

private:
    DWFJson::JsonSink& out_;
};

}  // namespace DWFView
