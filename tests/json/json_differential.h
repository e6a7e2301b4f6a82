// The JSON reader against nlohmann's parser on one document: the same verdict, the same
// events for an accepted document, nlohmann's message and position for a refused one.
// Shared by the tests and the fuzz target.
#pragma once

#include "json/json_reader.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace JsonDifferential {

using Events = std::vector<std::string>;

// A number as nlohmann reports it: a 64-bit integer when the text is one that fits, else
// a double with the text as written.
inline std::string NumberEvent(std::string_view text) {
    // The copy ends in a NUL, which strtoll and strtoull need and a string_view does not promise.
    const std::string s(text);
    // A point or an exponent makes a double even of a whole value: 1e5 becomes "f 1e5", not "u
    // 100000".
    if (s.find_first_of(".eE") == std::string::npos) {
        // The strto functions set errno on overflow but do not clear it on success, so an old
        // error would be taken for a new one. 18446744073709551615 still fits and gives a "u"
        // event; 18446744073709551616 sets ERANGE and falls through to the double.
        errno = 0;
        // The sign alone picks the signed kind, so -0 gives "i 0" while 0 gives "u 0".
        if (s[0] == '-') {
            const long long value = std::strtoll(s.c_str(), nullptr, 10);
            if (errno == 0) return "i " + std::to_string(value);
        } else {
            const unsigned long long value = std::strtoull(s.c_str(), nullptr, 10);
            if (errno == 0) return "u " + std::to_string(value);
        }
    }
    return "f " + s;
}

// Turns the reader's calls into strings to compare with those of NlohmannEvents, so the prefixes
// must be the same in both classes. They also keep the string "null" ("s null") apart from the
// literal.
class ReaderEvents final : public DWFJson::JsonHandler {
public:
    // With stopAfter >= 0, the handler refuses the event after that many.
    explicit ReaderEvents(long stopAfter = -1) : stopAfter_(stopAfter) {}

    bool StartObject() override { return Add("{"); }
    bool Key(std::string_view key) override { return Add("k " + std::string(key)); }
    bool EndObject() override { return Add("}"); }
    bool StartArray() override { return Add("["); }
    bool EndArray() override { return Add("]"); }
    bool String(std::string_view value) override { return Add("s " + std::string(value)); }
    bool Number(std::string_view text) override { return Add(NumberEvent(text)); }
    bool Boolean(bool value) override { return Add(value ? "true" : "false"); }
    bool Null() override { return Add("null"); }

    Events events;

private:
    bool Add(std::string event) {
        // The count is checked before the event is stored, so a stopped handler holds exactly
        // stopAfter_ events, and a limit of 0 refuses the very first.
        if (stopAfter_ >= 0 && long(events.size()) >= stopAfter_) return false;
        events.push_back(std::move(event));
        return true;
    }
    long stopAfter_;
};

// nlohmann's SAX interface is matched by method names and signatures, not through a base class, so
// every callback has to be here even if JSON text does not reach it.
struct NlohmannEvents {
    using Json = nlohmann::json;
    bool null() { return Add("null"); }
    bool boolean(bool value) { return Add(value ? "true" : "false"); }
    bool number_integer(Json::number_integer_t value) { return Add("i " + std::to_string(value)); }
    bool number_unsigned(Json::number_unsigned_t value) {
        return Add("u " + std::to_string(value));
    }
    // The text is kept and the double dropped, so that two spellings of one value, such as 1.0 and
    // 1.00, still count as different.
    bool number_float(Json::number_float_t, const Json::string_t& text) { return Add("f " + text); }
    bool string(Json::string_t& value) { return Add("s " + value); }
    bool binary(Json::binary_t&) { return Add("binary"); }
    bool start_object(std::size_t) { return Add("{"); }
    bool key(Json::string_t& key) { return Add("k " + key); }
    bool end_object() { return Add("}"); }
    bool start_array(std::size_t) { return Add("["); }
    bool end_array() { return Add("]"); }
    // The verdict is kept in `refused`, apart from the events, which stay as they were before the
    // fault. what() still carries nlohmann's tag in brackets.
    bool parse_error(std::size_t at, const std::string&, const Json::exception& e) {
        refused = true;
        position = at;
        what = e.what();
        return false;
    }
    bool Add(std::string event) {
        events.push_back(std::move(event));
        return true;
    }

