/*
 * Runs the package tools: each reads its input under Inspecting, which translates failures, then
 * writes text or JSON to the caller's sink and checks the sink's error. Validation, diff and table
 * runs load their input before they write, while View and Info read and write in one call.
 * ReadTree parses the package, optionally extracts stored files through an ExtractionFolder and a
 * CountingStream, writes the document, and only then keeps the files. A failure before that point
 * unwinds through the folder's destructor.
 */
#include "client/inspect_runs.h"

#include "automation/data_objects.h"
#include "automation/engine_run.h"
#include "client/com_failure.h"
#include "inspect/diff_report.h"
#include "inspect/findings.h"
#include "inspect/package_summary.h"
#include "inspect/stored_files.h"
#include "inspect/tree_source.h"
#include "inspect/validation.h"
#include "structure/flat_diff.h"
#include "structure/product_structure.h"
#include "json/json_object_array.h"
#include "package/dwf_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

namespace PlintaryClient {

namespace {

// Sink calls answer 0 or an errno; this turns the errno into an exception that names the output.
void Check(const DocumentOutput& out, int error) {
    if (error != 0) throw OutputError(out.name, error);
}

// The count returned covers errors only, so findings of a lesser severity can be written while the
// answer is 0.
size_t WriteFindings(const DWFInspect::Findings& findings, bool json, const DocumentOutput& out) {
    if (json) {
        DWFJson::JsonWriter writer(out.sink, out.style);
        DWFInspect::WriteFindingsJson(findings, writer);
        FinishDocument(writer, out);
    } else {
        const std::string text = DWFInspect::FindingsText(findings);
        Check(out, out.sink.Write(text.data(), text.size()));
        Check(out, out.sink.Flush());
    }
    return findings.ErrorCount();
}

// One row of the "extracted" array; WriteObjectArray reads both members through the member
// pointers that ReadTree passes.
struct ExtractedFile {
    std::string entry;
    std::string path;
};

using ExtractionBytes = std::function<void(uint64_t done, uint64_t total)>;

// An entry whose information cannot be read throws here, and ExtractStoredFiles calls this for all
// entries before it creates the first file.
uint64_t EntrySize(DWFReader::DwfReader& reader, const std::string& entry) {
    DWFReader::EntryInfo info;
    const DWF::DwfResult::Enum found = reader.GetFileInfo(DWFUtil::String::FromUtf8(entry), info);
    if (found != DWF::DwfResult::Success) throw DWF::DwfError(found, entry);
    return info.uncompressedSize;
}

// Streams one stored file from the package the run opened into a new file of the folder;
// before tells the bytes extracted before it. The path is empty for a file skipped.
ExtractedFile Extract(DWFReader::DwfReader& reader, ExtractionFolder& folder,
                      const DWFInspect::StoredFile& file, const ExtractionBytes& bytes,
                      uint64_t before, uint64_t total) {
    std::string path;
    const int fd = folder.Create(DWFInspect::ExtractedName(file), path);
    if (fd < 0) return {file.entry, std::string()};
    // Declared before the stream, so it is destroyed after it: fclose can still flush into the
    // descriptor before it is closed.
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    // The stream counts only its own file, so the bytes of earlier files are added. With 300
    // before and 50 written, the caller is told 350.
    CountingStream stream(fd, [&](uint64_t written) {
        if (bytes) bytes(before + written, total);
    });
    try {
        reader.CopyEntry(DWFUtil::String::FromUtf8(file.entry), stream.Stream(), path);
    } catch (...) {
        // The reader fails when the destination does: the destination's reason it is.
        stream.RethrowStop();
        // Asked after RethrowStop because an exception from the progress callback also leaves an
        // error code, ECANCELED, which would otherwise be reported as a failed write.
        if (stream.Error() != 0) throw OutputError(path, stream.Error());
        throw;
    }
    // The last bytes may still sit in the stdio buffer. They are flushed here, where a failure can
    // be thrown, because the stream's destructor ignores what fclose answers.
    if (std::fflush(stream.Stream()) != 0) {
        stream.RethrowStop();
        throw OutputError(path, stream.Error() != 0 ? stream.Error() : errno);
    }
    return {file.entry, path};
}

// The client files the EDM section's descriptor lists, extracted in its order.
std::vector<ExtractedFile> ExtractStoredFiles(DWFReader::DwfReader& reader,
                                              ExtractionFolder& folder,
                                              const ExtractionBytes& bytes) {
    using DWFInspect::kEdmDescriptorEntry;
    const std::vector<DWFInspect::StoredFile> files = DWFInspect::StoredFiles(
        DWFInspect::XmlTree(reader, kEdmDescriptorEntry, DWFInspect::kStoredFilesShape));
    // Sizes are gathered in a pass of their own, since the first progress call already needs the
    // total. Files of 100 and 50 bytes report 0 of 150, then up to 100, then up to 150.
    std::vector<uint64_t> sizes;
    uint64_t total = 0;
    for (const DWFInspect::StoredFile& file : files) {
        sizes.push_back(EntrySize(reader, file.entry));
        total += sizes.back();
    }
    if (bytes) bytes(0, total);
    std::vector<ExtractedFile> extracted;
    uint64_t done = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        ExtractedFile made = Extract(reader, folder, files[i], bytes, done, total);
        // An empty path marks a skipped file, which is not listed. Its size is still added to done
        // below, so the files after it report the right position.
        if (!made.path.empty()) extracted.push_back(std::move(made));
        done += sizes[i];
    }
    return extracted;
}

}  // namespace

