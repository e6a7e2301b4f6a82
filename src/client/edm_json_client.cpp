/*
 * Hands the JSON work on package data to one service object shared by the process and turns its
 * failure codes into exceptions. FillPackageData reads a document and returns the attachments that
 * name files; a caller then passes each to StoreAttachedFile and gives the resulting entry to the
 * run to complete the attachment. Errors in the document become DataFault, other failures
 * ComFailure.
 */
#include "client/edm_json_client.h"

#include <plintary/module.h>

#include <cstring>

namespace PlintaryClient {

namespace {

DWFJson::IEDMJson& Service() {
    // Made by the first call, and by one thread only even if several arrive together. If Check
    // throws, the static stays uninitialised and the next call tries again. The reference is held
    // for the life of the process.
    static DWFJson::IEDMJson* service = [] {
        void* object = nullptr;
        Check(DllGetClassObject(DWFJson::CLSID_EDMJsonService, DWFJson::IID_IEDMJson, &object));
        return static_cast<DWFJson::IEDMJson*>(object);
    }();
    return *service;
}

// Receives the attachments while Fill walks the document and keeps them in the order they are
// told.
class Collected final : public DWFJson::EDMJsonFiles {
public:
    void File(IEDMAttachment* attachment, const std::string& path,
              const DWFJson::EDMAttachmentGiven& given, const std::string& place) override {
        files.push_back({ComRef<IEDMAttachment>::Retain(*attachment), path, given, place});
    }
    std::vector<AttachedFile> files;
};

std::string Named(const std::string& name, const std::string& message) {
    return name.empty() ? message : name + ": " + message;
}

}  // namespace

std::vector<AttachedFile> FillPackageData(DWFJson::JsonSource& source, const std::string& name,
                                          const std::string& baseDirectory, IEDMPackageData& data) {
    Collected collected;
    DWFJson::EDMJsonFault fault;
    const HRESULT hr = Service().Fill(&data, source, baseDirectory.c_str(), collected, fault);
    // Looked at before Check, because fault says what is wrong with the document. Every branch of
    // the switch throws, so Check below never sees this code.
    if (hr == E_INVALIDARG) {
        switch (fault.parse.status) {
            case DWFJson::JsonStatus::Stopped: throw DataFault(fault.shape);
            case DWFJson::JsonStatus::ReadError:
                throw DataFault("cannot read " + (name.empty() ? std::string("data") : name) +
                                ": " + std::strerror(fault.parse.errorNumber));
            default: throw DataFault(Named(name, fault.parse.message));
        }
    }
    Check(hr);
    // A member of a local is not moved from implicitly; without the move the whole list would be
    // copied.
    return std::move(collected.files);
}

void AdoptTree(IEDMPackageData& data, DWFEDM::EDMPackageData& tree) {
    Check(Service().Adopt(&data, tree));
}

std::string StoreAttachedFile(CreationRun& run, const AttachedFile& file) {
    try {
        return run.Store(file.path);
    } catch (const ComFailure& failure) {
        // The code and the description stay as they were. A place P and a detail D give "P: D"; an
        // empty detail gives just P.
        const std::string detail =
            failure.Detail().empty() ? file.place : file.place + ": " + failure.Detail();
        throw ComFailure(failure.Code(), failure.Description(), detail);
    }
}

void CompleteAttachment(IEDMAttachment& attachment, const std::string& path,
                        const std::string& entry, const DWFJson::EDMAttachmentGiven& given) {
    Check(Service().CompleteAttachment(&attachment, path.c_str(), entry.c_str(), given));
}

void WritePackageDataMembers(IEDMPackageData& data, DWFJson::JsonWriter& writer,
                             const DWFJson::EDMJsonWriteOptions& options) {
    Check(Service().WriteMembers(&data, writer, options));
}

uint64_t ParsedEntrySize(const std::string& entry) {
    // A returned 0 is a real size, since a failure throws before the return.
    uint64_t size = 0;
    Check(Service().ParsedEntrySize(entry.c_str(), size));
    return size;
}

void CopyParsedEntry(const std::string& entry, FILE* destination,
                     const std::string& destinationName) {
    Check(Service().CopyParsedEntry(entry.c_str(), destination, destinationName.c_str()));
}

void ObserveRuns(DWFUtil::RunObserver* observer) { Service().SetRunObserver(observer); }

}  // namespace PlintaryClient
