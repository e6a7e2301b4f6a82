// The flat C entry (plintary/api.h): creation and parsing runs of the engine, each with
// its own state (capi/runs.h), filled and written through the automation data objects and
// the component's JSON service; the
// package tools (validate, diff, table, info, extract) from the code the command line runs
// (client/inspect_runs.h). Each run has its options' settings on its thread: its temporary
// folder, its threads and the observer that tells the caller's progress callback.
#include "capi/failure.h"
#include "capi/options.h"
#include "capi/run_progress.h"
#include "capi/runs.h"
#include "capi/streams.h"
#include "client/inspect_runs.h"
#include "client/output_file.h"
#include "client/package_batch.h"
#include "client/package_update.h"
#include "client/temporary_paths.h"
#include "inspect/table_export.h"
#include "inspect/table_import.h"
#include "inspect/tree_source.h"
#include "json/json_writer.h"
#include "package/dwf_reader.h"
#include "util/run_settings.h"
#include "util/settings.h"
#include "view/page_writer.h"

#pragma GCC visibility push(default)
#include <plintary/api.h>
#pragma GCC visibility pop

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

using namespace PlintaryCEntry;

// What the last call through Entry left on this thread: S_OK and empty texts after a success. The
// strings also back the pointers that the plintary_last_error functions return.
struct LastError {
    HRESULT code = S_OK;
    std::string message;
    std::string detail;
};

thread_local LastError lastError;

// The code is stored before the texts, so it survives should copying a text throw. A failing code
// that comes without a description gets a fixed message, so callers don't read an empty one.
void Remember(const Failure& failure) {
    lastError.code = failure.Code();
    const bool described = !failure.Description().empty() || SUCCEEDED(failure.Code());
    lastError.message = described ? failure.Description() : "no error information";
    lastError.detail = failure.Detail();
}

// Keeps the failure being handled as the thread's last error; answers its code.
HRESULT RememberCurrentFailure() noexcept {
    // Kept should even the failure not be told for want of memory.
    lastError.code = DWF::DwfResult::ComCode(DWF::DwfResult::Out_Of_Memory_Error);
    try {
        Remember(PlintaryClient::CurrentFailure());
    } catch (...) {
        // Clearing needs no memory, so this cannot fail in turn. It keeps the texts of an earlier
        // failure, or half of this one's, from standing beside the new code.
        lastError.message.clear();
        lastError.detail.clear();
    }
    return lastError.code;
}

// The threads a call deflates and reads on when PLINTARY_THREADS is unset: every core the
// process may run on, as the command line does.
unsigned DefaultThreads() { return DWFUtil::HostThreads(); }

// Runs one call of the entry: its failures, whatever form they take inside, become its
// result code and the thread's last error in this one place; nothing is thrown across the
// boundary.
template <class Body>
HRESULT Entry(Body&& body) {
    const DWFUtil::ThreadsDefault threads(DefaultThreads());
    try {
        body();
        // A success wipes the thread's earlier failure, so the last error tells of the latest call
        // made through Entry. The functions that bypass Entry, such as plintary_free, leave it
        // alone.
        lastError = LastError();
        return S_OK;
    } catch (...) {
        return RememberCurrentFailure();
    }
}

// Throws, so it belongs inside an Entry body, where the failure becomes E_POINTER and a message
// such as "package is null".
void Require(const void* argument, const char* name) {
    if (argument == nullptr) throw Failure{E_POINTER, std::string(name) + " is null"};
}

// Frees with std::free because the memory comes from malloc and, once handed out, goes back
// through plintary_free. Until then the unique_ptr releases it if the call fails.
struct CHeap {
    void operator()(char* memory) const { std::free(memory); }
};
using CText = std::unique_ptr<char, CHeap>;

// The document in memory of the C heap, with a terminating zero.
CText CopyOut(const std::string& document) {
    // A document of 5 bytes takes 6 here: c_str() supplies the closing zero, which the copy below
    // takes along. The length told to the caller is still 5.
    CText copy(static_cast<char*>(std::malloc(document.size() + 1)));
    if (!copy) throw std::bad_alloc();
    std::memcpy(copy.get(), document.c_str(), document.size() + 1);
    return copy;
}

// Hands the copy out, which cannot fail.
void HandOut(CText copy, size_t size, char** out, size_t* length) noexcept {
    // When the caller wants no text, the copy is freed with the parameter and the length is not
    // written either.
    if (out == nullptr) return;
    *out = copy.release();
    if (length != nullptr) *length = size;
}

void HandOut(const std::string& document, char** out, size_t* length) {
    // The copy is made before either argument is written, so running out of memory leaves both as
    // ClearOut set them. Without an out pointer no copy is made at all.
    if (out != nullptr) HandOut(CopyOut(document), document.size(), out, length);
}

