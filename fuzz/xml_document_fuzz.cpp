// The bytes as an XML document: built into an EDM tree and written back out, and read
// as manifest.xml.
#include "edm/edm_document.h"
#include "manifest/manifest_builders.h"
#include "util/dwf_result.h"
#include "util/stream_base.h"
#include "xml/xml_parser.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// The input, read once from the start; it cannot seek.
class MemoryStream : public DWFUtil::StreamBase {
public:
    MemoryStream(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) override {
        const size_t take = std::min(size_t(count), size_ - position_);
        if (take > 0) std::memcpy(buffer, data_ + position_, take);
        position_ += take;
        if (read != nullptr) *read = static_cast<ULONG>(take);
        return S_OK;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

void BuildPackageData(const uint8_t* data, size_t size) {
    IStream* stream = new MemoryStream(data, size);
    try {
        DWFEDM::EDMDocumentReader reader;
        DWFUtil::XmlParser parser(&reader);
        parser.Parse(stream);
        const DWFUtil::ObjectRef<DWFEDM::EDMPackageData> tree = reader.Result();
        if (tree) DWFEDM::ElementText(*tree);
    } catch (DWF::DwfResult::Enum) {
    }
    stream->Release();
}

void BuildManifest(const uint8_t* data, size_t size) {
    IStream* stream = new MemoryStream(data, size);
    try {
        DWFUtil::ObjectRef<DWFManifest::Manifest> manifest;
        if (DWFManifestBuilders::ReadManifest(stream, manifest) == DWF::DwfResult::Success && manifest)
            manifest->ToXmlString();
    } catch (DWF::DwfResult::Enum) {
    }
    stream->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BuildPackageData(data, size);
    BuildManifest(data, size);
    return 0;
}
