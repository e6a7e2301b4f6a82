// The JSON reader and writer against nlohmann's SAX parser and serializer, on an EDM
// document of the benchmark shape: PLINTARY_JSON_BENCH_INPUT names one (say the output of
// gen_edm.py 100000), else 10,000 items of that shape are made in memory. The EDM tree of
// the document written as read writes it, on 0 to 16 threads, times the JSON phase of read.
#include "edm/edm_model.h"
#include "json/edm_json_reader.h"
#include "json/edm_json_writer.h"
#include "json/json_reader.h"
#include "json/json_writer.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One item as JSON text, built by plain concatenation, so the generated input comes from neither
// of the libraries being measured. Nothing here escapes a value: a new value holding a quote or a
// backslash would have to be escaped by hand.
std::string Item(int i) {
    auto text = [](const std::string& s) { return "\"" + s + "\""; };
    // Pads to seven digits, so padded(42) is 0000042 and the generated IDs all have the same
    // length. A longer number would not be cut, and 16 bytes hold any 32-bit int with its sign.
    auto padded = [](int n) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%07d", n);
        return std::string(buffer);
    };
    std::string out = "{\"itemID\": " + text("P-" + padded(i)) +
                      ", \"itemUniqueID\": " + text("U-" + padded(i)) +
                      ", \"globalLifeCyclePhase\": \"production\", "
                      "\"globalLifeCyclePhaseOtherDescription\": \"\", \"globalProductType\": "
                      "\"Part\", \"itemClassification\": \"Mechanical\", \"revisionID\": \"C\", "
                      "\"category\": \"Fastener\", \"globalUnitOfMeasure\": \"EA\", "
                      "\"globalAccuracy\": \"0.01\", \"globalMinQuantity\": \"1\", \"makeBuy\": "
                      "\"buy\", \"makeBuyOtherDescription\": \"\", \"revisionReleasedDate\": "
                      "\"2026-11-30\", \"ownerName\": \"Engineering\", \"ownerContactID\": "
                      "\"eng@example.com\", \"isTopLevel\": \"No\", \"description\": \"Hex bolt M" +
                      std::to_string(6 + i % 10) + " x " + std::to_string(20 + i % 50) +
                      " \\u00e9\\u20ac\", \"otherAttributes\": [";
    for (int g = 1; g <= 2; ++g) {
        // The separator goes before each element but the first. It is wrapped in std::string
        // because two string literals cannot be added; the groups count from 1, hence g > 1 where
        // the other loops test k.
        out += std::string(g > 1 ? ", " : "") + "{\"groupLabel\": \"Group " + std::to_string(g) +
               "\", \"attributes\": [";
        for (int k = 0; k < 4; ++k) {
            out += std::string(k ? ", " : "") + "{\"name\": \"Prop" + std::to_string(k) +
                   "\", \"value\": \"value " + std::to_string(i) + "-" + std::to_string(g) + "-" +
                   std::to_string(k) +
                   " <&>\", \"units\": \"mm\", \"dataType\": \"string\", "
                   "\"dataTypeOtherDescription\": \"\", \"description\": \"property " +
                   std::to_string(k) + "\"}";
        }
        out += "]}";
    }
    out += "], \"billOfMaterial\": [";
    for (int k = 0; k < 3; ++k) {
        // The lines name items by number: item 1000 refers to P-0007000 up to P-0007002, and item
        // 9999 to P-0069993 up to P-0069995, which lie beyond the 10,000 items made. The
        // references are therefore not all resolvable within the document. The modulo first takes
        // effect at item 142857.
        out += std::string(k ? ", " : "") +
               "{\"billOfMaterialItemID\": " + text("P-" + padded((i * 7 + k) % 1000000)) +
               ", \"billOfMaterialItemUniqueID\": \"B-" + std::to_string(i) + "-" +
               std::to_string(k) + "\", \"billOfMaterialType\": \"direct\", \"itemQuantity\": \"" +
               std::to_string(k + 1) +
               "\", \"billOfMaterialUnitOfMeasure\": \"EA\", \"revisionID\": \"A\", "
               "\"description\": \"line\", \"notes\": \"\"}";
    }
    out += "], \"alternateIdentifiers\": [";
    for (int k = 0; k < 2; ++k)
        out += std::string(k ? ", " : "") + "{\"alternateIdentifierNumber\": \"ALT-" +
               std::to_string(i) + "-" + std::to_string(k) + "\", \"description\": \"old number\"}";
    out += "], \"approvedManufacturerList\": [";
    for (int k = 0; k < 2; ++k)
        out += std::string(k ? ", " : "") + "{\"manufacturerPartID\": \"MFR-" + std::to_string(i) +
               "-" + std::to_string(k) + "\", \"manufacturedBy\": \"Maker " + std::to_string(k) +
               "\", \"globalManufacturerPartStatusCode\": \"approved\"}";
    return out + "]}";
}

