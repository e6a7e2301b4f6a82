/*
 * Checks the JSON reader against nlohmann's parser and against fixed expectations. Tricky and
 * generated documents go through ExpectAgreement, which repeats the comparison of Disagreement in
 * memory and with several buffer sizes. DocumentMaker builds documents from one seeded random
 * state and then damages them, so the order of its calls decides what is tested. The later tests
 * drive the reader directly with ReaderEvents, for deep nesting, tokens longer than the buffer,
 * error positions, handlers that stop, and sources that fail or cannot rewind.
 */
#include "json/json_differential.h"
#include "json/json_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;
using DWFJson::JsonParseResult;
using DWFJson::JsonStatus;
using JsonDifferential::Disagreement;
using JsonDifferential::ReaderEvents;
using JsonDifferential::ReadMode;

// Buffers of 1, 2, 3 and 7 bytes cut escapes, literals and multi-byte characters at different
// places; the one of 64 KiB holds any document of the table below whole.
const ReadMode kModes[] = {{true, 0},  {false, 1}, {false, 2},
                           {false, 3}, {false, 7}, {false, 64 * 1024}};

void ExpectAgreement(const std::string& document) {
    for (const ReadMode& mode : kModes) {
        const std::string disagreement = Disagreement(document, mode);
        // One failure per document is enough, as the other modes would mostly repeat it. The
        // failure is not fatal, so the caller goes on unless it checks HasFailure itself.
        if (!disagreement.empty()) {
            ADD_FAILURE() << disagreement;
            return;
        }
    }
}

std::string Repeat(const std::string& text, size_t count) {
    std::string out;
    out.reserve(text.size() * count);
    for (size_t i = 0; i < count; ++i) out += text;
    return out;
}