// Clears the caller's out arguments, so that a failed call hands out nothing.
void ClearOut(char** out, size_t* length) {
    // Callers run this before Entry, so the arguments are cleared even when the call fails on its
    // first check.
    if (out != nullptr) *out = nullptr;
    if (length != nullptr) *length = 0;
}

// A sink that collects the document in memory, for the calls that hand it out.
plintary_sink MemorySink(std::string& document) {
    plintary_sink sink{};
    sink.kind = PLINTARY_STREAM_CALLBACK;
    // The lambda captures nothing, so that it converts to the plain function pointer of the C
    // struct; the string travels as the state pointer instead. The caller's string must therefore
    // outlive the sink.
    sink.write = [](void* state, const char* bytes, size_t size) {
        try {
            static_cast<std::string*>(state)->append(bytes, size);
            return 0;
        } catch (const std::bad_alloc&) {
            // The failure goes back as an error number like any write error, so no exception
            // passes through the C callback.
            return ENOMEM;
        }
    };
    sink.state = &document;
    return sink;
}

DWFJson::JsonStyle StyleOf(const plintary_options* options) {
    return OptionFlag(options, "compact") ? DWFJson::JsonStyle::Compact
                                          : DWFJson::JsonStyle::Pretty;
}

// Runs the job with the options' settings on this thread. A run whose progress callback
// cancelled it fails as cancelled, whatever became of that inside.
template <class Job>
void Run(const plintary_options* options, Job&& job) {
    // Declared before the scope that publishes its address as the observer, so it is destroyed
    // after that scope and the settings never point at a dead object. Null options give a run
    // without a callback.
    RunProgress progress(options != nullptr ? options->progress : nullptr,
                         options != nullptr ? options->progressState : nullptr);
    DWFUtil::RunSettings settings;
    settings.temporaryDirectory = OptionText(options, "tmpdir");
    settings.threads = OptionCount(options, "threads");
    progress.TellStoredSizes(OptionFlag(options, "stored-sizes"));
    settings.observer = progress.Wanted() ? &progress : nullptr;
    const DWFUtil::ScopedRunSettings scope(std::move(settings));
    try {
        job(progress);
    } catch (...) {
        // A cancelled job may surface as some other error, such as a failed write; the
        // cancellation replaces it so that the caller sees the cause.
        if (progress.Cancelled()) RunProgress::ThrowCancelled();
        throw;
    }
    // Catches a job that swallowed the cancellation and returned normally. Code placed after Run,
    // such as a commit, is thereby skipped for a cancelled run.
    if (progress.Cancelled()) RunProgress::ThrowCancelled();
}

// A run of the package tools that writes one document: to the sink, committed when the
// run completes.
template <class Job>
void WriteDocument(const plintary_options* options, const plintary_sink* sink, Job&& job) {
    // The sink is opened outside the run and committed only after Run has returned. A job that
    // throws or is cancelled leaves this function by exception, so Commit is not reached.
    SinkOutput out(sink);
    Run(options, [&](RunProgress& progress) {
        progress.Begin(PLINTARY_PROGRESS_ITEMS, 0);
        PlintaryClient::Inspecting([&] { job(out.Document(StyleOf(options))); });
    });
    out.Commit();
}

// As `plintary extract PACKAGE ENTRY -o OUT`: the entry is checked before the output is
// made, and a copy that fails leaves what was at a path as it was.
void ExtractEntry(const std::string& package, const std::string& entry,
                  const plintary_options* options, const plintary_sink* sink) {
    using DWFUtil::String;
    // Only a sink with a path has something to check; this happens before the package is opened.
    if (sink != nullptr && sink->kind == PLINTARY_STREAM_PATH && sink->path != nullptr)
        PlintaryClient::CheckOutputPath(sink->path);
    Run(options, [&](RunProgress& progress) {
        DWFReader::DwfReader reader(String::FromUtf8(package), String());
        DWFReader::EntryInfo info;
        const DWF::DwfResult::Enum found = reader.GetFileInfo(String::FromUtf8(entry), info);
        if (found != DWF::DwfResult::Success) throw DWF::DwfError(found, entry);
        // The entry's uncompressed size is the total, so progress runs against a known end: an
        // entry of 1000 bytes is announced as 1000 whatever it takes in the package.
        progress.Begin(PLINTARY_PROGRESS_BYTES, info.uncompressedSize);
        SinkOutput out(sink);
        try {
            reader.CopyEntry(String::FromUtf8(entry), out.Stream(), out.Name());
        } catch (const DWF::DwfError&) {
            // CopyEntry reports reading and writing trouble by the same exception type. The
            // output's own error number tells them apart: if it is not 0 the failure is told
            // against the output's name, otherwise the package's error goes on unchanged.
            if (out.Error() != 0) throw PlintaryClient::OutputError(out.Name(), out.Error());
            throw;
        }
        out.Commit();
    });
}

