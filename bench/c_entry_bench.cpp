// Independent runs through the C entry: 8 runs one after another on one thread, against
// the same 8 runs on 8 threads at once, which the entry lets go side by side (each run
// with its own state, no lock shared between them). Each run writes the bill of material
// of a package of N items as CSV into memory (plintary_table), validates it
// (plintary_validate), creates such a package from its EDM JSON (plintary_create) or reads
// its EDM tree as JSON into memory (plintary_read_with). On 8 or more cores the
// side-by-side time should be a small fraction of the one-after-another time.
#include <plintary/plintary.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kRuns = 8;

struct Counted {
    size_t bytes = 0;
    plintary_sink Sink() {
        plintary_sink sink{};
        sink.kind = PLINTARY_STREAM_CALLBACK;
        sink.write = [](void* state, const char*, size_t size) {
            static_cast<Counted*>(state)->bytes += size;
            return 0;
        };
        sink.state = this;
        return sink;
    }
};

enum Kind { kTable, kValidate, kCreate, kRead };

// The EDM JSON of the items, made once per size.
const std::string& Data(int items) {
    static std::vector<std::pair<int, std::string>> made;
    for (const auto& [count, json] : made)
        if (count == items) return json;
    std::string json = R"({"documentID": "BENCH", "items": [)";
    for (int i = 0; i < items; ++i)
        json += std::string(i ? "," : "") + R"({"itemID": "P-)" + std::to_string(i) +
                R"(", "makeBuy": "Buy", "billOfMaterial": [{"billOfMaterialItemID": "P-1",)" +
                R"( "itemQuantity": "2"}, {"billOfMaterialItemID": "P-2"}]})";
    json += "]}";
    made.emplace_back(items, std::move(json));
    return made.back().second;
}

std::string TemporaryPath(const std::string& name) {
    const char* base = std::getenv("TMPDIR");
    return std::string(base != nullptr && *base ? base : "/tmp") + "/plintary-c-entry-bench-" +
           name + ".dwf";
}

// A package of the items, made once per size; removed at exit.
const std::string& Package(int items) {
    static std::vector<std::pair<int, std::string>> made;
    for (const auto& [count, path] : made)
        if (count == items) return path;
    const std::string& json = Data(items);
    std::string path = TemporaryPath(std::to_string(items));
    if (plintary_create(json.data(), json.size(), nullptr, nullptr, 0, path.c_str(), nullptr,
                        nullptr) != S_OK) {
        std::fprintf(stderr, "create failed: %s\n", plintary_last_error_message());
        std::abort();
    }
    made.emplace_back(items, path);
    static const struct Remover {
        ~Remover() {
            for (const auto& entry : made) std::remove(entry.second.c_str());
        }
    } remover;
    return made.back().second;
}

void Fail(const char* what) {
    std::fprintf(stderr, "%s failed: %s\n", what, plintary_last_error_message());
    std::abort();
}

// Run number run of its kind on a package (or the EDM data) of the items.
void OneRun(int items, Kind kind, int run) {
    const std::string& package = Package(items);
    Counted out;
    const plintary_sink sink = out.Sink();
    if (kind == kCreate) {
        const std::string& json = Data(items);
        const std::string made = TemporaryPath(std::to_string(items) + "-" + std::to_string(run));
        if (plintary_create(json.data(), json.size(), nullptr, nullptr, 0, made.c_str(), nullptr,
                            nullptr) != S_OK)
            Fail("create");
        std::remove(made.c_str());
    } else if (kind == kRead) {
        if (plintary_read_with(package.c_str(), nullptr, &sink) != S_OK) Fail("read");
    } else if (kind == kValidate) {
        plintary_source input{};
        input.kind = PLINTARY_STREAM_PATH;
        input.path = package.c_str();
        if (plintary_validate(&input, nullptr, &sink, nullptr) != S_OK) Fail("validate");
    } else {
        plintary_options* options = plintary_options_new();
        plintary_options_set(options, "of", "bom");
        const HRESULT hr = plintary_table(package.c_str(), options, &sink);
        plintary_options_free(options);
        if (hr != S_OK) Fail("table");
    }
    benchmark::DoNotOptimize(out.bytes);
}

// range(0): items; range(1): the Kind, 0 table, 1 validate, 2 create, 3 read.
void BM_RunsOneAfterAnother(benchmark::State& state) {
    const int items = static_cast<int>(state.range(0));
    const auto kind = static_cast<Kind>(state.range(1));
    Package(items);
    for (auto _ : state)
        for (int i = 0; i < kRuns; ++i) OneRun(items, kind, i);
    state.SetItemsProcessed(state.iterations() * kRuns * state.range(0));
}

void BM_RunsSideBySide(benchmark::State& state) {
    const int items = static_cast<int>(state.range(0));
    const auto kind = static_cast<Kind>(state.range(1));
    Package(items);
    for (auto _ : state) {
        std::vector<std::thread> threads;
        for (int i = 0; i < kRuns; ++i) threads.emplace_back([=] { OneRun(items, kind, i); });
        for (std::thread& thread : threads) thread.join();
    }
    state.SetItemsProcessed(state.iterations() * kRuns * state.range(0));
}

}  // namespace

BENCHMARK(BM_RunsOneAfterAnother)
    ->ArgsProduct({{10000}, {kTable, kValidate, kCreate, kRead}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RunsSideBySide)
    ->ArgsProduct({{10000}, {kTable, kValidate, kCreate, kRead}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