// Every corner of the grammar that we could think of, accepted and refused ones mixed.
TEST(JsonReaderTest, AgreesWithNlohmannOnTrickyDocuments) {
    // A table of documents, packed as it reads best.
    // clang-format off
    const std::vector<std::string> documents = {
        // numbers
        "0", "-0", "1", "-1", "123", "1.5", "-1.5e10", "1e5", "1E+5", "1e-5", "0.0", "0e0",
        "-0.0E-0", "10", "1e05", "18446744073709551615", "18446744073709551616",
        "-9223372036854775808", "-9223372036854775809", "9223372036854775807",
        "9223372036854775808", "1e308", "1.7976931348623157e308", "1.7976931348623159e308",
        "1e-400", "-1e-400", "123456789012345678901234567890", "1" + std::string(308, '0'),
        "2" + std::string(308, '0'), "-" + std::string(309, '9'), "0.1e310", "0.00001e310",
        "1e-99999999999999999999", "1e99999999999999999999", "1e400", "-1e400", "1e309", "[1e400]",
        "{\"a\":-1E+999}", std::string(400, '0') + "." + std::string(300, '1'), "01", "-01", "00",
        "1.", ".5", "-", "+1", "1e", "1e+", "1.e5", "1.5.3", "0x10", "1 2", "-a", "--1", "1-2",
        "1e5e5", "1E", "-.5", "1.5e", "0.e1", "[01]", "[-]", "[1.]", "{\"a\":1e}", "Infinity",
        "NaN", "-Infinity", "[1,-]", "1\n", "-0 ", "[0]", "[-0.0e+0]",
        // literals
        "true", "false", "null", " true ", "\t\n\r true\n", "tru", "truee", "True", "nul", "nulll",
        "fals", "t", "n", "f", "[true,false,null]", "[tru]", "[nul", "[truefalse]", "nullnull",
        "[t", "{\"a\":f}",
        // strings
        "\"\"", "\"a\"", "\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", "\"\\u0000\"", "\"a\\u0000b\"",
        "\"\\u00e9\"", "\"\\u00E9\\u20AC\"", "\"\\uD83D\\uDE00\"", "\"\\ud83d\\ude00\"",
        "\"\\uFFFF\"", "\"\\uFFFE\"", "\"\\uDBFF\\uDFFF\"", "\"\xC3\xA9\"", "\"\xE2\x82\xAC\"",
        "\"\xF0\x9F\x98\x80\"", "\"\xF4\x8F\xBF\xBF\"", "\"\xED\x9F\xBF\"", "\"\xEE\x80\x80\"",
        "\"\xEF\xBF\xBF\"", "\"\x7F\"", "\"\xC2\x80\"", "\"\xDF\xBF\"", "\"\xE0\xA0\x80\"",
        "\"\xF0\x90\x80\x80\"", "\"", "\"abc", "\"\\\"", "\"\\", "\"\\x\"", "\"\\u12\"",
        "\"\\u12G4\"", "\"\\u\"", "\"\\U0041\"", "\"\\uD800\"", "\"\\uD800\\u0041\"", "\"\\uDC00\"",
        "\"\\uDFFF\"", "\"\\uD800\\uD800\"", "\"\\uD800x\"", "\"\\uD800\\x\"", "\"\\uD800\\\"",
        "\"\\uD800\\u\"", "\"\\uD800\\uDC0\"", "\"\\uDBFF\\uE000\"", "\"\x01\"", "\"\x1f\"",
        "\"\n\"", "\"\t\"", "\"\r\"", std::string("\"\0\"", 3), "\"\x80\"", "\"\xBF\"",
        "\"\xC0\x80\"", "\"\xC1\xBF\"", "\"\xC2\"", "\"\xC2\x7F\"", "\"\xC2\xC0\"",
        "\"\xE0\x80\x80\"", "\"\xE0\x9F\xBF\"", "\"\xED\xA0\x80\"", "\"\xED\xBF\xBF\"",
        "\"\xF0\x80\x80\x80\"", "\"\xF0\x8F\xBF\xBF\"", "\"\xF4\x90\x80\x80\"",
        "\"\xF5\x80\x80\x80\"", "\"\xF8\x88\x80\x80\x80\"", "\"\xFE\"", "\"\xFF\"", "\"\xE2\x82\"",
        "\"\xE2\x82", "\"\xE2", "\"\xF0\x9F\x98\"", "\"\xF0\x9F\"", "\"\xE2\x82\xAC\xE2\"", "'a'",
        "\"a\"\"b\"", "[\"a\" \"b\"]", "[\"a\\", "{\"\\u0000\":1}", "{\"\xC3\xA9\":\"\xC3\xA9\"}",
        "{\"\xC3\":1}", "{\"a\\qb\":1}",
        // byte order marks
        "\xEF\xBB\xBF{}", "\xEF\xBB\xBF 1", "\xEF\xBB\xBF", "\xEF\xBB", "\xEF",
        "\xEF\xBB\xBF\xEF\xBB\xBF{}", " \xEF\xBB\xBF{}", "\xEF\xBB\xBE{}", "\xEE\xBB\xBF{}",
        "[\xEF\xBB\xBF]", "\xEF\xBB\xBF\"\"",
        // structure
        "[]", "{}", "[[]]", "[{}]", "{\"a\":[]}", "[1,2,3]", "{\"a\":1,\"b\":2}",
        "{\"a\":1,\"a\":2}", "[ 1 , 2 ]", "{ \"a\" : 1 }", "[\"\"]", "{\"\":0}", " [ [ [ ] ] ] ",
        "{\"a\":{\"b\":{\"c\":[{}]}}}", "[1,]", "[,1]", "[1 2]", "[,]", "[1,,2]", "{\"a\"}",
        "{\"a\":}", "{\"a\" 1}", "{,}", "{\"a\":1,}", "{1:2}", "{\"a\":1 \"b\":2}", "{\"a\"::1}",
        "{:1}", "{\"a\":1,,\"b\":2}", "[", "]", "{", "}", "[}", "{]", "[1}", "{\"a\":1]", "[[]",
        "[]]", "{{}}", "{[]}", "{\"a\":1", "{\"a\"", "{\"a\":", "{\"a\":[", "[{", "[{\"", ":", ",",
        "[:]", "{\"a\",1}", "{null:1}", "{\"a\":1}}", "[1]]", "[\n1,\n2\n",
        // what may follow a value
        "{}x", "{} {}", "1 ,", std::string("null\0", 5), std::string("\0", 1),
        std::string("{}\0", 3), "{}\n\n ", "[1]\n\n x", "\"a\" 1", "null\0garbage"s, "[1]\0]"s,
        "[1\0]"s, "0.5\0" "5"s, "\0[]"s, "[\0"s, "{\"a\"\0"s, "tru\0"s, "1 true", "[] \r\n\t ",
        "[]\f", "nullx",
        // what is not white space
        "", " ", "\n\t\r", "\f1", "\v1", "\xC2\xA0" "1", "\xE3\x80\x80 1", "[\x01]", "/* */ {}",
        "// x\n{}", "{}//", "{}/**/", "#", "\x7F", "[\x7F]", "\xFF",
        // line and column counting
        "{\n  \"a\": 1,\n  \"b\": tru\n}", "[\n1,\n1e999]", "[\r\n1,\r\n\r\n\"\x01\"]", "\n\n\n",
        "[1\n", "[1\n\n",
    };
    // clang-format on
    for (const std::string& document : documents) ExpectAgreement(document);
}