// read's "extract" and what it does with the names the folder has already; null without it.
std::unique_ptr<PlintaryClient::Extraction> ExtractionOf(const plintary_options* options) {
    using PlintaryClient::ExistingFiles;
    const bool overwrite = OptionFlag(options, "overwrite");
    const bool skip = OptionFlag(options, "skip-existing");
    const std::string folder = OptionText(options, "extract");
    // Without a folder the two flags have nothing to act on, so giving either is an error rather
    // than being ignored. If both are given, the message names overwrite.
    if (folder.empty()) {
        if (overwrite || skip)
            throw Failure(E_INVALIDARG, std::string(overwrite ? "overwrite" : "skip-existing") +
                                            ": needs extract");
        return nullptr;
    }
    if (overwrite && skip)
        throw Failure(E_INVALIDARG, "overwrite and skip-existing exclude each other");
    auto extraction = std::make_unique<PlintaryClient::Extraction>();
    extraction->folder = folder;
    // With neither flag the choice is Number; the check above has already ruled out both together.
    extraction->existing = overwrite ? ExistingFiles::Overwrite
                           : skip    ? ExistingFiles::Skip
                                     : ExistingFiles::Number;
    return extraction;
}

// A path is a package unless it holds JSON, or unless "input" says which it is; any other
// source gives EDM JSON.
bool IsPackage(const plintary_source& input, const plintary_options* options) {
    if (input.kind != PLINTARY_STREAM_PATH || input.path == nullptr) return false;
    const std::string given = OptionText(options, "input");
    // An explicit "input" settles the matter without looking into the file: "package" gives true
    // and any other value false. Only when it is unset is the content looked at.
    if (!given.empty()) return given == "package";
    return !DWFInspect::LooksLikeJson(input.path);
}

// Returns the count of errors found in the document. Packages take the first branch; everything
// else is read as EDM JSON through a SourceInput, which must live until ValidateData returns.
size_t Validate(const plintary_source& input, const plintary_options* options,
                const PlintaryClient::DocumentOutput& out) {
    const bool json = OptionFlag(options, "json");
    if (IsPackage(input, options)) return PlintaryClient::ValidatePackage(input.path, json, out);
    // Without this check, a descriptor or callback declared as a package would fall through and be
    // read as JSON, since IsPackage accepts paths only.
    if (input.kind != PLINTARY_STREAM_PATH && OptionText(options, "input") == "package")
        throw Failure(E_INVALIDARG, "input: a package is read from a path");
    SourceInput source(&input);
    // The "name" option comes first, then the source's own name. If both are empty one is made up,
    // so messages have something to refer to: descriptor 3 becomes "file descriptor 3".
    std::string name = OptionText(options, "name", source.Name());
    if (name.empty())
        name = input.kind == PLINTARY_STREAM_FD ? "file descriptor " + std::to_string(input.fd)
                                                : "the reader callback";
    return PlintaryClient::ValidateData(source.Source(), name, source.BaseDirectory(), json, out);
}

// The options of a structure table; -1 and 0 mean every level and the default most rows.
DWFInspect::TableOptions TableOptionsOf(const plintary_options* options) {
    DWFInspect::TableOptions table;
    table.root = OptionText(options, "root");
    table.item = OptionText(options, "item");
    table.leaves = OptionFlag(options, "leaves");
    table.roots = OptionFlag(options, "roots");
    table.initial = OptionFlag(options, "initial");
    // Set only when given, so that a written depth of 0 stays distinct from the default, which
    // means every level.
    if (!OptionText(options, "depth").empty())
        table.depth = static_cast<int64_t>(OptionNumber(options, "depth", 0));
    table.maxRows = OptionNumber(options, "max-rows", 0);
    // OptionNumber gives 0 both for an unset option and for a written "0". Comparing the text
    // separates them: unset keeps the default limit, while "0" is refused.
    if (OptionText(options, "max-rows") == "0")
        throw Failure(E_INVALIDARG, "max-rows: expected at least 1");
    return table;
}

