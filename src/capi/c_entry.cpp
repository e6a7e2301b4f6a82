// The flat C entry (plintary/api.h): each job a run of the component through its automation
// interfaces, reached through the module's DllGetClassObject as any client reaches them,
// with the EDM tree's JSON form from the component's JSON service and the package summary
// and entry copies from the code the command line uses.
#include "capi/failure.h"
#include "capi/runs.h"
#include "client/output_file.h"
#include "inspect/package_summary.h"
#include "json/json_writer.h"
#include "package/dwf_reader.h"
#include "util/settings.h"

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

struct LastError {
    HRESULT code = S_OK;
    std::string message;
    std::string detail;
};

thread_local LastError lastError;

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
        lastError = LastError();
        return S_OK;
    } catch (...) {
        return RememberCurrentFailure();
    }
}

void Require(const void* argument, const char* name) {
    if (argument == nullptr) throw Failure{E_POINTER, std::string(name) + " is null"};
}

struct CHeap {
    void operator()(char* memory) const { std::free(memory); }
};
using CText = std::unique_ptr<char, CHeap>;

// The document in memory of the C heap, with a terminating zero.
CText CopyOut(const std::string& document) {
    CText copy(static_cast<char*>(std::malloc(document.size() + 1)));
    if (!copy) throw std::bad_alloc();
    std::memcpy(copy.get(), document.c_str(), document.size() + 1);
    return copy;
}

// Hands the copy out, which cannot fail.
void HandOut(CText copy, size_t size, char** out, size_t* length) noexcept {
    if (out == nullptr) return;
    *out = copy.release();
    if (length != nullptr) *length = size;
}

void HandOut(const std::string& document, char** out, size_t* length) {
    if (out != nullptr) HandOut(CopyOut(document), document.size(), out, length);
}

// Clears the caller's out arguments, so that a failed call hands out nothing.
void ClearOut(char** out, size_t* length) {
    if (out != nullptr) *out = nullptr;
    if (length != nullptr) *length = 0;
}

void Finish(DWFJson::JsonWriter& writer) {
    const int error = writer.Finish();
    if (error != 0) throw std::bad_alloc();
}

// As `plintary extract PACKAGE ENTRY -o OUT`: the entry is checked before the file is made,
// and a copy that fails leaves what was at output as it was.
void ExtractEntry(const std::string& package, const std::string& entry, const std::string& output) {
    using DWFUtil::String;
    PlintaryClient::CheckOutputPath(output);
    DWFReader::DwfReader reader(String::FromUtf8(package), String());
    if (!reader.HasFile(String::FromUtf8(entry)))
        throw DWF::DwfError(DWF::DwfResult::File_Not_In_DWF, entry);
    PlintaryClient::OutputFile file(output);
    PlintaryClient::CountingStream out(file.Descriptor());
    try {
        reader.CopyEntry(String::FromUtf8(entry), out.Stream(), file.Name());
    } catch (const DWF::DwfError&) {
        if (out.Error() != 0) file.Failed(out.Error());
        throw;
    }
    if (std::fflush(out.Stream()) != 0) file.Failed(out.Error() != 0 ? out.Error() : errno);
    file.Commit();
}

}  // namespace

HRESULT plintary_create(const char* data, size_t data_length, const char* base_directory,
                        const char* const* files, size_t file_count, const char* output,
                        char** result, size_t* result_length) {
    ClearOut(result, result_length);
    return Entry([&] {
        if (data_length != 0) Require(data, "data");
        if (file_count != 0) Require(files, "files");
        std::vector<std::string> attached;
        for (size_t i = 0; i < file_count; ++i) {
            if (files[i] == nullptr)
                throw Failure{E_POINTER, "files[" + std::to_string(i) + "] is null"};
            attached.emplace_back(files[i]);
        }
        // The result is made before the package is put at output, so that a failure to
        // make it leaves output as it was.
        CText copy;
        size_t size = 0;
        CreatePackage(std::string_view(data != nullptr ? data : "", data_length),
                      base_directory != nullptr ? base_directory : "", attached,
                      output != nullptr ? output : "", [&](const std::string& document) {
                          if (result != nullptr) copy = CopyOut(document);
                          size = document.size();
                      });
        HandOut(std::move(copy), size, result, result_length);
    });
}

HRESULT plintary_read(const char* package, char** json, size_t* json_length) {
    ClearOut(json, json_length);
    return Entry([&] {
        Require(package, "package");
        Require(json, "json");
        HandOut(ReadPackage(package), json, json_length);
    });
}

HRESULT plintary_extract(const char* package, const char* entry, const char* output) {
    return Entry([&] {
        Require(package, "package");
        Require(entry, "entry");
        Require(output, "output");
        ExtractEntry(package, entry, output);
    });
}

HRESULT plintary_info(const char* package, char** json, size_t* json_length) {
    ClearOut(json, json_length);
    return Entry([&] {
        Require(package, "package");
        Require(json, "json");
        std::string document;
        DWFJson::JsonStringSink sink(document);
        DWFJson::JsonWriter writer(sink);
        DWFInspect::WritePackageSummary(package, writer);
        Finish(writer);
        HandOut(document, json, json_length);
    });
}

void plintary_free(void* memory) { std::free(memory); }

HRESULT plintary_last_error_code(void) { return lastError.code; }

const char* plintary_last_error_message(void) { return lastError.message.c_str(); }

const char* plintary_last_error_detail(void) { return lastError.detail.c_str(); }