// Documents of every shape from a small grammar (some with numbers too large for a
// double), then mutated byte by byte.
class DocumentMaker {
public:
    // The seed fixes the whole run, so a failure can be repeated by running the test again in the
    // same build.
    explicit DocumentMaker(uint32_t seed) : random_(seed) {}

    // Builds a value by recursion. Beyond depth 5 only the first six cases can be picked, all of
    // them scalars, so at most six containers nest. Above that two picks in eight give a container
    // with 0 to 4 children, on average half a child for each value, which keeps the documents
    // small.
    std::string Value(int depth) {
        switch (Pick(depth > 5 ? 6 : 8)) {
            case 0: return Number();
            case 1: return String();
            case 2: return Pick(2) ? "true" : "false";
            case 3: return "null";
            case 4: return Number();
            case 5: return String();
            case 6: {
                std::string out = "[" + Space();
                const int count = int(Pick(5));
                for (int i = 0; i < count; ++i)
                    out += (i ? "," + Space() : "") + Value(depth + 1) + Space();
                return out + "]";
            }
            default: {
                std::string out = "{" + Space();
                const int count = int(Pick(5));
                for (int i = 0; i < count; ++i)
                    out += (i ? "," + Space() : "") + String() + Space() + ":" + Space() +
                           Value(depth + 1) + Space();
                return out + "}";
            }
        }
    }

    std::string Document() {
        // One document in twenty starts with a UTF-8 byte order mark, which is accepted at the
        // very start only.
        std::string out = Pick(20) == 0 ? "\xEF\xBB\xBF" : "";
        return out + Space() + Value(0) + Space();
    }

