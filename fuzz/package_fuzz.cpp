// The bytes as a package file: opened, its manifest and EDM document read, and every
// entry extracted.
#include "edm/gorvex_reader.h"
#include "util/dwf_result.h"
#include "util/string.h"
#include "util/temporary_directory.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

namespace {

// One file per process, rewritten for each input.
const std::string& PackagePath() {
    // The process id keeps parallel fuzzing jobs from writing to the same file.
    static const std::string path = std::string(DWFUtil::TemporaryDirectory().NarrowView()) +
                                    "plintary_package_fuzz_" + std::to_string(getpid()) + ".dwf";
    return path;
}

bool WritePackage(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    // The size test comes first, so an empty input makes an empty package file and not a failed
    // write.
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

// The outer try takes a package that cannot be opened at all. The inner ones let each step fail
// alone, so a broken manifest does not keep the EDM document or the entries from being read.
void ReadPackage(const std::string& path) {
    try {
        DWFEDM::GorvexReader reader(DWFUtil::String::FromUtf8(path), DWFUtil::String());
        try {
            reader.GetManifest();
        } catch (const DWF::DwfError&) {}
        try {
            reader.ReadPackageData(u"TavroEDM\\EDMdata.xml");
        } catch (const DWF::DwfError&) {}
        for (size_t i = 0; i < reader.EntryCount(); ++i) {
            const DWFUtil::String name = reader.EntryAt(i).name;
            // Caught per entry, so that one damaged entry does not end the loop.
            try {
                reader.ExtractEntry(name);
            } catch (const DWF::DwfError&) {}
        }
    } catch (const DWF::DwfError&) {}
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = PackagePath();
    // An input that could not be written in full is skipped, but its file is still removed below.
    if (WritePackage(path, data, size)) ReadPackage(path);
    std::remove(path.c_str());
    return 0;
}
