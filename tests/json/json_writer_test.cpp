/*
 * Checks the streaming JSON writer against nlohmann's dump(), byte for byte, in the pretty and the
 * compact style. Fixed cases and randomly generated trees are walked into writer calls, through
 * buffers small enough to be flushed in the middle of a value, and the collected text is compared.
 * Further tests cover ill-formed UTF-8, array members written by separate writers and spliced in,
 * very deep and very long values, and sinks whose device refuses the data. In each of them the
 * output is complete, and its error known, only after Finish.
 */
#include "json/json_writer.h"

#include "platform/unicode.h"
#include "platform/utf_cases.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;
using DWFJson::JsonStyle;
using DWFJson::JsonWriter;
using Json = nlohmann::ordered_json;

// Walks the tree recursively, so its depth is bounded by the stack even though the writer's is
// not. Floating-point numbers have no case and fall to the default, which writes null; a test
// value holding one would differ from nlohmann's dump.
void WriteValue(JsonWriter& writer, const Json& value) {
    switch (value.type()) {
        case Json::value_t::object:
            writer.StartObject();
            for (const auto& member : value.items()) {
                writer.Key(member.key());
                WriteValue(writer, member.value());
            }
            writer.EndObject();
            break;
        case Json::value_t::array:
            writer.StartArray();
            for (const Json& element : value) WriteValue(writer, element);
            writer.EndArray();
            break;
        case Json::value_t::string: writer.String(value.get_ref<const std::string&>()); break;
        case Json::value_t::number_integer: writer.Integer(value.get<int64_t>()); break;
        case Json::value_t::number_unsigned: writer.Unsigned(value.get<uint64_t>()); break;
        case Json::value_t::boolean: writer.Boolean(value.get<bool>()); break;
        default: writer.Null(); break;
    }
}

// The string is read only after Finish, since until then the tail of the text may still be in the
// writer's buffer.
std::string Written(const Json& value, JsonStyle style,
                    size_t bufferSize = JsonWriter::kDefaultBufferSize) {
    std::string out;
    DWFJson::JsonStringSink sink(out);
    JsonWriter writer(sink, style, bufferSize);
    WriteValue(writer, value);
    EXPECT_EQ(writer.Finish(), 0);
    return out;
}

std::string Dumped(const Json& value, JsonStyle style) {
    return value.dump(style == JsonStyle::Pretty ? 2 : -1, ' ', false,
                      Json::error_handler_t::replace);
}

// Tiny buffers make escapes, multi-byte characters and indentation fall across a flush; 16 and 17
// shift where the cuts land. It returns at the first difference, so one bad value gives one report
// and not one for each style and size.
void ExpectSameAsNlohmann(const Json& value) {
    for (const JsonStyle style : {JsonStyle::Pretty, JsonStyle::Compact}) {
        const std::string expected = Dumped(value, style);
        for (const size_t bufferSize :
             {size_t(16), size_t(17), size_t(100), JsonWriter::kDefaultBufferSize}) {
            const std::string written = Written(value, style, bufferSize);
            if (written != expected) {
                ADD_FAILURE() << "style " << (style == JsonStyle::Pretty ? "pretty" : "compact")
                              << ", buffer " << bufferSize << ":\n"
                              << written << "\nagainst nlohmann's\n"
                              << expected;
                return;
            }
        }
    }
}

TEST(JsonWriterTest, WritesWhatNlohmannDumps) {
    struct Case {
        Json value;
        // An empty expected text means there is no literal to compare with; the value is then
        // checked against nlohmann only.
        std::string pretty;
        std::string compact;
    };
    const Case cases[] = {
        {Json::object(), "{}", "{}"},
        {Json::array(), "[]", "[]"},
        {Json::parse(R"({"a": [], "b": {}, "c": [[], {}]})"),
         "{\n  \"a\": [],\n  \"b\": {},\n  \"c\": [\n    [],\n    {}\n  ]\n}",
         R"({"a":[],"b":{},"c":[[],{}]})"},
        {Json::parse(R"([1, -2, true, false, null, "x"])"),
         "[\n  1,\n  -2,\n  true,\n  false,\n  null,\n  \"x\"\n]", R"([1,-2,true,false,null,"x"])"},
        {Json("\"\\/\b\f\n\r\t\x01\x1f\x7f"s + "\0"s),
         "\"\\\"\\\\/\\b\\f\\n\\r\\t\\u0001\\u001f\x7f\\u0000\"",
         "\"\\\"\\\\/\\b\\f\\n\\r\\t\\u0001\\u001f\x7f\\u0000\""},
        {Json("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"),
         "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF\"",
         "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF\""},
        // One U+FFFD for a lead byte with the continuation bytes that fitted it, one for
        // each byte that cannot start a sequence.
        {Json("\xE2\x82"
              "A\xE0\x80\xC0\xAF\xED\xA0\x80\xF0\x9F\x98"),
         "", ""},
        {Json(int64_t(-9223372036854775807 - 1)), "-9223372036854775808", "-9223372036854775808"},
        {Json(uint64_t(18446744073709551615u)), "18446744073709551615", "18446744073709551615"},
        {Json::parse(R"("a")"), "\"a\"", "\"a\""},
    };
    for (const Case& c : cases) {
        ExpectSameAsNlohmann(c.value);
        if (!c.pretty.empty()) {
            EXPECT_EQ(Written(c.value, JsonStyle::Pretty), c.pretty);
        }
        if (!c.compact.empty()) {
            EXPECT_EQ(Written(c.value, JsonStyle::Compact), c.compact);
        }
    }
    const std::string replaced = "\xEF\xBF\xBD";
    // The cases are picked by position, so one inserted before them must move these indexes. Here
    // E2 82 gives one replacement before the A; after it E0, 80, C0, AF, ED, A0 and 80 give one
    // each and the cut-off F0 9F 98 gives one, eight in all.
    EXPECT_EQ(Written(cases[6].value, JsonStyle::Compact),
              "\"" + replaced + "A" + replaced + replaced + replaced + replaced + replaced +
                  replaced + replaced + replaced + "\"");
    // For valid UTF-8 the compact style is dump() itself.
    EXPECT_EQ(Written(cases[3].value, JsonStyle::Compact), cases[3].value.dump());
}