// The part of the path after its last slash.
std::string LastPart(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// Anything but "tsv", an unset format included, gives CSV.
DWFInspect::TableFormat TableFormatOf(const plintary_options* options) {
    return OptionText(options, "format") == "tsv" ? DWFInspect::TableFormat::Tsv
                                                  : DWFInspect::TableFormat::Csv;
}

// There is no default kind. Callers ask for it before they open any output, so an unknown name
// fails the call without touching the sink.
DWFInspect::TableOf TableOfOption(const plintary_options* options) {
    DWFInspect::TableOf of;
    if (!DWFInspect::TableOfName(OptionText(options, "of"), of))
        throw Failure(E_INVALIDARG, "of: missing, give the kind of table");
    return of;
}

// The count paths at paths (the files a creation stores beside the EDM data, its tables, an
// update's files, the inputs of the many-package tools), which messages call name; none
// may be null.
std::vector<std::string> PathList(const char* const* paths, size_t count, const char* name) {
    // A null array is fine as long as the count is 0; with a count above 0 it is refused under the
    // argument's name.
    if (count != 0) Require(paths, name);
    std::vector<std::string> list;
    for (size_t i = 0; i < count; ++i) {
        // The message gives the position counted from 0, so a null third path of files reads
        // "files[2] is null".
        if (paths[i] == nullptr)
            throw Failure{E_POINTER, std::string(name) + "[" + std::to_string(i) + "] is null"};
        list.emplace_back(paths[i]);
    }
    return list;
}

std::vector<std::string> AttachedFiles(const char* const* files, size_t file_count) {
    return PathList(files, file_count, "files");
}

// The workers of the many-package tools: "jobs", else one per core the run may use.
unsigned WorkersOf(const plintary_options* options) {
    constexpr uint64_t kMostWorkers = 4096;
    const uint64_t jobs = OptionNumber(options, "jobs", 0);
    // A result of 0 stands for unset, so a written "0" has to be recognised by its text. The upper
    // bound is checked on the 64-bit value, before the cast to unsigned could cut it short.
    if (OptionText(options, "jobs") == "0" || jobs > kMostWorkers)
        throw Failure(E_INVALIDARG, "jobs: expected a count from 1 to 4096");
    return jobs != 0 ? static_cast<unsigned>(jobs) : DWFUtil::HostThreads();
}

// The packages the inputs name, folders listed ("recursive": their folders' too).
std::vector<std::string> PackagesOf(const char* const* inputs, size_t count,
                                    const plintary_options* options) {
    return PlintaryClient::PackagesOf(PathList(inputs, count, "inputs"),
                                      OptionFlag(options, "recursive"));
}

// KIND=FILE of a table that reads back into a tree; refused as the command line's --table.
DWFInspect::TableFile TableFileOf(const std::string& given) {
    // Splits at the first equals sign, so the file's name may hold others: "bom=a=b.csv" gives the
    // kind bom and the path a=b.csv. A text without the sign, or with nothing after it as in
    // "bom=", is refused.
    const size_t equals = given.find('=');
    DWFInspect::TableFile table{};
    if (equals == std::string::npos || equals + 1 == given.size())
        throw Failure(E_INVALIDARG, "--table wants KIND=FILE, not " + given);
    const std::string kind = given.substr(0, equals);
    // The order matters: TableOfName fills table.of, which ReadableTable then tests. Some kinds
    // can be written as tables but not read back into a tree, and those are refused here.
    if (!DWFInspect::TableOfName(kind, table.of) || !DWFInspect::ReadableTable(table.of))
        throw Failure(E_INVALIDARG, "--table " + kind +
                                        ": not a kind of table that reads back (items, bom, "
                                        "manufacturers, attachments, attributes, alternates, "
                                        "package)");
    table.path = given.substr(equals + 1);
    return table;
}

DWFInspect::TableReadOptions TableReadOptionsOf(const plintary_options* options) {
    DWFInspect::TableReadOptions read;
    const std::string format = OptionText(options, "format");
    // Both an unset format and "csv" end up as Csv below, so this flag is what tells the reader
    // whether the caller chose it.
    read.formatGiven = !format.empty();
    read.format = format == "tsv" ? DWFInspect::TableFormat::Tsv : DWFInspect::TableFormat::Csv;
    const std::string delimiter = OptionText(options, "delimiter");
    // Only the first character of the option counts; when it is unset, the reader's own default
    // stays.
    if (!delimiter.empty()) read.delimiter = delimiter[0];
    return read;
}

// The new tree's document of an update: a path as the command line's --data takes it
// (standard input as "-"), any other source read once through the entry's own input.
void UpdateDataOf(const plintary_source* data, PlintaryClient::UpdateOptions& update,
                  std::unique_ptr<SourceInput>& input) {
    if (data == nullptr) return;
    if (data->kind == PLINTARY_STREAM_PATH && data->path != nullptr) {
        update.dataPath = data->path;
        return;
    }
    if (data->kind == PLINTARY_STREAM_FD && data->fd == 0) {
        update.dataPath = "-";
        return;
    }
    // update.data is a plain pointer into this object, so the caller owns the input and must keep
    // it alive until the update has been carried out. For paths and standard input it stays null.
    input = std::make_unique<SourceInput>(data);
    update.data = &input->Source();
    update.dataName = data->kind == PLINTARY_STREAM_FD
                          ? "file descriptor " + std::to_string(data->fd)
                          : "the reader callback";
}

// A creation run with options, its data from a source and its result to a sink; the
// source's path, when it has one, names the data in messages (standard input for fd 0).
void CreateWith(const plintary_source* data, const char* base_directory, CreationInput& input,
                const char* output, const plintary_options* options, const plintary_sink* result) {
    input.output = output != nullptr ? output : "";
    input.strict = OptionFlag(options, "strict");
    // An unsuitable output path is refused before the result sink is opened or any data is read.
    if (!input.output.empty()) PlintaryClient::CheckOutputPath(input.output);
    std::unique_ptr<SinkOutput> out;
    if (result != nullptr) out = std::make_unique<SinkOutput>(result);
    Run(options, [&](RunProgress& progress) {
        // Inside the run, so that a spool of the data lies in the run's temporary folder.
        std::unique_ptr<SourceInput> source;
        // Without a source input.data stays as the caller left it, and the tree comes from the
        // tables, if there are any.
        if (data != nullptr) {
            source = std::make_unique<SourceInput>(data);
            input.data = &source->Source();
            input.dataName = source->Name();
            if (data->kind == PLINTARY_STREAM_FD && data->fd == 0)
                input.dataName = "standard input";
            input.baseDirectory = source->BaseDirectory();
        }
        // A directory given by the caller wins over the one that the source derives, so relative
        // names can be resolved against another place than the data's own.
        if (base_directory != nullptr) input.baseDirectory = base_directory;
        // The result is written from inside the creation, before the package is put at its output,
        // so a sink that fails stops the run while the output is still as it was. The sink is
        // committed only after the run.
        CreatePackage(input, progress, [&](const std::string& created) {
            if (!out) return;
            PlintaryClient::DocumentOutput document = out->Document(StyleOf(options));
            const int error = document.sink.Write(created.data(), created.size());
            // Write reports trouble as a number and does not throw; without this the creation
            // would go on as if its result had been delivered.
            if (error != 0) throw PlintaryClient::OutputError(out->Name(), error);
        });
    });
    if (out) out->Commit();
}

}  // namespace

