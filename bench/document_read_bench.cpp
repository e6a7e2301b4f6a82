// Reads one large XML document of a package: parsed from memory (the parser alone), and
// through DwfReader::ReadDocument on the calling thread and with the read-ahead thread
// (PLINTARY_THREADS=2), each time with a callback that only counts, and inflated alone
// through an entry stream for comparison. Throughput is uncompressed document bytes per
// second; peak_rss_MiB is the process's high-water mark so far (run a benchmark alone
// with --benchmark_filter to see its own: the parse from memory holds the document).
//
// The document: PLINTARY_BENCH_PACKAGE names a package and PLINTARY_BENCH_ENTRY the entry
// (TavroEDM\EDMdata.xml when unset), for instance a package that `plintary create` made
// from the output of gen_edm.py. Without it, a package holding an EDM-like document of
// PLINTARY_BENCH_MIB MiB (400 when unset) is written first and removed at the end.
#include "package/dwf_reader.h"
#include "package/dwf_writer.h"
#include "package/section_descriptor.h"
#include "xml/xml_parser.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using DWF::DwfResult;
using DWFUtil::String;
using DWFUtil::XmlParser;

const char kGeneratedEntry[] = "TavroEDM\\EDMdata.xml";

// Items with attributes, groups of further attributes, bill of material lines, alternate
// identifiers and manufacturers, roughly as the EDM writer lays them out.
std::string GeneratedItem(uint32_t n) {
    const std::string id = std::to_string(n);
    std::string item = "<Item objectID=\"0F3A" + id +
                       "-5E2B-4C1D-9A8E-7B6C5D4E3F2A\" itemNumber=\"PN-" + id +
                       "\" revision=\"B\" description=\"Bracket &amp; bolt, zinc plated " + id +
                       "\" unitOfMeasure=\"EA\" quantity=\"" + std::to_string(n % 97) +
                       "\" weight=\"1.25\" material=\"S235\" status=\"Released\" "
                       "owner=\"engineering\" created=\"2024-05-06T07:08:10\" "
                       "modified=\"2024-05-07T09:10:11\" make=\"true\" category=\"mechanical\" "
                       "cost=\"12.50\" currency=\"EUR\" leadTime=\"14\""
                       " drawing=\"DRW-" +
                       id + "\">";
    for (int group = 0; group < 2; ++group) {
        item += "<OtherAttributes>";
        for (int a = 0; a < 4; ++a) {
            item +=
                "<Attribute name=\"attr" + std::to_string(a) + "\" value=\"value " + id + "\"/>";
        }
        item += "</OtherAttributes>";
    }
    item += "<BillOfMaterial>";
    for (int line = 0; line < 3; ++line) {
        item += "<BOMItem itemNumber=\"PN-" + std::to_string(n + line + 1) +
                "\" quantity=\"2\" findNumber=\"" + std::to_string(line + 1) +
                "0\" referenceDesignator=\"R" + std::to_string(line) + "\"/>";
    }
    item += "</BillOfMaterial><AlternateIdentifiers>";
    for (int alternate = 0; alternate < 2; ++alternate) {
        item += "<AlternateIdentifier type=\"customer\" value=\"C-" + id + "-" +
                std::to_string(alternate) + "\"/>";
    }
    item += "</AlternateIdentifiers><ApprovedManufacturers>";
    for (int maker = 0; maker < 2; ++maker) {
        item += "<Manufacturer name=\"Maker " + std::to_string(maker) + "\" partNumber=\"M-" + id +
                "\" preferred=\"" + (maker == 0 ? "true" : "false") + "\"/>";
    }
    item += "</ApprovedManufacturers></Item>";
    return item;
}

struct Document {
    std::string package;
    std::string entry;
    bool generated = false;

    ~Document() {
        if (generated) std::remove(package.c_str());
    }
};

const Document& TheDocument() {
    static const Document document = [] {
        Document made;
        if (const char* package = std::getenv("PLINTARY_BENCH_PACKAGE")) {
            made.package = package;
            const char* entry = std::getenv("PLINTARY_BENCH_ENTRY");
            made.entry = entry != nullptr ? entry : kGeneratedEntry;
            return made;
        }
        const char* mib = std::getenv("PLINTARY_BENCH_MIB");
        const uint64_t size = (mib != nullptr ? std::strtoull(mib, nullptr, 10) : 400) << 20;
        const char* dir = std::getenv("TMPDIR");
        made.package = std::string(dir ? dir : "/tmp") + "/plintary_document_bench_" +
                       std::to_string(getpid()) + ".dwf";
        made.entry = kGeneratedEntry;
        made.generated = true;
        Bench::QuietSectionManager manager;
        DWFWriter::DwfWriter writer(String(made.package.c_str()), manager, String(),
                                    DWFWriter::DwfWriter::kPackageVersion);
        {
            DWFWriter::SectionDescriptor section(&writer, "tavro", "", "", "", "TavroEDM");
            writer.BeginResource(section, kGeneratedEntry, "EDM data", "text/xml");
            const std::string head = "<PackageData documentID=\"bench\"><Items>";
            writer.WriteBytes(head.data(), head.size());
            uint64_t written = head.size();
            std::string batch;
            for (uint32_t n = 0; written < size; ++n) {
                batch += GeneratedItem(n);
                if (batch.size() > (1 << 20)) {
                    writer.WriteBytes(batch.data(), batch.size());
                    written += batch.size();
                    batch.clear();
                }
            }
            batch += "</Items></PackageData>";
            writer.WriteBytes(batch.data(), batch.size());
            writer.EndResource();
        }
        writer.Close();
        return made;
    }();
    return document;
}