    // Damages a document in one to three places by replacing, inserting or erasing a byte, by
    // cutting off the tail, or by copying a piece of the document elsewhere. The result may still
    // be valid, so its verdict has to come from nlohmann.
    std::string Mutate(std::string document) {
        // The bytes that mean something in JSON come first, then control bytes and the edges of
        // the UTF-8 byte ranges. The s suffix is needed for the second part: without it the NUL at
        // its start would end the string and drop all that follows.
        static const std::string kBytes =
            " \t\n\r\"\\{}[],:0123456789-+.eEtrufalsn/bu\xEF\xBB\xBF"s +
            "\x00\x01\x1f\x7f\x80\xbf\xc0\xc1\xc2\xdf\xe0\xed\xf0\xf4\xf5\xff"s;
        const int mutations = 1 + int(Pick(3));
        for (int m = 0; m < mutations; ++m) {
            // The position may be one past the last byte, so that insertions can append; replacing
            // and erasing check for that case and then do nothing.
            const size_t at = document.empty() ? 0 : Pick(document.size() + 1);
            const char byte = kBytes[Pick(kBytes.size())];
            switch (Pick(5)) {
                case 0:
                    if (at < document.size()) document[at] = byte;
                    break;
                case 1: document.insert(at, 1, byte); break;
                case 2:
                    if (at < document.size()) document.erase(at, 1);
                    break;
                // Keeps the first `at` bytes: 0 leaves an empty document, and the full size
                // changes nothing.
                case 3: document.resize(at); break;
                default: {
                    // An earlier mutation may have emptied the document, and Pick must not be
                    // called with 0. The copied piece has up to 7 bytes, and substr shortens it at
                    // the end of the document.
                    const size_t from = document.empty() ? 0 : Pick(document.size());
                    document.insert(at, document.substr(from, Pick(8)));
                }
            }
        }
        return document;
    }

private:
    // Gives 0 to n - 1, so n must be at least 1: for 0 the subtraction wraps round to the largest
    // size_t. The standard does not fix how the distribution uses the generator, so another
    // standard library may make other documents from the same seed.
    size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }

    std::string Space() {
        static const char* const kSpaces[] = {"", "", "", " ", "\n", "\t", "\r\n", "  \n    "};
        // Pick's argument must equal the number of entries, here and for the tables in Number and
        // String. The repeated empty entries make no space at all the likeliest choice.
        return kSpaces[Pick(8)];
    }

    // Gives 1 to `most` digits and may start with a zero, so it is used only where JSON allows
    // one: after a first digit, in a fraction or in an exponent.
    std::string Digits(size_t most) {
        std::string out;
        const size_t count = 1 + Pick(most);
        for (size_t i = 0; i < count; ++i) out += char('0' + Pick(10));
        return out;
    }

    std::string Number() {
        static const char* const kNumbers[] = {"0",
                                               "-0",
                                               "18446744073709551615",
                                               "18446744073709551616",
                                               "-9223372036854775808",
                                               "-9223372036854775809",
                                               "1e308",
                                               "1.8e308",
                                               "4.9e-324",
                                               "1e-330",
                                               "0.5",
                                               "-1E+2"};
        // One number in four comes from the table of edge values: both sides of the 64-bit limits,
        // and doubles near or beyond the largest and the smallest. 1.8e308 is too large for a
        // double, while 1e-330 only rounds to zero.
        if (Pick(4) == 0) return kNumbers[Pick(12)];
        std::string out = Pick(3) == 0 ? "-" : "";
        // The integer part is a lone 0 or starts with 1 to 9, since JSON forbids leading zeros.
        // With up to 25 digits more it often passes the 20 digits of the largest 64-bit integer.
        out += Pick(4) == 0 ? std::string("0")
                            : std::string(1, char('1' + Pick(9))) + (Pick(2) ? Digits(25) : "");
        if (Pick(3) == 0) out += "." + Digits(20);
        if (Pick(3) == 0) {
            out += Pick(2) ? "e" : "E";
            out += Pick(3) == 0 ? "+" : Pick(2) ? "-" : "";
            // Mostly one or two digits, which a double can hold with these integer parts; one
            // exponent in eight may have up to four, such as e9999, which overflows, or e-9999,
            // which becomes zero.
            out += Digits(Pick(8) == 0 ? 4 : 2);
        }
        return out;
    }

    // Each piece is a complete escape or character by itself, so any sequence of them is a valid
    // string; broken ones come from Mutate.
    std::string String() {
        static const char* const kPieces[] = {"a",
                                              "key",
                                              " ",
                                              "\\\"",
                                              "\\\\",
                                              "\\/",
                                              "\\b",
                                              "\\f",
                                              "\\n",
                                              "\\r",
                                              "\\t",
                                              "\\u0000",
                                              "\\u001f",
                                              "\\u00e9",
                                              "\\u20AC",
                                              "\\uD83D\\uDE00",
                                              "\\uffff",
                                              "\xC3\xA9",
                                              "\xE2\x82\xAC",
                                              "\xF0\x9F\x98\x80",
                                              "\xF4\x8F\xBF\xBF",
                                              "\x7F",
                                              "0123456789abcdef",
                                              "\xED\x9F\xBF",
                                              "\xEE\x80\x80"};
        std::string out = "\"";
        // One string in eight has 20 to 79 pieces, enough to run over many windows of the small
        // buffers; the others have 0 to 4.
        const size_t count = Pick(8) == 0 ? 20 + Pick(60) : Pick(5);
        for (size_t i = 0; i < count; ++i) out += kPieces[Pick(25)];
        return out + "\"";
    }

    // Advanced by every Pick, so one more or one fewer call anywhere changes all that is generated
    // after it.
    std::mt19937 random_;
};

TEST(JsonReaderTest, AgreesWithNlohmannOnGeneratedDocuments) {
    DocumentMaker maker(20240611);
    size_t accepted = 0, refused = 0;
    // Stops after the first round with a failure, so that one bug does not report thousands of
    // documents. The counts are then too low, and the checks after the loop may fail as a
    // consequence.
    for (int i = 0; i < 3000 && !HasFailure(); ++i) {
        const std::string document = maker.Document();
        ExpectAgreement(document);
        const std::string mutated = maker.Mutate(document);
        // Mutate works on a copy, so each round compares the document both before and after the
        // damage.
        ExpectAgreement(mutated);
        ++(nlohmann::json::accept(mutated) ? accepted : refused);
    }
    // The mutations must reach both verdicts often for the comparison to mean much.
    EXPECT_GT(accepted, 300u);
    // With 3000 rounds the two counts add up to 3000. A change to the grammar or to Mutate can
    // shift the balance between them.
    EXPECT_GT(refused, 1000u);
}

}  // namespace