HRESULT plintary_create(const char* data, size_t data_length, const char* base_directory,
                        const char* const* files, size_t file_count, const char* output,
                        char** result, size_t* result_length) {
    ClearOut(result, result_length);
    return Entry([&] {
        // Null data with a length of 0 is accepted and means that no EDM data is given; only a
        // null pointer with a length above 0 is an error.
        if (data_length != 0) Require(data, "data");
        CreationInput input;
        input.attached = AttachedFiles(files, file_count);
        // The source views the caller's bytes in place, so they must stay unchanged for the whole
        // call. It is declared outside the run because input keeps only its address.
        DWFJson::JsonMemorySource document(
            std::string_view(data != nullptr ? data : "", data_length));
        if (data_length != 0) input.data = &document;
        input.baseDirectory = base_directory != nullptr ? base_directory : "";
        input.output = output != nullptr ? output : "";
        // The result is made before the package is put at output, so that a failure to
        // make it leaves output as it was.
        CText copy;
        size_t size = 0;
        Run(nullptr, [&](RunProgress& progress) {
            CreatePackage(input, progress, [&](const std::string& document) {
                if (result != nullptr) copy = CopyOut(document);
                size = document.size();
            });
        });
        // Done after the run and by the overload that cannot fail: once the package is in place,
        // nothing here can still turn the call into a failure. If the run throws, the copy is
        // freed and the caller's arguments stay cleared.
        HandOut(std::move(copy), size, result, result_length);
    });
}

// Takes its data from any kind of source and writes the result to a sink. Unlike plintary_create
// it applies the caller's options, among them progress and the temporary folder.
HRESULT plintary_create_with(const plintary_source* data, const char* base_directory,
                             const char* const* files, size_t file_count, const char* output,
                             const plintary_options* options, const plintary_sink* result) {
    return Entry([&] {
        CreationInput input;
        input.attached = AttachedFiles(files, file_count);
        CreateWith(data, base_directory, input, output, options, result);
    });
}