// The document's bytes, inflated once.
const std::string& DocumentBytes() {
    static const std::string bytes = [] {
        DWFReader::DwfReader reader(String::FromUtf8(TheDocument().package), String());
        IStream* stream = reader.OpenEntryStream(String::FromUtf8(TheDocument().entry));
        std::string all;
        std::vector<char> buffer(1 << 20);
        ULONG count = 0;
        while (SUCCEEDED(stream->Read(buffer.data(), ULONG(buffer.size()), &count)) && count != 0) {
            all.append(buffer.data(), count);
        }
        stream->Release();
        return all;
    }();
    return bytes;
}

// Counts elements and attributes, and keeps the text of elements as asked.
class Counter : public DWFUtil::IXmlParserCallback {
public:
    explicit Counter(XmlParser::TextKept keep) : keep_(keep) {}
    bool StartElement(XmlParser::Node& node) override {
        node.keepText = keep_;
        ++elements;
        attributes += node.attributeCount;
        return true;
    }
    bool EndElement(XmlParser::Node& node) override {
        text += node.text.size();
        return true;
    }

    uint64_t elements = 0;
    uint64_t attributes = 0;
    uint64_t text = 0;

private:
    XmlParser::TextKept keep_;
};

// The entry's uncompressed size, as the directory gives it.
uint64_t DocumentSize() {
    static const uint64_t size = [] {
        DWFReader::DwfReader reader(String::FromUtf8(TheDocument().package), String());
        DWFReader::EntryInfo info;
        return reader.GetFileInfo(String::FromUtf8(TheDocument().entry), info) == DwfResult::Success
                   ? info.uncompressedSize
                   : 0;
    }();
    return size;
}

void Report(benchmark::State& state, const Counter& counter) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * DocumentSize()));
    state.counters["document_MB"] = static_cast<double>(DocumentSize()) / 1e6;
    state.counters["elements"] = static_cast<double>(counter.elements);
    state.counters["peak_rss_MiB"] = Bench::PeakRssMiB();
}

// The parser alone, fed the document from memory in 1 MiB pieces.
void ParseFromMemory(benchmark::State& state) {
    const std::string& bytes = DocumentBytes();
    const auto keep = static_cast<XmlParser::TextKept>(state.range(0));
    Counter counter(keep);
    for (auto _ : state) {
        counter = Counter(keep);
        XmlParser parser(&counter);
        const size_t piece = size_t(1) << 20;
        DwfResult::Enum result = DwfResult::Success;
        for (size_t at = 0; at < bytes.size() && result == DwfResult::Success; at += piece) {
            result = parser.Feed(bytes.data() + at, std::min(piece, bytes.size() - at));
        }
        if (result == DwfResult::Success) result = parser.Finish();
        if (result != DwfResult::Success) {
            state.SkipWithError("the document does not parse");
            break;
        }
    }
    Report(state, counter);
}

// The entry inflated and parsed by ReadDocument; range(0) is PLINTARY_THREADS.
void ReadDocument(benchmark::State& state) {
    setenv("PLINTARY_THREADS", std::to_string(state.range(0)).c_str(), 1);
    Counter counter(XmlParser::TextKept::None);
    for (auto _ : state) {
        counter = Counter(XmlParser::TextKept::None);
        DWFReader::DwfReader reader(String::FromUtf8(TheDocument().package), String());
        if (reader.ReadDocument(String::FromUtf8(TheDocument().entry), counter) !=
            DwfResult::Success) {
            state.SkipWithError("the document does not read");
            break;
        }
    }
    unsetenv("PLINTARY_THREADS");
    Report(state, counter);
}

// Inflating alone, through an entry stream in 1 MiB reads.
void InflateOnly(benchmark::State& state) {
    std::vector<char> buffer(1 << 20);
    Counter none(XmlParser::TextKept::None);
    for (auto _ : state) {
        DWFReader::DwfReader reader(String::FromUtf8(TheDocument().package), String());
        IStream* stream = reader.OpenEntryStream(String::FromUtf8(TheDocument().entry));
        ULONG count = 0;
        while (SUCCEEDED(stream->Read(buffer.data(), ULONG(buffer.size()), &count)) && count != 0) {
        }
        stream->Release();
    }
    Report(state, none);
}

}  // namespace

BENCHMARK(ParseFromMemory)
    ->ArgName("keepText")
    ->Arg(static_cast<int>(XmlParser::TextKept::None))
    ->Arg(static_cast<int>(XmlParser::TextKept::All))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(ReadDocument)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(InflateOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
