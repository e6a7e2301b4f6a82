#include "capi/runs.h"

#include "automation/com_interfaces.h"
#include "capi/failure.h"
#include "json/edm_json_service.h"
#include "json/json_reader.h"
#include "json/json_writer.h"
#include "util/com_handles.h"

#include <plintary/module.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace PlintaryCEntry {

namespace {

template <class T>
using ComRef = DWFUtil::ComRef<T>;
using Text = DWFUtil::Bstr;

// A new wrapper from the module's class factory, as any client of the module makes one.
ComRef<IGorvexWrapper> NewWrapper() {
    ComRef<IClassFactory> factory;
    Check(DllGetClassObject(CLSID_CGorvexWrapper, IID_IClassFactory, reinterpret_cast<void**>(factory.Out())));
    ComRef<IGorvexWrapper> wrapper;
    Check(factory->CreateInstance(nullptr, IID_IGorvexWrapper, reinterpret_cast<void**>(wrapper.Out())));
    return wrapper;
}

DWFJson::IEDMJson& Service() {
    static DWFJson::IEDMJson* service = [] {
        void* object = nullptr;
        Check(DllGetClassObject(DWFJson::CLSID_EDMJsonService, DWFJson::IID_IEDMJson, &object));
        return static_cast<DWFJson::IEDMJson*>(object);
    }();
    return *service;
}

// A creation run of the component. Unless it is kept, its package file goes with it.
class CreationRun {
public:
    CreationRun() : wrapper_(NewWrapper()) {
        Text path;
        const HRESULT hr = wrapper_->InitCreator(path.Out(), data_.Out());
        path_ = path.Utf8();
        if (FAILED(hr)) {
            const Failure failure = FailureOf(hr);
            Discard();
            throw failure;
        }
    }
    ~CreationRun() {
        if (!kept_) Discard();
    }
    CreationRun(const CreationRun&) = delete;
    CreationRun& operator=(const CreationRun&) = delete;

    const std::string& PackagePath() const { return path_; }
    IEDMPackageData& Data() const { return *data_; }

    std::string Store(const std::string& file) {
        const Text source(file);
        Text entry;
        Check(wrapper_->AddEPlotPage(source.get(), entry.Out()));
        return entry.Utf8();
    }
    void Finish() { Check(wrapper_->FinishCreator()); }
    void Keep() { kept_ = true; }

private:
    // Closes the run, if still open, so the file is no longer written, and removes it.
    void Discard() {
        wrapper_->FinishCreator();
        if (!path_.empty()) std::remove(path_.c_str());
    }

    ComRef<IGorvexWrapper> wrapper_;
    ComRef<IEDMPackageData> data_;
    std::string path_;
    bool kept_ = false;
};

struct AttachedFile {
    ComRef<IEDMAttachment> attachment;
    std::string path;
    bool hasResourceId;
};

class Collected final : public DWFJson::EDMJsonFiles {
public:
    void File(IEDMAttachment* attachment, const std::string& path, bool hasResourceId) override {
        files.push_back({ComRef<IEDMAttachment>::Retain(*attachment), path, hasResourceId});
    }
    std::vector<AttachedFile> files;
};

// The document's EDM data, read into the run's tree; the attachments that name a file.
std::vector<AttachedFile> Fill(std::string_view document, const std::string& baseDirectory,
                               IEDMPackageData& data) {
    DWFJson::JsonMemorySource source(document);
    Collected collected;
    DWFJson::EDMJsonFault fault;
    const HRESULT hr = Service().Fill(&data, source, baseDirectory.c_str(), collected, fault);
    if (hr == E_INVALIDARG) {
        switch (fault.parse.status) {
            case DWFJson::JsonStatus::Stopped: throw Failure{hr, fault.shape};
            case DWFJson::JsonStatus::ReadError:
                throw Failure{hr, std::string("cannot read data: ") + std::strerror(fault.parse.errorNumber)};
            default: throw Failure{hr, fault.parse.message};
        }
    }
    Check(hr);
    return std::move(collected.files);
}

struct StoredFile {
    std::string path;
    std::string entry;
};

[[noreturn]] void MoveFailed(const std::string& to) {
    throw Failure{DWF::DwfResult::ComCode(DWF::DwfResult::File_Write_Error),
                  "cannot move the package to " + to + ": " + std::strerror(errno)};
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

void CopyFile(const std::string& from, const std::string& to) {
    std::unique_ptr<std::FILE, FileCloser> in(std::fopen(from.c_str(), "rb"));
    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(to.c_str(), "wb"));
    if (!in || !out) MoveFailed(to);
    char buffer[1 << 16];
    size_t count = 0;
    bool failed = false;
    while (!failed && (count = std::fread(buffer, 1, sizeof buffer, in.get())) > 0)
        failed = std::fwrite(buffer, 1, count, out.get()) != count;
    failed = failed || std::ferror(in.get()) != 0 || std::fclose(out.release()) != 0;
    if (failed) {
        std::remove(to.c_str());
        MoveFailed(to);
    }
}

// A rename, or a copy where the two paths lie on different file systems.
void MovePackage(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) == 0) return;
    if (errno != EXDEV) MoveFailed(to);
    CopyFile(from, to);
    std::remove(from.c_str());
}

std::string CreationResult(const std::string& package, const std::vector<StoredFile>& stored) {
    std::string document;
    DWFJson::JsonStringSink sink(document);
    DWFJson::JsonWriter writer(sink);
    writer.StartObject();
    writer.Key("package");
    writer.String(package);
    writer.Key("files");
    writer.StartArray();
    for (const StoredFile& file : stored) {
        writer.StartObject();
        writer.Key("path");
        writer.String(file.path);
        writer.Key("entry");
        writer.String(file.entry);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    if (writer.Finish() != 0) throw std::bad_alloc();
    return document;
}

}  // namespace

std::string CreatePackage(std::string_view document, const std::string& baseDirectory,
                          const std::vector<std::string>& attached, const std::string& output) {
    CreationRun run;
    std::vector<StoredFile> stored;
    if (!document.empty()) {
        for (const AttachedFile& file : Fill(document, baseDirectory, run.Data())) {
            const std::string entry = run.Store(file.path);
            if (!file.hasResourceId) Check(file.attachment->put_universalResourceID(Text(entry).get()));
            stored.push_back({file.path, entry});
        }
    }
    for (const std::string& path : attached) stored.push_back({path, run.Store(path)});
    run.Finish();
    const std::string package = output.empty() ? run.PackagePath() : output;
    if (!output.empty()) MovePackage(run.PackagePath(), output);
    run.Keep();
    return CreationResult(package, stored);
}

std::string ReadPackage(const std::string& package) {
    const ComRef<IGorvexWrapper> wrapper = NewWrapper();
    ComRef<IEDMPackageData> data;
    const HRESULT hr = wrapper->InitParser(Text(package).get(), data.Out());
    if (FAILED(hr)) {
        const Failure failure = FailureOf(hr);
        wrapper->FinishParser();
        throw failure;
    }
    std::string document;
    try {
        DWFJson::JsonStringSink sink(document);
        DWFJson::JsonWriter writer(sink);
        writer.StartObject();
        Check(Service().WriteMembers(data.get(), writer));
        writer.EndObject();
        if (writer.Finish() != 0) throw std::bad_alloc();
    } catch (...) {
        wrapper->FinishParser();
        throw;
    }
    wrapper->FinishParser();
    return document;
}

}  // namespace PlintaryCEntry