HRESULT plintary_create_files(const plintary_source* data, const char* base_directory,
                              const plintary_file* files, size_t file_count,
                              const char* const* tables, size_t table_count, const char* output,
                              const plintary_options* options, const plintary_sink* result) {
    return Entry([&] {
        CreationInput input;
        if (file_count != 0) Require(files, "files");
        for (size_t i = 0; i < file_count; ++i) {
            if (files[i].path == nullptr)
                throw Failure{E_POINTER, "files[" + std::to_string(i) + "].path is null"};
            input.attached.emplace_back(files[i].path);
            // Grows in step with attached, so the two lists share an index: recorded[i] belongs to
            // attached[i]. Any record value other than 0 counts as true.
            input.recorded.push_back(files[i].record != 0);
        }
        for (const std::string& table : PathList(tables, table_count, "tables"))
            input.tables.push_back(TableFileOf(table));
        // Data and tables both describe the whole tree, so only one of them may be given. The
        // check comes before CreateWith, while nothing has been opened or written.
        if (data != nullptr && !input.tables.empty())
            throw Failure(E_INVALIDARG, "give the EDM data by data or by tables, not both");
        input.tableOptions = TableReadOptionsOf(options);
        CreateWith(data, base_directory, input, output, options, result);
    });
}

HRESULT plintary_read(const char* package, char** json, size_t* json_length) {
    ClearOut(json, json_length);
    return Entry([&] {
        Require(package, "package");
        Require(json, "json");
        std::string document;
        // The sink holds the address of document, which must therefore be declared before it and
        // outlive the run that fills it.
        const plintary_sink sink = MemorySink(document);
        SinkOutput out(&sink);
        Run(nullptr, [&](RunProgress&) {
            ReadPackage(package, false, out.Document(DWFJson::JsonStyle::Pretty));
        });
        HandOut(document, json, json_length);
    });
}

HRESULT plintary_read_with(const char* package, const plintary_options* options,
                           const plintary_sink* out) {
    return Entry([&] {
        Require(package, "package");
        SinkOutput output(out);
        // Contradictory extraction options are refused here, before the run begins and the package
        // is read.
        const std::unique_ptr<PlintaryClient::Extraction> extraction = ExtractionOf(options);
        Run(options, [&](RunProgress& progress) {
            progress.Begin(PLINTARY_PROGRESS_ITEMS, 0);
            // Hooked up inside the run because the progress object exists only there. The callback
            // holds a reference to it and must not be called once the run is over.
            if (extraction)
                extraction->bytes = [&](uint64_t done, uint64_t total) {
                    progress.BytesWritten(done, total);
                };
            // The pointer is null when "extract" is not set, and ReadPackage then only writes the
            // document.
            ReadPackage(package, OptionFlag(options, "omit-initial"),
                        output.Document(StyleOf(options)), extraction.get());
        });
        output.Commit();
    });
}

HRESULT plintary_extract(const char* package, const char* entry, const char* output) {
    return Entry([&] {
        Require(package, "package");
        Require(entry, "entry");
        Require(output, "output");
        // The output path is wrapped as a path sink, so this call and plintary_extract_with share
        // one way of checking, copying and committing. Null options give the default settings.
        plintary_sink sink{};
        sink.kind = PLINTARY_STREAM_PATH;
        sink.path = output;
        ExtractEntry(package, entry, nullptr, &sink);
    });
}

HRESULT plintary_extract_with(const char* package, const char* entry,
                              const plintary_options* options, const plintary_sink* out) {
    return Entry([&] {
        Require(package, "package");
        Require(entry, "entry");
        Require(out, "out");
        ExtractEntry(package, entry, options, out);
    });
}

HRESULT plintary_info(const char* package, char** json, size_t* json_length) {
    ClearOut(json, json_length);
    return Entry([&] {
        Require(package, "package");
        Require(json, "json");
        std::string document;
        const plintary_sink sink = MemorySink(document);
        WriteDocument(nullptr, &sink, [&](const PlintaryClient::DocumentOutput& out) {
            PlintaryClient::Info(package, out);
        });
        // Reached only when WriteDocument has finished and committed, so the caller never receives
        // a partial document.
        HandOut(document, json, json_length);
    });
}

HRESULT plintary_info_with(const char* package, const plintary_options* options,
                           const plintary_sink* out) {
    return Entry([&] {
        Require(package, "package");
        WriteDocument(options, out, [&](const PlintaryClient::DocumentOutput& document) {
            PlintaryClient::Info(package, document);
        });
    });
}

