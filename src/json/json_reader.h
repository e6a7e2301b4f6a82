// A streaming JSON reader: the document goes by as events to a handler, read from a byte
// source through one fixed buffer. Memory does not grow with the document, only with its
// longest string or number (which is gathered whole before its event) and its depth (one
// byte per open array or object; nesting uses no stack frames, so any depth is fine).
//
// What it accepts is exactly what nlohmann's strict parser accepts (RFC 8259 as nlohmann
// reads it): a UTF-8 byte order mark is skipped at the very start; white space is space,
// tab, line feed and carriage return; strings must be well-formed UTF-8 without raw
// control characters, and a \u escape must name a scalar value (a high surrogate escape
// followed by a low one); a number whose value is not finite as a double (1e400, or an
// integer of 309 digits or more) is refused; nothing but white space may follow the value,
// where a NUL byte counts as the end of the input (nlohmann's reading stops there, so
// "{}\0x" is accepted; the bytes after the NUL are not read).
//
// On a refused document the message is nlohmann's own: the reader rewinds the source and
// has nlohmann's parser read it from the start up to the fault (at nlohmann's speed, some
// 100 MB/s). The source must therefore rewind for the exact message; wrap one that cannot
// (a pipe) in a JsonSpoolingSource. Events already delivered before the fault stand: a
// handler that builds something discards it when the result is not Ok.
#pragma once

#include "json/json_source.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace DWFJson {

// The events of one document, in document order. Each answers whether the parse goes on:
// a handler that cannot go on answers false, the parse ends there with JsonStatus::Stopped
// and nothing more is delivered, and the handler keeps its reason, which the caller
// reports (the XML parser's callbacks answer in the same way).
//
// A view is valid only during its call. Strings and keys come unescaped, as UTF-8 (a \u0000
// escape gives a NUL byte inside the view); a number comes as written in the document
// (its text matches nlohmann's number grammar and its value is finite).
class JsonHandler {
public:
    virtual bool StartObject() = 0;
    virtual bool Key(std::string_view key) = 0;
    virtual bool EndObject() = 0;
    virtual bool StartArray() = 0;
    virtual bool EndArray() = 0;
    virtual bool String(std::string_view value) = 0;
    virtual bool Number(std::string_view text) = 0;
    virtual bool Boolean(bool value) = 0;
    virtual bool Null() = 0;

protected:
    ~JsonHandler() = default;
};

enum class JsonStatus {
    Ok,             // the whole document was read and every event delivered
    Stopped,        // a handler call returned false
    SyntaxError,    // the document is refused: see message, offset, line and column
    ReadError,      // the source failed: see errorNumber
    InternalError,  // this reader refused what nlohmann's parser accepts: a fault here
};

struct JsonParseResult {
    JsonStatus status = JsonStatus::Ok;
    // SyntaxError: nlohmann's exception text without its "[json.exception....] " tag, as in
    //   "parse error at line 1, column 5: syntax error while parsing value - invalid
    //   literal; last read: 'nul]'", or "number overflow parsing '1e400'". When the source
    //   cannot rewind, a shorter text of this reader's own ("syntax error at byte N").
    // ReadError and InternalError: a description.
    std::string message;
    // SyntaxError: nlohmann's exception id (101 for a parse error, 406 for a number
    // overflow, which nlohmann throws as out_of_range rather than parse_error) and its
    // text with the tag, e.g. "[json.exception.parse_error.101] parse error at ...".
    int exceptionId = 0;
    std::string exceptionText;
    // SyntaxError: where nlohmann stopped, as its message says: the byte count read, and
    // the line (from 1) and the column (bytes read on that line). Ok: the bytes read, the
    // input's size unless a NUL ended it.
    uint64_t offset = 0;
    uint64_t line = 0;
    uint64_t column = 0;
    // ReadError: the errno of the failed read (or of the failed rewind).
    int errorNumber = 0;

    bool ok() const { return status == JsonStatus::Ok; }
};

struct JsonReadOptions {
    // The input buffer; a source is asked for this many bytes at a time.
    size_t bufferSize = 256 * 1024;
};

// Reads one JSON document from `source` to its end and gives its events to `handler`.
JsonParseResult ReadJson(JsonSource& source, JsonHandler& handler,
                         const JsonReadOptions& options = JsonReadOptions());
// The same for a document in memory, which is scanned in place (no copy).
JsonParseResult ReadJson(std::string_view document, JsonHandler& handler);

}  // namespace DWFJson
