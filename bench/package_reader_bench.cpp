// Reads one generated file of 64 MiB or 1 GiB back out of a package: extracted to a
// temporary file (ExtractEntry) and read through an entry stream in 64 KiB reads. The
// package is written first with DwfWriter. Throughput is uncompressed bytes per second;
// peak_rss_MiB is the process's high-water mark so far, which should stay flat from the
// small file to the large one, since entries are read in fixed-size buffers.
#include "package/dwf_reader.h"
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
#include <map>
#include <string>
#include <vector>

namespace {

using DWFUtil::String;
using DWFWriter::DwfWriter;
using DWFWriter::SectionDescriptor;

const char kEntryName[] = "sec\\generated.txt";

// The packages, one per size, written once and removed when the program ends.
class Packages {
public:
    ~Packages() {
        for (const auto& [size, path] : paths_) std::remove(path.c_str());
    }

    const std::string& For(uint64_t mebibytes) {
        std::string& path = paths_[mebibytes];
        if (path.empty()) path = Write(mebibytes);
        return path;
    }

private:
    static std::string Write(uint64_t mebibytes) {
        const char* dir = std::getenv("TMPDIR");
        const std::string path = std::string(dir ? dir : "/tmp") + "/plintary_reader_bench_" +
                                 std::to_string(getpid()) + "_" + std::to_string(mebibytes) +
                                 ".dwf";
        const std::vector<char> chunk = Bench::GeneratedChunk(size_t(1) << 20);
        Bench::QuietSectionManager manager;
        DwfWriter writer(String(path.c_str()), manager, String(), DwfWriter::kPackageVersion);
        {
            SectionDescriptor section(&writer, "tavro", "", "", "", "sec");
            writer.BeginResource(section, kEntryName, "attachment", "text/plain");
            for (uint64_t i = 0; i < mebibytes; ++i) writer.WriteBytes(chunk.data(), chunk.size());
            writer.EndResource();
        }
        writer.Close();
        return path;
    }

    std::map<uint64_t, std::string> paths_;
};

Packages& ThePackages() {
    static Packages packages;
    return packages;
}

void Report(benchmark::State& state, uint64_t total) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total));
    state.counters["peak_rss_MiB"] = Bench::PeakRssMiB();
}

void ExtractEntry(benchmark::State& state) {
    const uint64_t total = static_cast<uint64_t>(state.range(0)) << 20;
    const std::string& package = ThePackages().For(static_cast<uint64_t>(state.range(0)));
    for (auto _ : state) {
        DWFReader::DwfReader reader(String(package.c_str()), String());
        const String path = reader.ExtractEntry(kEntryName);
        struct stat extracted {};
        if (stat(path.Narrow(), &extracted) != 0 || uint64_t(extracted.st_size) != total) {
            state.SkipWithError("the extracted file is not the entry");
            break;
        }
    }
    Report(state, total);
}

void StreamEntry(benchmark::State& state) {
    const uint64_t total = static_cast<uint64_t>(state.range(0)) << 20;
    const std::string& package = ThePackages().For(static_cast<uint64_t>(state.range(0)));
    std::vector<char> buffer(65536);
    for (auto _ : state) {
        DWFReader::DwfReader reader(String(package.c_str()), String());
        IStream* stream = reader.OpenEntryStream(kEntryName);
        uint64_t read = 0;
        ULONG count = 0;
        while (SUCCEEDED(stream->Read(buffer.data(), ULONG(buffer.size()), &count)) && count != 0) {
            read += count;
        }
        stream->Release();
        if (read != total) {
            state.SkipWithError("the stream did not give the whole entry");
            break;
        }
    }
    Report(state, total);
}

}  // namespace

BENCHMARK(ExtractEntry)
    ->ArgName("MiB")
    ->Arg(64)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(StreamEntry)
    ->ArgName("MiB")
    ->Arg(64)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