    Events events;
    bool refused = false;
    std::size_t position = 0;
    std::string what;
};

inline std::string WithoutTag(const std::string& text) {
    const size_t end = text.find("] ");
    return text.compare(0, 1, "[") == 0 && end != std::string::npos ? text.substr(end + 2) : text;
}

inline std::string Printable(std::string_view bytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : bytes) {
        // The backslash is escaped too, as \x5C, so that a backslash in the document cannot be
        // mistaken for the start of an escaped byte.
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += char(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// How the reader is given the document: in memory, or through a source with a buffer of
// `bufferSize` bytes (so 1 puts a window boundary between any two bytes).
struct ReadMode {
    bool inMemory = true;
    // Has no effect when inMemory is set.
    size_t bufferSize = 0;
};

inline DWFJson::JsonParseResult ReadWith(std::string_view document, const ReadMode& mode,
                                         ReaderEvents& events) {
    if (mode.inMemory) return DWFJson::ReadJson(document, events);
    DWFJson::JsonMemorySource source(document);
    DWFJson::JsonReadOptions options;
    options.bufferSize = mode.bufferSize;
    return DWFJson::ReadJson(source, events, options);
}

// Empty when the reader agrees with nlohmann on the document, else what differs.
inline std::string Disagreement(std::string_view document, const ReadMode& mode) {
    NlohmannEvents expected;
    // The returned verdict is not needed: parse_error has recorded a refusal in `expected`.
    nlohmann::json::sax_parse(document.begin(), document.end(), &expected);
    ReaderEvents events;
    const DWFJson::JsonParseResult result = ReadWith(document, mode, events);
    const std::string where =
        "document \"" + Printable(document) + "\" (" +
        (mode.inMemory ? std::string("in memory") : "buffer " + std::to_string(mode.bufferSize)) +
        "): ";
    // Checked before the verdicts are compared, so that an internal error is reported as such even
    // where nlohmann refuses the document too.
    if (result.status == DWFJson::JsonStatus::InternalError)
        return where + "internal error: " + result.message;
    if (!expected.refused) {
        if (result.status != DWFJson::JsonStatus::Ok)
            return where + "refused: " + result.message + ", nlohmann accepts it";
        if (events.events != expected.events) {
            std::string text = where + "events differ:";
            // Running to the longer length shows a missing or an extra event at the end as
            // "(none)"; only the first difference is reported.
            for (size_t i = 0; i < std::max(events.events.size(), expected.events.size()); ++i) {
                const std::string ours = i < events.events.size() ? events.events[i] : "(none)";
                const std::string theirs =
                    i < expected.events.size() ? expected.events[i] : "(none)";
                if (ours != theirs) {
                    text += " at " + std::to_string(i) + ": " + Printable(ours) + " against " +
                            Printable(theirs);
                    break;
                }
            }
            return text;
        }
        // nlohmann takes a NUL byte for the end of the input, so an accepted document may end
        // there: for "{}" followed by a NUL, offsets 2 and 3 both pass.
        if (result.offset != document.size() &&
            (result.offset > document.size() || document[result.offset] != '\0'))
            return where + "offset " + std::to_string(result.offset) + " at the end";
        return std::string();
    }
    if (result.status != DWFJson::JsonStatus::SyntaxError)
        return where + "accepted, nlohmann refuses it: " + WithoutTag(expected.what);
    // The reader gives the text twice, without the tag in `message` and with it in
    // `exceptionText`, and both must match to the byte.
    if (result.message != WithoutTag(expected.what) || result.exceptionText != expected.what)
        return where + "message \"" + Printable(result.message) + "\" against \"" +
               Printable(expected.what) + "\"";
    if (result.offset != expected.position)
        return where + "offset " + std::to_string(result.offset) + " against " +
               std::to_string(expected.position);
    // What the command line printed before this reader: nlohmann's whole-document parse of
    // a stream.
    std::istringstream stream{std::string(document)};
    try {
        const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(stream);
        (void)parsed;
        // Reached only when parse did not throw.
        return where + "nlohmann's parse of a stream accepts it";
    } catch (const nlohmann::json::exception& e) {
        if (e.what() != result.exceptionText)
            return where + "message \"" + Printable(result.exceptionText) +
                   "\" against the stream's \"" + e.what() + "\"";
    }
    return std::string();
}

}  // namespace JsonDifferential