// Only these two kinds of failure are translated; any other exception, such as OutputError, passes
// through as it is.
void Inspecting(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const DWF::DwfError& failure) {
        throw ResultFailure(failure);
    } catch (const DWFInspect::DataFault& fault) {
        throw DataFault(fault.what());
    }
}

// Finish comes first, so that what it still writes is covered by the flush.
void FinishDocument(DWFJson::JsonWriter& writer, const DocumentOutput& out) {
    Check(out, writer.Finish());
    Check(out, out.sink.Flush());
}

size_t ValidatePackage(const std::string& path, bool json, const DocumentOutput& out) {
    DWFInspect::Findings findings;
    // All findings are collected before the first is written, so a package that cannot be read
    // leaves the output untouched.
    Inspecting([&] { DWFInspect::ValidatePackage(path, findings); });
    return WriteFindings(findings, json, out);
}

size_t ValidateData(DWFJson::JsonSource& source, const std::string& name,
                    const std::string& baseDirectory, bool json, const DocumentOutput& out) {
    DWFInspect::Findings findings;
    Inspecting([&] { DWFInspect::ValidateData(source, name, baseDirectory, findings); });
    return WriteFindings(findings, json, out);
}

namespace {

// Compares the product structures built from the two roots instead of the trees themselves. The
// change sink writes each difference as DiffTotals meets it, so only the yes or no answer is left
// to return.
bool DiffTotals(const DWFInspect::TreeSource& before, const DWFInspect::TreeSource& after,
                bool json, const DocumentOutput& out) {
    const DWFStructure::ProductStructure beforeStructure(before.Root());
    const DWFStructure::ProductStructure afterStructure(after.Root());
    bool differ = false;
    if (json) {
        DWFJson::JsonWriter writer(out.sink, out.style);
        writer.StartArray();
        DWFStructure::TotalChangeJson changes(writer);
        differ = DWFStructure::DiffTotals(beforeStructure, afterStructure, changes);
        writer.EndArray();
        FinishDocument(writer, out);
    } else {
        DWFStructure::TotalChangeText changes(out.sink);
        differ = DWFStructure::DiffTotals(beforeStructure, afterStructure, changes);
        // The text sink takes changes without answering for them, so its stored error is asked for
        // once at the end.
        Check(out, changes.Error());
        Check(out, out.sink.Flush());
    }
    return differ;
}

}  // namespace