// Makes random trees without floating-point numbers, which WriteValue could not write. A seed
// repeats its trees with the same build, but the standard leaves the distribution's algorithm to
// the library, so another library may make different ones.
class TreeMaker {
public:
    explicit TreeMaker(uint32_t seed) : random_(seed) {}

    Json Value(int depth) {
        // Below depth 4 only the first five cases, all scalars, can be picked. This ends the
        // recursion: from Value(0) at most five containers are nested.
        switch (Pick(depth > 4 ? 5 : 7)) {
            case 0: return Text();
            case 1:
                // The shift of 0 to 63 bits spreads the numbers over all magnitudes, from one
                // digit to the full 64 bits, and both the signed and the unsigned call of the
                // writer get used. A shift of 64 would be undefined.
                return Pick(2)
                           ? Json(int64_t(random_() | (uint64_t(random_()) << 32)) >> Pick(64))
                           : Json(uint64_t(random_() | (uint64_t(random_()) << 32)) >> Pick(64));
            case 2: return Json(Pick(2) == 0);
            case 3: return Json();
            case 4: return Text();
            case 5: {
                Json array = Json::array();
                for (size_t i = Pick(6); i > 0; --i) array.push_back(Value(depth + 1));
                return array;
            }
            default: {
                Json object = Json::object();
                // Keys come from Text too, so they can be empty, need escaping or be ill-formed. A
                // key made twice replaces the earlier value, so the object may have fewer members
                // than were picked.
                for (size_t i = Pick(6); i > 0; --i) object[Text()] = Value(depth + 1);
                return object;
            }
        }
    }

    // Strings of every kind of byte: plain, escaped, controls, well-formed UTF-8 of each
    // length and ill-formed sequences of every sort, some long enough to pass the buffer.
    std::string Text() {
        // The cut-off sequences also meet the pieces after them: C2 followed by 80 becomes a
        // well-formed character, while C2 followed by "a" stays ill-formed. The NUL needs the s
        // suffix, as a plain "\0" would make an empty string.
        static const std::string kPieces[] = {"a",
                                              "key",
                                              " ",
                                              "\"",
                                              "\\",
                                              "/",
                                              "\b",
                                              "\f",
                                              "\n",
                                              "\r",
                                              "\t",
                                              "\0"s,
                                              "\x01",
                                              "\x1f",
                                              "\x7f",
                                              "\xC3\xA9",
                                              "\xE2\x82\xAC",
                                              "\xF0\x9F\x98\x80",
                                              "\xF4\x8F\xBF\xBF",
                                              "\xED\x9F\xBF",
                                              "\xEE\x80\x80",
                                              "\x80",
                                              "\xBF",
                                              "\xC0",
                                              "\xC1",
                                              "\xC2",
                                              "\xDF",
                                              "\xE0",
                                              "\xE0\x80",
                                              "\xE0\xA0",
                                              "\xED",
                                              "\xED\xA0",
                                              "\xF0",
                                              "\xF0\x80",
                                              "\xF0\x90",
                                              "\xF0\x90\x80",
                                              "\xF4\x90",
                                              "\xF5",
                                              "\xFE",
                                              "\xFF",
                                              "0123456789abcdefghij"};
        const size_t pieces = sizeof kPieces / sizeof kPieces[0];
        std::string out;
        // One text in ten has 50 to 149 pieces, the others at most five, so empty texts are common
        // too.
        const size_t count = Pick(10) == 0 ? 50 + Pick(100) : Pick(6);
        for (size_t i = 0; i < count; ++i) {
            if (Pick(4) == 0) {
                out += char(Pick(256));
            } else {
                out += kPieces[Pick(pieces)];
            }
        }
        return out;
    }

private:
    // Uniform over 0 to n - 1. n must not be 0, as n - 1 would wrap round to the largest size_t.
    size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }
    std::mt19937 random_;
};

