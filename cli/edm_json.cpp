#include "edm_json.h"

#include "output_file.h"

#include "json/edm_json_service.h"
#include "module/module.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace PlintaryCli {

namespace {

DWFJson::IEDMJson& Service() {
    static DWFJson::IEDMJson* service = [] {
        void* object = nullptr;
        Check(DllGetClassObject(DWFJson::CLSID_EDMJsonService, DWFJson::IID_IEDMJson, &object));
        return static_cast<DWFJson::IEDMJson*>(object);
    }();
    return *service;
}

class Collected final : public DWFJson::EDMJsonFiles {
public:
    void File(IEDMAttachment* attachment, const std::string& path, const DWFJson::EDMAttachmentGiven& given) override {
        files.push_back({ComRef<IEDMAttachment>::Retain(*attachment), path, given});
    }
    std::vector<AttachedFile> files;
};

}  // namespace

std::vector<AttachedFile> FillPackageData(DWFJson::JsonSource& source, const std::string& name,
                                          const std::string& baseDirectory, IEDMPackageData& data) {
    Collected collected;
    DWFJson::EDMJsonFault fault;
    const HRESULT hr = Service().Fill(&data, source, baseDirectory.c_str(), collected, fault);
    if (hr == E_INVALIDARG) {
        switch (fault.parse.status) {
            case DWFJson::JsonStatus::Stopped: throw UsageError(fault.shape);
            case DWFJson::JsonStatus::ReadError:
                throw UsageError("cannot read " + name + ": " + std::strerror(fault.parse.errorNumber));
            default: throw UsageError(name + ": " + fault.parse.message);
        }
    }
    Check(hr);
    return std::move(collected.files);
}

void CompleteAttachment(IEDMAttachment& attachment, const std::string& path, const std::string& entry,
                        const DWFJson::EDMAttachmentGiven& given) {
    Check(Service().CompleteAttachment(&attachment, path.c_str(), entry.c_str(), given));
}

void WritePackageDataMembers(IEDMPackageData& data, DWFJson::JsonWriter& writer,
                             const DWFJson::EDMJsonWriteOptions& options) {
    Check(Service().WriteMembers(&data, writer, options));
}

void ObserveRuns(DWFUtil::RunObserver* observer) { Service().SetRunObserver(observer); }

void FinishOutput(DWFJson::JsonWriter& writer) {
    int error = writer.Finish();
    if (error == 0 && (std::fputc('\n', stdout) == EOF || std::fflush(stdout) != 0)) error = errno;
    if (error != 0) throw OutputError("standard output", error);
}

}  // namespace PlintaryCli
