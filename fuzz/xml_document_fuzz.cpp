// The bytes as an XML document: built into an EDM tree and written back out, and read
// The bytes as an XML document: built into an EDM tree and written back out, and read
// as manifest.xml, each time from a stream that hands the bytes out in pieces of random
// sizes; and parsed in one piece and in random pieces, which must give the same events and
// result (for inputs of odd length, under limits small enough to be reached; which limit a
// refused tag passed first may depend on where its pieces end; for inputs whose length is
// a multiple of three, with the callback stopping the parse at an event the first byte
// picks).
// The piece sizes come from a hash of the input, so that a finding reproduces.
#include "edm/edm_document.h"
#include "manifest/manifest_builders.h"
#include "util/dwf_result.h"
#include "util/stream_base.h"
#include "xml/xml_builder.h"
#include "xml/xml_parser.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using DWFUtil::String;
using DWFUtil::XmlParser;

// Piece sizes: mostly a few bytes, so that constructs are cut everywhere, now and then
// a long piece.
class Pieces {
public:
    Pieces(const uint8_t* data, size_t size) {
        state_ = 14695981039346656037ull;
        for (size_t i = 0; i < size; ++i) state_ = (state_ ^ data[i]) * 1099511628211ull;
        state_ |= 1;
    }

    size_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return (state_ >> 60) == 0 ? 1 + (state_ >> 8) % 4096 : 1 + (state_ >> 8) % 16;
    }

private:
    uint64_t state_;
};

// The input, read once from the start in pieces; it cannot seek.
class MemoryStream : public DWFUtil::StreamBase {
public:
    MemoryStream(const uint8_t* data, size_t size)
        : data_(data), size_(size), pieces_(data, size) {}

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) override {
        const size_t take = std::min({size_t(count), size_ - position_, pieces_.Next()});
        if (take > 0) std::memcpy(buffer, data_ + position_, take);
        position_ += take;
        if (read != nullptr) *read = static_cast<ULONG>(take);
        return S_OK;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
    Pieces pieces_;
};

// Every event with what the parser tells about it; elements whose name begins with n
// keep only non-blank text, with s none. With stopAt, the callback answers false at that
// event (counted from 1).
class Recorder : public DWFUtil::IXmlParserCallback {
public:
    explicit Recorder(size_t stopAt) : stopAt_(stopAt) {}

    bool StartElement(XmlParser::Node& node) override {
        events += "<" + std::string(node.name) + "@" + std::to_string(node.start) + "^" +
                  (node.parent != nullptr ? std::string(node.parent->name) : "");
        for (uint32_t i = 0; i < node.attributeCount; ++i) {
            events += " " + std::string(node.attributes[i].name) + "=" +
                      std::string(node.attributes[i].value);
            if (node.attributes[i].endsAtZero) events += "\\0";
        }
        if (!node.name.empty() && node.name[0] == 'n')
            node.keepText = XmlParser::TextKept::NonBlank;
        if (!node.name.empty() && node.name[0] == 's') node.keepText = XmlParser::TextKept::None;
        events += "\n";
        return GoesOn();
    }
    bool StartPrefixMapping(const String& namespaceName, const String& prefix,
                            const String& schemaLocation) override {
        events += "+" + std::string(namespaceName.NarrowView()) + " " +
                  std::string(prefix.NarrowView()) + " " +
                  std::string(schemaLocation.NarrowView()) + "\n";
        return GoesOn();
    }
    bool EndElement(XmlParser::Node& node) override {
        events += "</" + std::string(node.name) + " " + std::string(node.text) + "\n";
        return GoesOn();
    }
    bool EndPrefixMapping(const String& namespaceName) override {
        events += "-" + std::string(namespaceName.NarrowView()) + "\n";
        return GoesOn();
    }

    std::string events;

private:
    bool GoesOn() { return ++seen_ != stopAt_; }

    size_t stopAt_;
    size_t seen_ = 0;
};

void Limit(XmlParser& parser, size_t size) {
    if (size % 2 == 0) return;
    parser.SetDepthLimit(16);
    parser.SetValueLimit(24);
    parser.SetTextLimit(40);
}

void CompareChunkings(const uint8_t* data, size_t size) {
    const size_t stopAt = size % 3 == 0 && size > 0 ? 1 + data[0] % 32 : 0;
    Recorder whole(stopAt);
    XmlParser once(&whole);
    Limit(once, size);
    DWF::DwfResult::Enum onceResult = once.Feed(data, size);
    if (onceResult == DWF::DwfResult::Success) onceResult = once.Finish();

    Recorder pieces(stopAt);
    XmlParser chunked(&pieces);
    Limit(chunked, size);
    Pieces sizes(data, size);
    DWF::DwfResult::Enum chunkedResult = DWF::DwfResult::Success;
    for (size_t at = 0; at < size && chunkedResult == DWF::DwfResult::Success;) {
        const size_t take = std::min(size - at, sizes.Next());
        chunkedResult = chunked.Feed(data + at, take);
        at += take;
    }
    if (chunkedResult == DWF::DwfResult::Success) chunkedResult = chunked.Finish();

    if (onceResult != chunkedResult || whole.events != pieces.events) {
        std::fprintf(stderr, "chunked parse differs: %d against %d\n--- whole\n%s--- pieces\n%s",
                     int(onceResult), int(chunkedResult), whole.events.c_str(),
                     pieces.events.c_str());
        std::abort();
    }
}

void BuildPackageData(const uint8_t* data, size_t size) {
    IStream* stream = new MemoryStream(data, size);
    try {
        DWFEDM::EDMDocumentReader reader;
        DWFUtil::XmlParser parser(&reader);
        parser.Parse(stream);
        const DWFUtil::ObjectRef<DWFEDM::EDMPackageData> tree = reader.Result();
        if (tree) DWFEDM::ElementText(*tree);
    } catch (const DWF::DwfError&) {}
    stream->Release();
}

void BuildManifest(const uint8_t* data, size_t size) {
    IStream* stream = new MemoryStream(data, size);
    try {
        DWFUtil::ObjectRef<DWFManifest::Manifest> manifest;
        if (DWFManifestBuilders::ReadManifest(stream, manifest) == DWF::DwfResult::Success &&
            manifest)
            manifest->ToXmlString();
    } catch (const DWF::DwfError&) {}
    stream->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CompareChunkings(data, size);
    BuildPackageData(data, size);
    BuildManifest(data, size);
    return 0;
}