HRESULT plintary_validate(const plintary_source* input, const plintary_options* options,
                          const plintary_sink* out, size_t* errors) {
    // Cleared outside Entry, so a failed call also leaves 0 here. A count of 0 therefore means a
    // valid input only together with S_OK.
    if (errors != nullptr) *errors = 0;
    return Entry([&] {
        Require(input, "input");
        size_t found = 0;
        WriteDocument(options, out, [&](const PlintaryClient::DocumentOutput& document) {
            found = Validate(*input, options, document);
        });
        // Errors found in the input do not fail the call: an input with 3 errors gives S_OK and a
        // count of 3. The count is set only after the document has been committed.
        if (errors != nullptr) *errors = found;
    });
}

HRESULT plintary_validate_packages(const char* const* inputs, size_t count,
                                   const plintary_options* options, const plintary_sink* out,
                                   size_t* errors) {
    if (errors != nullptr) *errors = 0;
    return Entry([&] {
        // Read before WriteDocument opens the sink, so a bad "jobs" value fails without touching
        // the output. The inputs are listed later, inside the run.
        const unsigned workers = WorkersOf(options);
        size_t found = 0;
        WriteDocument(options, out, [&](const PlintaryClient::DocumentOutput& document) {
            found = PlintaryClient::ValidatePackages(PackagesOf(inputs, count, options), workers,
                                                     OptionFlag(options, "json"), document);
        });
        if (errors != nullptr) *errors = found;
    });
}

HRESULT plintary_diff(const char* before, const char* after, const plintary_options* options,
                      const plintary_sink* out, int* differ) {
    if (differ != nullptr) *differ = 0;
    return Entry([&] {
        Require(before, "before");
        Require(after, "after");
        bool differs = false;
        WriteDocument(options, out, [&](const PlintaryClient::DocumentOutput& document) {
            differs = PlintaryClient::Diff(before, after, OptionFlag(options, "json"),
                                           OptionFlag(options, "flat"), document);
        });
        // Differing packages are a result, not a failure: the call returns S_OK with 1 here, or 0
        // when they are the same.
        if (differ != nullptr) *differ = differs ? 1 : 0;
    });
}

HRESULT plintary_table(const char* input, const plintary_options* options,
                       const plintary_sink* out) {
    return Entry([&] {
        Require(input, "input");
        // The kind, format and limits are all settled before WriteDocument opens the sink, so a
        // wrong option leaves the output alone.
        const DWFInspect::TableOf of = TableOfOption(options);
        const DWFInspect::TableFormat format = TableFormatOf(options);
        const DWFInspect::TableOptions table = TableOptionsOf(options);
        WriteDocument(options, out, [&](const PlintaryClient::DocumentOutput& document) {
            PlintaryClient::Table(input, of, format, table, document);
        });
    });
}

HRESULT plintary_table_packages(const char* const* inputs, size_t count,
                                const plintary_options* options, const plintary_sink* out,
                                const plintary_sink* failures, size_t* failed) {
    if (failed != nullptr) *failed = 0;
    return Entry([&] {
        const DWFInspect::TableOf of = TableOfOption(options);
        const DWFInspect::TableFormat format = TableFormatOf(options);
        const DWFInspect::TableOptions table = TableOptionsOf(options);
        const unsigned workers = WorkersOf(options);
        std::unique_ptr<SinkOutput> told;
        // The sink for failures is optional. Without it tell does nothing, and the caller learns
        // only the number of unread packages.
        if (failures != nullptr) told = std::make_unique<SinkOutput>(failures);
        // Writes one line for each failure it is told of, such as "a.dwf: failed: " and the
        // reason. An error in writing that line is thrown, as the list of failures would otherwise
        // be incomplete without notice.
        const auto tell = [&](const std::string& package, const std::string& reason) {
            if (!told) return;
            const std::string line = package + ": failed: " + reason + "\n";
            const int error =
                told->Document(DWFJson::JsonStyle::Pretty).sink.Write(line.data(), line.size());
            if (error != 0) throw PlintaryClient::OutputError(told->Name(), error);
        };
        size_t unread = 0;
        WriteDocument(options, out, [&](const PlintaryClient::DocumentOutput& document) {
            unread = PlintaryClient::TablePackages(PackagesOf(inputs, count, options), workers, of,
                                                   format, table, document, tell);
        });
        // The table is committed first, inside WriteDocument, then the list of failures, and the
        // count is set last. Packages that could not be read do not by themselves fail the call.
        if (told) told->Commit();
        if (failed != nullptr) *failed = unread;
    });
}