// The input shared by the benchmarks. The library may call a benchmark function several times
// while it settles the iteration count, so the text is kept in a static and built or loaded on the
// first call only.
const std::string& Document() {
    static const std::string document = [] {
        // The named file is taken byte for byte, in binary mode, so its size is the size that the
        // throughput figures use. A path that cannot be opened gives an empty document here.
        if (const char* path = std::getenv("PLINTARY_JSON_BENCH_INPUT")) {
            std::ifstream in(path, std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            return bytes.str();
        }
        // The count is repeated as text in the documentID and the description just below, so
        // change all three together.
        const int items = 10000;
        std::string out =
            "{\"documentID\": \"DOC-10000\", \"description\": \"10000 items\", \"items\": [";
        for (int i = 0; i < items; ++i) out += (i ? ", " : "") + Item(i);
        return out + "]}";
    }();
    return document;
}

// The document in a file, for the benchmarks that read through stdio.
const std::string& DocumentFile() {
    // A document named in the environment is read from where it is; only a generated one is
    // written out, once per process, under a fixed name that a later run overwrites.
    static const std::string path = [] {
        if (const char* input = std::getenv("PLINTARY_JSON_BENCH_INPUT")) return std::string(input);
        const char* directory = std::getenv("TMPDIR");
        std::string name =
            std::string(directory != nullptr ? directory : "/tmp") + "/plintary-json-bench.json";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed out.
        std::ofstream(name, std::ios::binary) << Document();
        return name;
    }();
    return path;
}

// Accepts every event and keeps nothing, so the time measured is the reader's own. It has no
// state, and its counterpart for nlohmann is NoSax.
class NoHandler final : public DWFJson::JsonHandler {
public:
    bool StartObject() override { return true; }
    bool Key(std::string_view key) override { return Use(key); }
    bool EndObject() override { return true; }
    bool StartArray() override { return true; }
    bool EndArray() override { return true; }
    bool String(std::string_view value) override { return Use(value); }
    bool Number(std::string_view text) override { return Use(text); }
    bool Boolean(bool) override { return true; }
    bool Null() override { return true; }

private:
    // Passing the pointer to DoNotOptimize makes the compiler treat the text as used, so the work
    // of producing it cannot be dropped.
    static bool Use(std::string_view text) {
        benchmark::DoNotOptimize(text.data());
        return true;
    }
};

// nlohmann's SAX interface is matched by member names and signatures, not by a base class, so
// these must stay as the library expects. Numbers arrive here already converted, while NoHandler
// gets their text; the generated items hold only strings, so this difference can show only with a
// document from the environment.
struct NoSax {
    using Json = nlohmann::json;
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(Json::number_integer_t) { return true; }
    bool number_unsigned(Json::number_unsigned_t) { return true; }
    bool number_float(Json::number_float_t, const Json::string_t&) { return true; }
    bool string(Json::string_t& value) { return Use(value); }
    bool binary(Json::binary_t&) { return true; }
    bool start_object(std::size_t) { return true; }
    bool key(Json::string_t& key) { return Use(key); }
    bool end_object() { return true; }
    bool start_array(std::size_t) { return true; }
    bool end_array() { return true; }
    // Returning false ends the parse and makes sax_parse return false, which the benchmarks report
    // as refused.
    bool parse_error(std::size_t, const std::string&, const Json::exception&) { return false; }
    static bool Use(const std::string& text) {
        benchmark::DoNotOptimize(text.data());
        return true;
    }
};

void BM_ReadJsonInMemory(benchmark::State& state) {
    // Fetched before the loop, so making or loading the document is not timed.
    const std::string& document = Document();
    for (auto _ : state) {
        NoHandler handler;
        if (!DWFJson::ReadJson(document, handler).ok()) state.SkipWithError("refused");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document.size()));
}
BENCHMARK(BM_ReadJsonInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadJsonFromFile(benchmark::State& state) {
    const std::string& path = DocumentFile();
    for (auto _ : state) {
        // The file is opened and closed in every iteration, so that each one reads from the start;
        // both calls are part of the measured time.
        std::FILE* file = std::fopen(path.c_str(), "rb");
        DWFJson::JsonFileSource source(file);
        NoHandler handler;
        DWFJson::JsonReadOptions options;
        // The argument is the read buffer in bytes: 64 KiB, 256 KiB or 1 MiB.
        options.bufferSize = size_t(state.range(0));
        if (!DWFJson::ReadJson(source, handler, options).ok()) state.SkipWithError("refused");
        std::fclose(file);
    }
    // The file holds the same bytes as Document(), so the size in memory serves for the rate. This
    // call is outside the loop and is not timed.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Document().size()));
}
BENCHMARK(BM_ReadJsonFromFile)
    ->Arg(64 << 10)
    ->Arg(256 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_NlohmannSaxInMemory(benchmark::State& state) {
    const std::string& document = Document();
    for (auto _ : state) {
        NoSax sax;
        if (!nlohmann::json::sax_parse(document, &sax)) state.SkipWithError("refused");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document.size()));
}
BENCHMARK(BM_NlohmannSaxInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NlohmannSaxFromFile(benchmark::State& state) {
    const std::string& path = DocumentFile();
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        NoSax sax;
        // nlohmann takes the FILE pointer directly, so there is no buffer size to vary as in
        // BM_ReadJsonFromFile.
        if (!nlohmann::json::sax_parse(file, &sax)) state.SkipWithError("refused");
        std::fclose(file);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Document().size()));
}
BENCHMARK(BM_NlohmannSaxFromFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The document's events, to replay into the writer.
struct Tape final : DWFJson::JsonHandler {
    enum Kind : char {
        kStartObject,
        kKey,
        kEndObject,
        kStartArray,
        kEndArray,
        kString,
        kNumber,
        kTrue,
        kFalse,
        kNull
    };
    bool StartObject() override { return Add(kStartObject); }
    bool Key(std::string_view key) override { return Add(kKey, key); }
    bool EndObject() override { return Add(kEndObject); }
    bool StartArray() override { return Add(kStartArray); }
    bool EndArray() override { return Add(kEndArray); }
    bool String(std::string_view value) override { return Add(kString, value); }
    bool Number(std::string_view text) override { return Add(kNumber, text); }
    bool Boolean(bool value) override { return Add(value ? kTrue : kFalse); }
    bool Null() override { return Add(kNull); }
    // Every event adds one entry to kinds and one to offsets, even when it has no text, so the two
    // stay parallel. The text is copied and the tape does not depend on the reader's views.
    // Offsets have 32 bits, so all keys, strings and numbers together must stay below 4 GiB.
    bool Add(Kind kind, std::string_view text = {}) {
        kinds.push_back(kind);
        offsets.push_back(uint32_t(bytes.size()));
        bytes.append(text);
        return true;
    }
    void Replay(DWFJson::JsonWriter& writer) const {
        for (size_t i = 0; i < kinds.size(); ++i) {
            // An event's text ends where the next one's begins, or at the end of bytes for the
            // last. For {"a":1} the offsets are 0, 0, 1, 2 and bytes is a1: the key takes 0 to 1,
            // the number 1 to 2, and both object events get empty text.
            const size_t end = i + 1 < kinds.size() ? offsets[i + 1] : bytes.size();
            const std::string_view text(bytes.data() + offsets[i], end - offsets[i]);
            switch (kinds[i]) {
                case kStartObject: writer.StartObject(); break;
                case kKey: writer.Key(text); break;
                case kEndObject: writer.EndObject(); break;
                case kStartArray: writer.StartArray(); break;
                case kEndArray: writer.EndArray(); break;
                case kString: writer.String(text); break;
                case kNumber: writer.Number(text); break;
                case kTrue: writer.Boolean(true); break;
                case kFalse: writer.Boolean(false); break;
                case kNull: writer.Null(); break;
            }
        }
    }
    std::vector<Kind> kinds;
    std::vector<uint32_t> offsets;
    std::string bytes;
};

// Recorded once, ahead of the timed loop, so that BM_JsonWriter measures writing without any
// parsing.
const Tape& DocumentTape() {
    static const Tape tape = [] {
        Tape t;
        DWFJson::ReadJson(Document(), t);
        return t;
    }();
    return tape;
}

// Counts the output and discards it, so no time goes into storing it.
struct CountingSink final : DWFJson::JsonSink {
    int Write(const char* data, size_t size) override {
        benchmark::DoNotOptimize(data);
        bytes += size;
        return 0;
    }
    size_t bytes = 0;
};

void BM_JsonWriter(benchmark::State& state) {
    const Tape& tape = DocumentTape();
    const DWFJson::JsonStyle style =
        state.range(0) ? DWFJson::JsonStyle::Pretty : DWFJson::JsonStyle::Compact;
    size_t bytes = 0;
    for (auto _ : state) {
        CountingSink sink;
        DWFJson::JsonWriter writer(sink, style);
        tape.Replay(writer);
        writer.Finish();
        // The rate is based on bytes written, not on the size of the input. Pretty output counts
        // its white space too, so compare times rather than rates between the two styles.
        bytes += sink.bytes;
    }
    state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_JsonWriter)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NlohmannDump(benchmark::State& state) {
    // ordered_json keeps members in document order, where plain json would sort them by key. The
    // tree is parsed before the loop and only dump is timed.
    const nlohmann::ordered_json tree = nlohmann::ordered_json::parse(Document());
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text =
            state.range(0) ? tree.dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
                           : tree.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        bytes += text.size();
    }
    state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_NlohmannDump)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The tree read from the document, as read writes it: every attribute, pretty or compact