namespace {

JsonParseResult ReadMemory(const std::string& document, ReaderEvents& events) {
    return DWFJson::ReadJson(document, events);
}

TEST(JsonReaderTest, NestsAMillionLevelsWithoutTheStack) {
    // Far deeper than a parser that calls itself for each level could go on a usual thread stack.
    const size_t depth = 1000000;
    const std::string document = std::string(depth, '[') + std::string(depth, ']');
    ReaderEvents events;
    const JsonParseResult result = ReadMemory(document, events);
    ASSERT_EQ(result.status, JsonStatus::Ok) << result.message;
    // Each bracket is one event, so index depth - 1 holds the last opening one and index depth the
    // first closing one.
    EXPECT_EQ(events.events.size(), 2 * depth);
    EXPECT_EQ(events.events[depth - 1], "[");
    EXPECT_EQ(events.events[depth], "]");

    const std::string objects = Repeat("{\"a\":", depth) + "1" + std::string(depth, '}');
    ReaderEvents objectEvents;
    EXPECT_EQ(ReadMemory(objects, objectEvents).status, JsonStatus::Ok);
    // Each level gives a start, a key and an end, and the innermost value one event more: 3 *
    // depth + 1.
    EXPECT_EQ(objectEvents.events.size(), 3 * depth + 1);

    // Unclosed: the message comes from nlohmann's reading, which is iterative as well.
    ReaderEvents unclosedEvents;
    const JsonParseResult unclosed = ReadMemory(std::string(depth, '['), unclosedEvents);
    EXPECT_EQ(unclosed.status, JsonStatus::SyntaxError);
    // The end of the input counts as one more character read, hence column 1000001 after a million
    // brackets.
    EXPECT_EQ(unclosed.message,
              "parse error at line 1, column 1000001: syntax error while parsing "
              "value - unexpected end of input; expected '[', '{', or a literal");
}

// A string, a key or a number longer than the buffer arrives whole, and a plain string
// read in place arrives as it is in the document.
TEST(JsonReaderTest, TokensLongerThanTheBuffer) {
    // Over 3 MiB, so the text exceeds even the largest buffer used below. The growing number after
    // each group makes a lost or repeated stretch visible and shifts where the characters of two,
    // three and four bytes meet a window boundary.
    std::string text;
    for (size_t i = 0; text.size() < 3 * 1024 * 1024; ++i)
        text += "abc\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 " + std::to_string(i);
    // The exponent cancels the 100001 digits before the point, so the value is about -1.2 and no
    // overflow. Its 100012 characters outgrow the two smaller buffers.
    const std::string number = "-1" + std::string(100000, '2') + ".5e-100000";
    // The text appears as a key, as a plain string and after an escape, so that a long string that
    // has to be decoded is covered too.
    const std::string document =
        "{\"" + text + "\":[\"" + text + "\"," + number + ",\"x\\n" + text + "\"]}";
    for (const size_t bufferSize : {size_t(1000), size_t(4096), size_t(1) << 20}) {
        DWFJson::JsonMemorySource source(document);
        ReaderEvents events;
        DWFJson::JsonReadOptions options;
        options.bufferSize = bufferSize;
        const JsonParseResult result = DWFJson::ReadJson(source, events, options);
        ASSERT_EQ(result.status, JsonStatus::Ok) << result.message;
        // The fixed indexes below rely on this count: object start, key, array start, string,
        // number, string, array end, object end.
        ASSERT_EQ(events.events.size(), 8u);
        // EXPECT_TRUE on the comparison, not EXPECT_EQ, keeps megabytes of text out of the output
        // when it fails.
        EXPECT_TRUE(events.events[1] == "k " + text);
        EXPECT_TRUE(events.events[3] == "s " + text);
        EXPECT_TRUE(events.events[4] == "f " + number);
        EXPECT_TRUE(events.events[5] == "s x\n" + text);
    }
}

// The message, the position and the line and column of refused documents.
TEST(JsonReaderTest, RefusalsCarryNlohmannsMessageAndPosition) {
    struct Case {
        std::string document;
        std::string message;
        int id;
        uint64_t offset, line, column;
    };
    const Case cases[] = {
        {"",
         "parse error at line 1, column 1: syntax error while parsing value - unexpected end of "
         "input; expected '[', '{', or a literal",
         101, 1, 1, 1},
        {"{\n  \"a\": 1,\n  \"b\": tru\n}",
         "parse error at line 4, column 0: syntax error while parsing value - invalid literal; "
         "last read: '\"b\": tru<U+000A>'",
         101, 23, 4, 0},
        {"[1,]",
         "parse error at line 1, column 4: syntax error while parsing value - unexpected ']'; "
         "expected '[', '{', or a literal",
         101, 4, 1, 4},
        {"\"\xC3(\"",
         "parse error at line 1, column 3: syntax error while parsing value - invalid string: "
         "ill-formed UTF-8 byte; last read: '\"\xC3('",
         101, 3, 1, 3},
        // nlohmann's number overflow is no parse_error and its text names no line: ours are
        // counted.
        {"[\n1,\n1e999]", "number overflow parsing '1e999'", 406, 10, 3, 5},
    };
    for (const Case& c : cases) {
        ReaderEvents events;
        const JsonParseResult result = ReadMemory(c.document, events);
        EXPECT_EQ(result.status, JsonStatus::SyntaxError) << c.document;
        EXPECT_EQ(result.message, c.message);
        // The number in nlohmann's tag: 101 for a parse error, 406 for a number out of range.
        EXPECT_EQ(result.exceptionId, c.id);
        EXPECT_EQ(result.offset, c.offset) << c.document;
        EXPECT_EQ(result.line, c.line) << c.document;
        EXPECT_EQ(result.column, c.column) << c.document;
    }
}

TEST(JsonReaderTest, TheHandlerStopsTheParse) {
    // Holds every kind of event, so each callback gets its turn to refuse.
    const std::string document = "{\"a\":[1,\"x\",true,null,{}],\"b\":false}";
    ReaderEvents all;
    ASSERT_EQ(ReadMemory(document, all).status, JsonStatus::Ok);
    // The limit stays below the number of events: one equal to it would never be reached, and the
    // parse would end as Ok.
    for (long stop = 0; stop < long(all.events.size()); ++stop) {
        ReaderEvents events(stop);
        EXPECT_EQ(ReadMemory(document, events).status, JsonStatus::Stopped);
        // The handler was given the same events in the same order up to the refusal.
        EXPECT_EQ(events.events,
                  JsonDifferential::Events(all.events.begin(), all.events.begin() + stop));
    }
    // A stop wins over a fault later in the document.
    ReaderEvents stopped(1);
    // The handler takes the array start and refuses the 1, so the misplaced bracket after the
    // comma is not reported.
    EXPECT_EQ(ReadMemory("[1,]", stopped).status, JsonStatus::Stopped);
}

// A source that gives its bytes a few at a time, can refuse to rewind, and can fail.
class TestSource final : public DWFJson::JsonSource {
public:
    TestSource(std::string bytes, bool rewinds, long failAt = -1)
        : bytes_(std::move(bytes)), rewinds_(rewinds), failAt_(failAt) {}
    std::ptrdiff_t Read(char* buffer, size_t capacity) override {
        // Failure is a negative errno value. The position is checked before reading, so bytes past
        // failAt_ may already have been handed out: with failAt_ 3 the first call can give 5 bytes
        // and the second fails.
        if (failAt_ >= 0 && position_ >= size_t(failAt_)) return -EIO;
        // At most 5 bytes a call, so the reader must cope with reads shorter than it asked for. At
        // the end this is 0, which stands for the end of the input.
        const size_t take = std::min({capacity, bytes_.size() - position_, size_t(5)});
        std::copy_n(bytes_.data() + position_, take, buffer);
        position_ += take;
        return std::ptrdiff_t(take);
    }
    bool Rewind() override {
        if (!rewinds_) return false;
        position_ = 0;
        return true;
    }

private:
    std::string bytes_;
    bool rewinds_;
    // A negative value means that reading never fails.
    long failAt_;
    size_t position_ = 0;
};

TEST(JsonReaderTest, ASourceThatCannotRewindIsSpooled) {
    const std::string document = "{\"a\": [1, 2,\n 3,]}";
    const std::string message =
        "parse error at line 2, column 4: syntax error while parsing value - unexpected ']'; expected '[', '{', or a literal";
    {
        TestSource source(document, false);
        ReaderEvents events;
        const JsonParseResult result = DWFJson::ReadJson(source, events);
        EXPECT_EQ(result.status, JsonStatus::SyntaxError);
        // nlohmann's message needs a second reading of the document, which this source refuses, so
        // only the position is left. It counts from 0 here: the bracket is the 17th byte, at 16.
        EXPECT_EQ(result.message, "syntax error at byte 16");
    }
    TestSource source(document, false);
    // One spool serves both rounds. The source beneath it can be read only once, so the second
    // round has to come from what the spool kept.
    DWFJson::JsonSpoolingSource spooled(source);
    for (const size_t bufferSize : {size_t(1), size_t(4096)}) {
        // Has to succeed before the first read as well as after a complete one.
        ASSERT_TRUE(spooled.Rewind());
        ReaderEvents events;
        DWFJson::JsonReadOptions options;
        options.bufferSize = bufferSize;
        const JsonParseResult result = DWFJson::ReadJson(spooled, events, options);
        EXPECT_EQ(result.status, JsonStatus::SyntaxError);
        EXPECT_EQ(result.message, message);
    }
}

TEST(JsonReaderTest, AFailedReadIsAReadError) {
    // Fails at once, inside the string, and after 15 of the 19 bytes, when several events may
    // already have been delivered.
    for (const long failAt : {0L, 3L, 12L}) {
        TestSource source("[\"abcdef\", 1, 2, 3]", true, failAt);
        ReaderEvents events;
        const JsonParseResult result = DWFJson::ReadJson(source, events);
        EXPECT_EQ(result.status, JsonStatus::ReadError);
        // The source returned -EIO; the result holds the positive number.
        EXPECT_EQ(result.errorNumber, EIO);
    }
}

// Files and descriptors are read from where they stand, and rewound to there.
TEST(JsonReaderTest, ReadsFilesDescriptorsAndPipes) {
    const std::string document = "[\"abc\",\n 12, {}, tru]";
    const std::string message =
        "parse error at line 2, column 13: syntax error while parsing "
        "value - invalid literal; last read: '12, {}, tru]'";
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    // These 7 bytes stand before the document, so a source that rewound to the start of the file,
    // not to where it stood, would give another message.
    std::fputs("garbage", file);
    std::fputs(document.c_str(), file);
    // Writes the stdio buffer out to the file, as the second block reads through the descriptor
    // and would not see bytes still held in `file`.
    std::fflush(file);
    {
        std::fseek(file, 7, SEEK_SET);
        DWFJson::JsonFileSource source(file);
        ReaderEvents events;
        const JsonParseResult result = DWFJson::ReadJson(source, events);
        EXPECT_EQ(result.status, JsonStatus::SyntaxError);
        EXPECT_EQ(result.message, message);
        // The events before the fault are delivered once; the second reading for the message adds
        // none.
        EXPECT_EQ(events.events, (JsonDifferential::Events{"[", "s abc", "u 12", "{", "}"}));
    }
    {
        const int fd = fileno(file);
        // The descriptor has its own position, which reading through `file` has moved, so it is
        // set again here.
        ASSERT_EQ(::lseek(fd, 7, SEEK_SET), 7);
        DWFJson::JsonFdSource source(fd);
        ReaderEvents events;
        EXPECT_EQ(DWFJson::ReadJson(source, events).message, message);
    }
    std::fclose(file);

    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    // The document fits in the pipe, so the write does not block although nobody reads yet. The
    // write end is closed next, since otherwise a reader would wait for more and not see the end.
    ASSERT_EQ(::write(pipeEnds[1], document.data(), document.size()), ssize_t(document.size()));
    ::close(pipeEnds[1]);
    DWFJson::JsonFdSource pipeSource(pipeEnds[0]);
    // A pipe cannot go back. The failed attempt must not use up any bytes, because the spool still
    // reads the whole document from this source.
    EXPECT_FALSE(pipeSource.Rewind());
    DWFJson::JsonSpoolingSource spooled(pipeSource);
    ReaderEvents events;
    EXPECT_EQ(DWFJson::ReadJson(spooled, events).message, message);
    ::close(pipeEnds[0]);
}

}  // namespace