HRESULT plintary_view(const char* package, const plintary_options* options,
                      const plintary_sink* out) {
    return Entry([&] {
        Require(package, "package");
        DWFView::PageOptions page;
        // The page's own values serve as the fallback, so an unset option leaves the default limit
        // in place.
        page.maxFileSize = OptionNumber(options, "max-file", page.maxFileSize);
        page.maxEmbeddedSize = OptionNumber(options, "max-embedded", page.maxEmbeddedSize);
        // Without a "name" the page shows the last part of the path: "/parts/pump.dwf" becomes
        // "pump.dwf".
        page.packageName = OptionText(options, "name", LastPart(package));
        const std::string older = OptionText(options, "against");
        // The older package's name is filled in only when "against" names one; otherwise View gets
        // an empty path for it.
        if (!older.empty()) page.olderName = OptionText(options, "against-name", LastPart(older));
        WriteDocument(options, out, [&](const PlintaryClient::DocumentOutput& document) {
            PlintaryClient::View(package, older, page, document);
        });
    });
}

HRESULT plintary_update(const char* package, const plintary_source* data, const char* const* tables,
                        size_t table_count, const char* const* attach, size_t attach_count,
                        const char* const* remove, size_t remove_count, const char* output,
                        const plintary_options* options, const plintary_sink* result) {
    return Entry([&] {
        Require(package, "package");
        Require(output, "output");
        PlintaryClient::UpdateOptions update;
        for (const std::string& table : PathList(tables, table_count, "tables"))
            update.tables.push_back(TableFileOf(table));
        // As with a creation, the new tree comes either from data or from tables. Giving neither
        // passes this check, so files can be attached or removed without new data.
        if (data != nullptr && !update.tables.empty())
            throw Failure(E_INVALIDARG, "give the new EDM data by data or by tables, not both");
        update.tableOptions = TableReadOptionsOf(options);
        update.attach = PathList(attach, attach_count, "attach");
        update.remove = PathList(remove, remove_count, "remove");
        PlintaryClient::CheckOutputPath(output);
        std::unique_ptr<SinkOutput> out;
        if (result != nullptr) out = std::make_unique<SinkOutput>(result);
        Run(options, [&](RunProgress& progress) {
            progress.Begin(PLINTARY_PROGRESS_BYTES, 0);
            // Declared outside UpdateDataOf because update points into it; it has to live until
            // UpdatePackage returns.
            std::unique_ptr<SourceInput> input;
            UpdateDataOf(data, update, input);
            const std::vector<PlintaryClient::StoredFile> stored = PlintaryClient::UpdatePackage(
                package, output, update,
                [&](uint64_t done, uint64_t total) { progress.BytesWritten(done, total); });
            if (!out) return;
            PlintaryClient::DocumentOutput document = out->Document(StyleOf(options));
            DWFJson::JsonWriter writer(document.sink, document.style);
            // The result lists the files that UpdatePackage returned as stored, so it can be
            // written only after the update has run.
            PlintaryClient::WriteCreationResult(writer, output, stored);
            // Finish gives the error number of the writing, which is turned into an exception here
            // so that the commit after the run is skipped.
            const int error = writer.Finish();
            if (error != 0) throw PlintaryClient::OutputError(out->Name(), error);
        });
        if (out) out->Commit();
    });
}

// Returns null when memory is short instead of throwing across the C boundary. It does not go
// through Entry, so the thread's last error is not changed.
plintary_options* plintary_options_new(void) { return new (std::nothrow) plintary_options(); }

void plintary_options_free(plintary_options* options) { delete options; }

// Only the object and the key are checked here; a null value is passed on to SetOption as it is.
HRESULT plintary_options_set(plintary_options* options, const char* key, const char* value) {
    return Entry([&] {
        Require(options, "options");
        Require(key, "key");
        SetOption(*options, key, value);
    });
}

HRESULT plintary_options_set_progress(plintary_options* options,
                                      plintary_progress_callback callback, void* state) {
    return Entry([&] {
        Require(options, "options");
        // Both pointers are kept as given and are used by each later run with these options. The
        // state stays the caller's and must remain valid for as long as such runs can call back.
        options->progress = callback;
        options->progressState = state;
    });
}

// The counterpart of the malloc in CopyOut, for the texts that calls hand out; null is allowed.
// Options objects go to plintary_options_free instead, as they come from new.
void plintary_free(void* memory) { std::free(memory); }

void plintary_abandon_outputs(void) {
    // Its lock stays held: no output can be noted or completed while the process ends.
    PlintaryClient::TemporaryPaths::Instance().RemoveAllForGood();
}

// Tells of the calling thread only, so it must be asked on the thread where the call failed.
HRESULT plintary_last_error_code(void) { return lastError.code; }

// The pointer leads into the thread's own string. The next call through Entry on this thread may
// change or free that text, even when it succeeds, so a caller who needs it longer must copy it.
const char* plintary_last_error_message(void) { return lastError.message.c_str(); }

const char* plintary_last_error_detail(void) { return lastError.detail.c_str(); }
