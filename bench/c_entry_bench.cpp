// Independent runs of the package tools through the C entry: 8 runs one after another on
// one thread, against the same 8 runs on 8 threads at once, which the entry lets go side
// by side (each run with its own state, no lock shared between them). Each run writes the
// bill of material of a package of N items as CSV into memory (plintary_table), or
// validates it (plintary_validate). On 8 or more cores the side-by-side time should be a
// small fraction of the one-after-another time.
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

// A package of the items, made once per size; removed at exit.
const std::string& Package(int items) {
    static std::vector<std::pair<int, std::string>> made;
    for (const auto& [count, path] : made)
        if (count == items) return path;
    std::string json = R"({"documentID": "BENCH", "items": [)";
    for (int i = 0; i < items; ++i)
        json += std::string(i ? "," : "") + R"({"itemID": "P-)" + std::to_string(i) +
                R"(", "makeBuy": "Buy", "billOfMaterial": [{"billOfMaterialItemID": "P-1",)" +
                R"( "itemQuantity": "2"}, {"billOfMaterialItemID": "P-2"}]})";
    json += "]}";
    const char* base = std::getenv("TMPDIR");
    std::string path = std::string(base != nullptr && *base ? base : "/tmp") +
                       "/plintary-c-entry-bench-" + std::to_string(items) + ".dwf";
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

void OneRun(const std::string& package, bool validate) {
    Counted out;
    const plintary_sink sink = out.Sink();
    HRESULT hr;
    if (validate) {
        plintary_source input{};
        input.kind = PLINTARY_STREAM_PATH;
        input.path = package.c_str();
        hr = plintary_validate(&input, nullptr, &sink, nullptr);
    } else {
        plintary_options* options = plintary_options_new();
        plintary_options_set(options, "of", "bom");
        hr = plintary_table(package.c_str(), options, &sink);
        plintary_options_free(options);
    }
    if (hr != S_OK) {
        std::fprintf(stderr, "run failed: %s\n", plintary_last_error_message());
        std::abort();
    }
    benchmark::DoNotOptimize(out.bytes);
}

// range(0): items; range(1): 0 table, 1 validate.
void BM_RunsOneAfterAnother(benchmark::State& state) {
    const std::string& package = Package(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (int i = 0; i < kRuns; ++i) OneRun(package, state.range(1) != 0);
    state.SetItemsProcessed(state.iterations() * kRuns * state.range(0));
}

void BM_RunsSideBySide(benchmark::State& state) {
    const std::string& package = Package(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<std::thread> threads;
        for (int i = 0; i < kRuns; ++i)
            threads.emplace_back([&] { OneRun(package, state.range(1) != 0); });
        for (std::thread& thread : threads) thread.join();
    }
    state.SetItemsProcessed(state.iterations() * kRuns * state.range(0));
}

}  // namespace

BENCHMARK(BM_RunsOneAfterAnother)
    ->ArgsProduct({{10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RunsSideBySide)
    ->ArgsProduct({{10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