bool Diff(const std::string& before, const std::string& after, bool json, bool flat,
          const DocumentOutput& out) {
    // Both trees are loaded before anything is written, and held by pointer so that they can be
    // built inside the lambda and outlive it.
    std::unique_ptr<DWFInspect::TreeSource> a;
    std::unique_ptr<DWFInspect::TreeSource> b;
    Inspecting([&] {
        a = std::make_unique<DWFInspect::TreeSource>(before);
        b = std::make_unique<DWFInspect::TreeSource>(after);
    });
    if (flat) return DiffTotals(*a, *b, json, out);
    bool differ = false;
    if (json) {
        DWFJson::JsonWriter writer(out.sink, out.style);
        // The array is opened before any change is known, so two equal revisions still give a
        // valid, empty array.
        writer.StartArray();
        DWFInspect::DiffJsonSink changes(writer);
        differ = DWFInspect::DiffTrees(*a, *b, changes);
        writer.EndArray();
        FinishDocument(writer, out);
    } else {
        DWFInspect::DiffTextSink changes(out.sink);
        differ = DWFInspect::DiffTrees(*a, *b, changes);
        Check(out, changes.Error());
        Check(out, out.sink.Flush());
    }
    return differ;
}

void Table(const std::string& path, DWFInspect::TableOf of, DWFInspect::TableFormat format,
           const DWFInspect::TableOptions& options, const DocumentOutput& out) {
    DWFInspect::CheckTableOptions(of, options);
    std::unique_ptr<DWFInspect::TreeSource> tree;
    Inspecting([&] { tree = std::make_unique<DWFInspect::TreeSource>(path); });
    Check(out, DWFInspect::WriteTable(tree->Root(), of, format, options, out.sink));
    Check(out, out.sink.Flush());
}

void View(const std::string& package, const std::string& older, const DWFView::PageOptions& options,
          const DocumentOutput& out) {
    // WritePage reports a failed sink by its answer, not by throwing. The code is carried out of
    // the lambda and checked afterwards.
    int error = 0;
    Inspecting([&] { error = DWFView::WritePage(package, older, options, out.sink); });
    Check(out, error);
    Check(out, out.sink.Flush());
}

void Info(const std::string& path, const DocumentOutput& out) {
    DWFJson::JsonWriter writer(out.sink, out.style);
    Inspecting([&] { DWFInspect::WritePackageSummary(path, writer); });
    FinishDocument(writer, out);
}

void ReadTree(const std::string& package, bool omitInitial, const DocumentOutput& out,
              const Extraction* extraction) {
    // Declared first so that it outlives the parsing step: its reader serves the extraction below.
    DWFAutomation::EngineRun run;
    const ComRef<IEDMPackageData> data = EngineStep([&] {
        const auto tree = DWFAutomation::OpenParsing(run, DWFUtil::String::FromUtf8(package));
        auto made = DWFAutomation::NewObject<DWFAutomation::CEDMPackageData>(tree);
        if (!made) throw FailureOf(E_OUTOFMEMORY);
        return ComRef<IEDMPackageData>(std::move(made));
    });
    std::unique_ptr<ExtractionFolder> folder;
    std::vector<ExtractedFile> extracted;
    if (extraction != nullptr) {
        // The folder is opened only after the tree has parsed, so a package that fails to parse
        // creates no folder and no files.
        folder = std::make_unique<ExtractionFolder>(extraction->folder, extraction->existing);
        extracted = ExtractStoredFiles(*run.reader, *folder, extraction->bytes);
    }
    DWFJson::JsonWriter writer(out.sink, out.style);
    DWFJson::EDMJsonWriteOptions options;
    options.omitInitial = omitInitial;
    // The object is opened here and the data's members are written into it, which lets "extracted"
    // follow them in the same object.
    writer.StartObject();
    WritePackageDataMembers(*data, writer, options);
    if (extraction != nullptr) {
        writer.Key("extracted");
        DWFJson::WriteObjectArray(
            writer, extracted, {{"entry", &ExtractedFile::entry}, {"path", &ExtractedFile::path}});
    }
    writer.EndObject();
    FinishDocument(writer, out);
    // Last on purpose: an exception from any step above destroys the folder unkept, and the files
    // it noted are removed.
    if (folder) folder->Keep();
}

}  // namespace PlintaryClient
