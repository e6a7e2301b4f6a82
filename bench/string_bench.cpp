// Escaping and decoding of attribute values, and what a String costs.
// BM_EscapeXml and BM_UnescapeXml: throughput in bytes of input per second, over 10,000
// typical attribute values (part numbers, quantities, descriptions with "<&>", some é
// and €; 8 bytes on average) and over one long value made of them. The decoded value is
// taken as UTF-8, as the component keeps it.
// BM_StringMemory: a value put through the automation interfaces (made from UTF-16, read
// back as a BSTR and written as UTF-8) for 100,000 values: sizeof_String and the heap
// bytes each one holds.
#include "util/string.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using DWFUtil::String;

std::vector<std::string> TypicalValues(size_t count) {
    static const char* const kWords[] = {
        "Bolt",           "M8",  "nut",      "<steel>",
        "washer",         "A&B", "Schraube", "caf\xC3\xA9",
        "5 \xE2\x82\xAC", "x>y", "Ecrou",    "\xC3\xA9tanch\xC3\xA9it\xC3\xA9"};
    std::vector<std::string> values;
    values.reserve(count);
    uint32_t x = 2463534242u;
    for (size_t i = 0; i < count; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        switch (x % 4) {
            case 0: values.push_back("PN-" + std::to_string(x % 100000)); break;
            case 1: values.push_back(std::to_string(x % 1000)); break;
            case 2:
                values.push_back(std::string(kWords[x % 12]) + " " + kWords[(x >> 8) % 12]);
                break;
            default:
                values.push_back("2024-0" + std::to_string(1 + x % 9) + "-1" +
                                 std::to_string(x % 10));
                break;
        }
    }
    return values;
}

std::vector<String> Strings(const std::vector<std::string>& values) {
    std::vector<String> strings;
    strings.reserve(values.size());
    for (const std::string& value : values) strings.push_back(String::FromUtf8(value));
    return strings;
}

std::vector<String> Inputs(bool longValue) {
    const std::vector<std::string> values = TypicalValues(10000);
    if (!longValue) return Strings(values);
    std::string joined;
    for (const std::string& value : values) joined += value + " ";
    return {String::FromUtf8(joined)};
}

int64_t Bytes(const std::vector<String>& strings) {
    int64_t total = 0;
    for (const String& s : strings) total += static_cast<int64_t>(s.NarrowView().size());
    return total;
}

void BM_EscapeXml(benchmark::State& state) {
    const std::vector<String> inputs = Inputs(state.range(0) != 0);
    for (auto _ : state) {
        for (const String& s : inputs) {
            const String escaped = s.EscapeXml(true);
            benchmark::DoNotOptimize(escaped.NarrowView().data());
        }
    }
    state.SetBytesProcessed(state.iterations() * Bytes(inputs));
}

void BM_UnescapeXml(benchmark::State& state) {
    std::vector<String> inputs;
    for (const String& s : Inputs(state.range(0) != 0)) inputs.push_back(s.EscapeXml(true));
    for (auto _ : state) {
        for (const String& s : inputs) {
            const String decoded = s.UnescapeXml();
            benchmark::DoNotOptimize(decoded.NarrowView().data());
        }
    }
    state.SetBytesProcessed(state.iterations() * Bytes(inputs));
}

size_t HeapInUse() { return mallinfo2().uordblks; }

void BM_StringMemory(benchmark::State& state) {
    const std::vector<std::string> values = TypicalValues(100000);
    std::vector<std::u16string> wide;
    for (const std::string& value : values) {
        const BSTR b = String::FromUtf8(value).ToBSTR();
        wide.emplace_back(b, SysStringLen(b));
        SysFreeString(b);
    }
    double perString = 0;
    for (auto _ : state) {
        std::vector<String> strings;
        strings.reserve(wide.size());
        const size_t before = HeapInUse();
        for (const std::u16string& text : wide) {
            strings.emplace_back(text.c_str());
            SysFreeString(strings.back().ToBSTR());
            benchmark::DoNotOptimize(strings.back().NarrowView().data());  // as the writer reads it
        }
        perString = static_cast<double>(HeapInUse() - before) / static_cast<double>(wide.size());
        benchmark::DoNotOptimize(strings.data());
    }
    state.counters["sizeof_String"] = sizeof(String);
    state.counters["heap_bytes_per_String"] = perString;
}

}  // namespace

BENCHMARK(BM_EscapeXml)->ArgName("long")->Arg(0)->Arg(1);
BENCHMARK(BM_UnescapeXml)->ArgName("long")->Arg(0)->Arg(1);
BENCHMARK(BM_StringMemory)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
