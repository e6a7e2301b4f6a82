// Stores one generated file of 64 MiB, 256 MiB or 1 GiB in a package through DwfWriter, in
// 1 MiB writes. Throughput is bytes given to the entry per second; peak_rss_MiB is the
// process's high-water mark so far, which should stay flat as the stored file grows,
// since entries are streamed.
#include "package/dwf_writer.h"
#include "package/section_descriptor.h"
#include "package/section_manager.h"

#include "bench_support.h"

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

std::string PackagePath() {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir ? dir : "/tmp") + "/plintary_bench_" + std::to_string(getpid()) + ".dwf";
}

void StoreGeneratedFile(benchmark::State& state) {
    const uint64_t total = static_cast<uint64_t>(state.range(0)) << 20;
    const std::vector<char> chunk = Bench::GeneratedChunk(size_t(1) << 20);
    const std::string path = PackagePath();
    Bench::QuietSectionManager manager;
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
    state.counters["peak_rss_MiB"] = Bench::PeakRssMiB();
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
