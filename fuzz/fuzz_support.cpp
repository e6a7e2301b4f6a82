/*
 * Does the file work of the fuzz targets and decides which failures count as findings. Succeeded
 * lets ordinary failure codes through as false and passes those that point to a fault of the
 * component to Finding, which prints and aborts. A caller that gets false can therefore simply go
 * on.
 */
#include "fuzz_support.h"

#include "client/edm_json_client.h"
#include "util/dwf_result.h"
#include "util/temporary_directory.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

namespace PlintaryFuzz {

std::string ScratchPath(const std::string& tag) {
    // The name is appended with no separator, so the directory text has to end with one.
    return std::string(DWFUtil::TemporaryDirectory().NarrowView()) + "plintary_fuzz_" +
           std::to_string(getpid()) + "_" + tag;
}

bool WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    // An empty input counts as written without calling fwrite and leaves an empty file.
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    // fclose comes first in the condition, so the file is closed even after a short write, and an
    // error on flushing the last bytes counts as a failure.
    return std::fclose(file) == 0 && written;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    return WriteFile(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool FileExists(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

void Finding(const std::string& what) {
    std::fprintf(stderr, "finding: %s\n", what.c_str());
    std::abort();
}

bool Succeeded(HRESULT hr, const char* call) {
    if (SUCCEEDED(hr)) return true;
    if (hr == DWF::DwfResult::ComCode(DWF::DwfResult::Internal_Error) || hr == E_UNEXPECTED ||
        hr == E_POINTER) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
        Finding(std::string(call) + " answers " + code + ": " +
                PlintaryClient::FailureText(PlintaryClient::FailureOf(hr)));
    }
    return false;
}

std::string TreeJson(IEDMPackageData& data) {
    std::string text;
    DWFJson::JsonStringSink sink(text);
    DWFJson::JsonWriter writer(sink, DWFJson::JsonStyle::Compact);
    // The braces are written here, around the members that WritePackageDataMembers adds.
    writer.StartObject();
    PlintaryClient::WritePackageDataMembers(data, writer);
    writer.EndObject();
    writer.Finish();
    return text;
}

}  // namespace PlintaryFuzz