// The writer replaces ill-formed UTF-8 as every converter of the component does, one
// U+FFFD for each maximal subpart.
TEST(JsonWriterTest, ReplacesIllFormedTextAsTheComponentsDecoderDoes) {
    for (const UtfCases::Utf8Case& c : UtfCases::Utf8()) {
        std::string decoded;
        for (const char32_t codePoint : c.out) Platform::AppendUtf8(codePoint, decoded);
        // Both sides go through the writer, so quotes and escapes come out alike and a difference
        // points to how the ill-formed bytes were replaced.
        EXPECT_EQ(Written(Json(c.in), JsonStyle::Compact),
                  Written(Json(decoded), JsonStyle::Compact))
            << c.in;
    }
}

TEST(JsonWriterTest, WritesGeneratedTreesAsNlohmannDoes) {
    TreeMaker maker(7);
    // HasFailure ends the loop after the first tree that differs, which keeps the report to one
    // tree.
    for (int i = 0; i < 2000 && !HasFailure(); ++i) ExpectSameAsNlohmann(maker.Value(0));
}

// Writes the value as WriteValue does, but each array's members in runs of a few (an empty
// run now and then): some written straight into the array, some by a writer of their own at
// the array's depth, which may splice runs of its own arrays too, and spliced in.
void WriteSpliced(JsonWriter& writer, const Json& value, std::mt19937& random) {
    if (value.is_object()) {
        writer.StartObject();
        for (const auto& member : value.items()) {
            writer.Key(member.key());
            WriteSpliced(writer, member.value(), random);
        }
        writer.EndObject();
        return;
    }
    if (!value.is_array()) {
        WriteValue(writer, value);
        return;
    }
    writer.StartArray();
    size_t next = 0;
    // The body runs at least once, so an empty array can get an empty splice as well.
    do {
        // A run has 0 to 3 members. An empty one makes no progress and the loop simply draws
        // again.
        const size_t end = std::min(value.size(), next + random() % 4);
        if (random() % 3 == 0) {
            for (; next < end; ++next) WriteSpliced(writer, value[next], random);
            // In a do loop this goes on to the test at the bottom, so the array still ends once
            // its last member is written.
            continue;
        }
        std::string text;
        DWFJson::JsonStringSink sink(text);
        // The separate writer needs the same style and the depth of the open array, or its
        // indentation would not match the text around it. Depth is taken after StartArray, so the
        // array itself is counted.
        JsonWriter members(sink, writer.Style(), DWFJson::JsonMembersAt{writer.Depth()}, 16);
        for (; next < end; ++next) WriteSpliced(members, value[next], random);
        // Must come before the splice: with a 16-byte buffer, text may lack its last bytes until
        // then.
        EXPECT_EQ(members.Finish(), 0);
        writer.SpliceMembers(text);
    } while (next < value.size());
    writer.EndArray();
}

TEST(JsonWriterTest, SplicedMembersAreTheBytesOfWritingThemInPlace) {
    TreeMaker maker(13);
    std::mt19937 random(5);
    std::vector<Json> values = {Json::array(), Json::parse(R"([[], [[1]], {"a": [{}, 2]}])")};
    // Wrapping each tree in an array gives every value at least one array to splice into, even
    // where the tree is a scalar.
    for (int i = 0; i < 1000; ++i) values.push_back(Json::array({maker.Value(1)}));
    for (const Json& value : values) {
        for (const JsonStyle style : {JsonStyle::Pretty, JsonStyle::Compact}) {
            std::string out;
            DWFJson::JsonStringSink sink(out);
            JsonWriter writer(sink, style, 64);
            // The generator is shared by all the values and both styles, so each writing cuts its
            // arrays into different runs.
            WriteSpliced(writer, value, random);
            EXPECT_EQ(writer.Finish(), 0);
            ASSERT_EQ(out, Dumped(value, style));
        }
    }

    // The first member spliced, and one after a member written in place.
    std::string out;
    DWFJson::JsonStringSink sink(out);
    JsonWriter writer(sink, JsonStyle::Pretty);
    writer.StartObject();
    writer.Key("k");
    writer.StartArray();
    for (int member = 0; member < 2; ++member) {
        std::string text;
        DWFJson::JsonStringSink piece(text);
        JsonWriter members(piece, JsonStyle::Pretty, DWFJson::JsonMembersAt{writer.Depth()});
        members.Integer(member);
        members.Finish();
        // A separate writer puts the comma before its first member too, as it cannot know whether
        // the array already has one. The splice drops it where the array is still empty: ",\n
        // 0" lands as "\n    0", while ",\n    1" keeps its comma. The four spaces are two levels,
        // object and array, of two each.
        EXPECT_EQ(text, ",\n    " + std::to_string(member));
        writer.SpliceMembers(text);
    }
    writer.EndArray();
    writer.EndObject();
    EXPECT_EQ(writer.Finish(), 0);
    EXPECT_EQ(out, "{\n  \"k\": [\n    0,\n    1\n  ]\n}");
}