// (the second argument), with the list of items in ranges on the threads.
void BM_WriteEDMJson(benchmark::State& state) {
    // One tree serves all argument combinations and is only read by the timed code. Without it
    // there is nothing to measure, so a document that is refused ends the process.
    static const DWFUtil::ObjectRef<DWFEDM::EDMPackageData> tree = [] {
        auto data = DWFEDM::NewElement<DWFEDM::EDMPackageData>();
        DWFJson::EDMJsonReader reader(*data, "");
        if (!DWFJson::ReadJson(Document(), reader).ok()) std::abort();
        return data;
    }();
    const unsigned threads = static_cast<unsigned>(state.range(0));
    const DWFJson::JsonStyle style =
        state.range(1) ? DWFJson::JsonStyle::Pretty : DWFJson::JsonStyle::Compact;
    size_t bytes = 0;
    for (auto _ : state) {
        CountingSink sink;
        DWFJson::JsonWriter writer(sink, style);
        // WriteEDMJsonMembers is given an object that is already open, so the enclosing braces are
        // written here, around the call.
        writer.StartObject();
        DWFJson::WriteEDMJsonMembers(*tree, writer, DWFJson::EDMJsonWriteOptions(), threads);
        writer.EndObject();
        writer.Finish();
        bytes += sink.bytes;
    }
    state.SetBytesProcessed(int64_t(bytes));
}
// Eight runs: pretty output at six thread counts, then compact at 0 and 16 only. Real time matters
// here, because the default CPU time covers just the main thread and would leave out work done on
// the others.
BENCHMARK(BM_WriteEDMJson)
    ->ArgNames({"threads", "pretty"})
    ->ArgsProduct({{0, 1, 2, 4, 8, 16}, {1}})
    ->Args({0, 0})
    ->Args({16, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

// The BENCHMARK lines register during static initialization, before this main runs. Inputs are
// made on first use, so a filtered run prepares only what its benchmarks need.
BENCHMARK_MAIN();
