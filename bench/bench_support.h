// What the benchmarks share: the process's memory high-water mark, generated file
// content, and a section manager that records nothing.
#pragma once

#include "package/section_descriptor.h"
#include "package/section_manager.h"

#include <sys/resource.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Bench {

// The peak resident set size of the process so far.
inline double PeakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Lines of part numbers and quantities: compresses to roughly a third, as engineering
// data does, rather than to nothing or not at all.
inline std::vector<char> GeneratedChunk(size_t size) {
    std::vector<char> chunk;
    chunk.reserve(size + 64);
    uint32_t x = 2463534242u;
    while (chunk.size() < size) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        const std::string line = "PN-" + std::to_string(x % 100000) +
                                 ";qty=" + std::to_string((x >> 17) % 1000) +
                                 ";rev=" + static_cast<char>('A' + (x >> 27) % 8) + "\n";
        chunk.insert(chunk.end(), line.begin(), line.end());
    }
    chunk.resize(size);
    return chunk;
}

class QuietSectionManager final : public DWFWriter::SectionManager {
public:
    using String = DWFUtil::String;
    using SectionDescriptor = DWFWriter::SectionDescriptor;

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

}  // namespace Bench
