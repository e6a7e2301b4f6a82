// Stores one generated file of 64 MiB, 256 MiB or 1 GiB in a package through DwfWriter, in
// 1 MiB writes. Throughput is bytes given to the entry per second; peak_rss_MiB is the
// process's high-water mark so far, which should stay flat as the stored file grows,
// since entries are streamed.
#include "package/dwf_writer.h"
#include "package/section_descriptor.h"
#include "package/section_manager.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using DWFUtil::String;
using DWFWriter::DwfWriter;
using DWFWriter::SectionDescriptor;

class QuietSectionManager final : public DWFWriter::SectionManager {
public:
    bool MakeSectionName(const String& type, String& name) override {
        name = type;
        return true;
    }
    bool AddSection(SectionDescriptor&) override { return true; }
    bool AddInterface(const String&, const String&, const String&) override { return true; }
    bool AddProperty(const String&, const String&) override { return true; }
    bool AddProperty(const String&, const VARIANT&) override { return true; }
    bool GetSectionSource(const String&, String&, String&) override { return false; }
    bool FindSectionBySource(const String&, const String&, String&, String&) override {
        return false;
    }
    bool AddDependency(SectionDescriptor&, SectionDescriptor&) override { return false; }
    bool MakeResourceName(SectionDescriptor&, const String&, String& name) override {
        name = "resource";
        return true;
    }
    bool RegisterResource(SectionDescriptor&, const String&, const String&,
                          const String&) override {
        return true;
    }
    String GetManifestText() override { return String("<manifest/>"); }
    bool UnregisterResource(SectionDescriptor&, const String&) override { return true; }
};

// Lines of part numbers and quantities: compresses to roughly a third, as engineering
// data does, rather than to nothing or not at all.
std::vector<char> GeneratedChunk(size_t size) {
    std::vector<char> chunk;
    chunk.reserve(size + 64);
    uint32_t x = 2463534242u;
    while (chunk.size() < size) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        const std::string line = "PN-" + std::to_string(x % 100000) + ";qty=" +
                                 std::to_string((x >> 17) % 1000) + ";rev=" +
                                 static_cast<char>('A' + (x >> 27) % 8) + "\n";
        chunk.insert(chunk.end(), line.begin(), line.end());
    }
    chunk.resize(size);
    return chunk;
}

double PeakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

std::string PackagePath() {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir ? dir : "/tmp") + "/plintary_bench_" + std::to_string(getpid()) + ".dwf";
}

void StoreGeneratedFile(benchmark::State& state) {
    const uint64_t total = static_cast<uint64_t>(state.range(0)) << 20;
    const std::vector<char> chunk = GeneratedChunk(size_t(1) << 20);
    const std::string path = PackagePath();
    QuietSectionManager manager;
    for (auto _ : state) {
        DwfWriter writer(String(path.c_str()), manager, String(), DwfWriter::kPackageVersion);
        {
            SectionDescriptor section(&writer, "tavro", "", "", "", "sec");
            if (!writer.BeginResource(section, "sec\\generated.txt", "attachment", "text/plain")) {
                state.SkipWithError("BeginResource failed");
                break;
            }
            for (uint64_t done = 0; done < total; done += chunk.size()) {
                if (!writer.WriteBytes(chunk.data(), chunk.size())) {
                    state.SkipWithError("WriteBytes failed");
                    break;
                }
            }
            if (!writer.EndResource()) state.SkipWithError("EndResource failed");
        }
        if (!writer.Close()) state.SkipWithError("Close failed");
    }
    struct stat package {};
    if (stat(path.c_str(), &package) == 0) {
        state.counters["package_MiB"] = static_cast<double>(package.st_size) / (1 << 20);
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total));
    state.counters["peak_rss_MiB"] = PeakRssMiB();
}

}  // namespace

BENCHMARK(StoreGeneratedFile)
    ->ArgName("MiB")
    ->Arg(64)
    ->Arg(256)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