TEST(JsonWriterTest, DeepAndLongValues) {
    Json deep = Json::object();
    Json* inner = &deep;
    for (int i = 0; i < 300; ++i) {
        (*inner)["k"] = Json::array({1, Json::object()});
        // Each round nests an array and an object in the innermost object, so 300 rounds reach 600
        // levels. In the pretty style the deepest line is indented by 1,200 spaces, far more than
        // the small buffers hold.
        inner = &(*inner)["k"][1];
    }
    ExpectSameAsNlohmann(deep);
    // A long run that needs no escaping, then a lead byte without its continuation, then 100,000
    // control characters that grow to six bytes each.
    ExpectSameAsNlohmann(Json(std::string(300000, 'x') + "\n\xC3" + std::string(100000, '\x01')));

    // A million levels: nothing recursive in the writer.
    std::string out;
    DWFJson::JsonStringSink sink(out);
    JsonWriter writer(sink, JsonStyle::Compact);
    // The writer is called directly because WriteValue would recurse a million times. The style is
    // compact because indentation grows with the square of the depth and would come to about 2 *
    // 10^12 bytes here.
    const size_t depth = 1000000;
    for (size_t i = 0; i < depth; ++i) writer.StartArray();
    for (size_t i = 0; i < depth; ++i) writer.EndArray();
    EXPECT_EQ(writer.Finish(), 0);
    EXPECT_EQ(out, std::string(depth, '[') + std::string(depth, ']'));
}

// A failed write is reported once the sink is reached, and by every call after it.
TEST(JsonWriterTest, ReportsAFullDevice) {
    // On Linux every write to this device fails with ENOSPC, though opening it succeeds.
    std::FILE* file = std::fopen("/dev/full", "w");
    ASSERT_NE(file, nullptr);
    {
        DWFJson::JsonFileSink sink(file);
        JsonWriter writer(sink);
        writer.StartArray();
        writer.String("small");
        writer.EndArray();
        // The few bytes of ["small"] still lie in the writer's buffer, so no error is known yet.
        // Finish has to get them past stdio's own buffer as well to learn that the device is full.
        EXPECT_EQ(writer.Error(), 0);
        EXPECT_EQ(writer.Finish(), ENOSPC);
    }
    {
        DWFJson::JsonFileSink sink(file);
        JsonWriter writer(sink, JsonStyle::Pretty, 4096);
        writer.StartArray();
        // Each string takes about 36 bytes with its quotes, comma and indentation, some 360,000 in
        // all against a buffer of 4,096. The error therefore shows before Finish, and the calls
        // after the failed write need no check of their own.
        for (int i = 0; i < 10000; ++i) writer.String("a string that fills the buffer");
        EXPECT_EQ(writer.Error(), ENOSPC);
        writer.EndArray();
        EXPECT_EQ(writer.Finish(), ENOSPC);
    }
    std::fclose(file);

    const int fd = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    DWFJson::JsonFdSink sink(fd);
    JsonWriter writer(sink);
    // One value longer than the writer's buffer reaches the descriptor at once, so Error reports
    // the failure before Finish.
    writer.String(std::string(100000, 'x'));
    EXPECT_EQ(writer.Error(), ENOSPC);
    EXPECT_EQ(writer.Finish(), ENOSPC);
    ::close(fd);
}

TEST(JsonWriterTest, WritesToADescriptorInBlocks) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const Json value = TreeMaker(11).Value(0);
    {
        // The sink writes to the descriptor beneath the stream. That mixes with stdio here because
        // the stream itself has done nothing yet, and the rewind below puts the shared file
        // position back to the start before reading.
        DWFJson::JsonFdSink sink(fileno(file));
        JsonWriter writer(sink, JsonStyle::Pretty, 64);
        WriteValue(writer, value);
        EXPECT_EQ(writer.Finish(), 0);
    }
    std::string written;
    std::rewind(file);
    // c is an int so that EOF stays distinct from every byte value.
    for (int c; (c = std::fgetc(file)) != EOF;) written += char(c);
    std::fclose(file);
    EXPECT_EQ(written, Dumped(value, JsonStyle::Pretty));
}

}  // namespace
