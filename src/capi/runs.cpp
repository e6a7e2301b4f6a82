#include "capi/runs.h"

#include "capi/failure.h"
#include "client/creation_run.h"
#include "client/edm_json_client.h"
#include "client/output_file.h"
#include "json/json_reader.h"
#include "json/json_writer.h"

#include <new>

namespace PlintaryCEntry {

namespace {

using PlintaryClient::AttachedFile;
using PlintaryClient::Bstr;
using PlintaryClient::ComRef;
using PlintaryClient::CreationRun;

// The document's EDM data, read into the run's tree; the attachments that name a file.
std::vector<AttachedFile> Fill(std::string_view document, const std::string& baseDirectory,
                               IEDMPackageData& data) {
    DWFJson::JsonMemorySource source(document);
    try {
        return PlintaryClient::FillPackageData(source, std::string(), baseDirectory, data);
    } catch (const PlintaryClient::DataFault& fault) {
        throw Failure(E_INVALIDARG, fault.what());
    }
}

using PlintaryClient::StoredFile;

std::string CreationResult(const std::string& package, const std::vector<StoredFile>& stored) {
    std::string document;
    DWFJson::JsonStringSink sink(document);
    DWFJson::JsonWriter writer(sink);
    PlintaryClient::WriteCreationResult(writer, package, stored);
    if (writer.Finish() != 0) throw std::bad_alloc();
    return document;
}

}  // namespace

void CreatePackage(std::string_view document, const std::string& baseDirectory,
                   const std::vector<std::string>& attached, const std::string& output,
                   const std::function<void(const std::string& result)>& deliver) {
    CreationRun run;
    std::vector<StoredFile> stored;
    if (!document.empty()) {
        for (const AttachedFile& file : Fill(document, baseDirectory, run.Data())) {
            const std::string entry = PlintaryClient::StoreAttachedFile(run, file);
            PlintaryClient::CompleteAttachment(*file.attachment, file.path, entry, file.given);
            stored.push_back({file.path, entry});
        }
    }
    for (const std::string& path : attached) stored.push_back({path, run.Store(path)});
    run.Finish();
    if (output.empty()) {
        deliver(CreationResult(run.PackagePath(), stored));
    } else {
        PlintaryClient::FileMove move(run.PackagePath(), output);
        deliver(CreationResult(output, stored));
        move.Commit();
    }
    run.Keep();
}

std::string ReadPackage(const std::string& package) {
    const ComRef<IGorvexWrapper> wrapper = PlintaryClient::CreateObject<IGorvexWrapper>();
    ComRef<IEDMPackageData> data;
    const HRESULT hr = wrapper->InitParser(Bstr(package).get(), data.Out());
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
        PlintaryClient::WritePackageDataMembers(*data, writer);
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
