#include "client/creation_run.h"

#include "json/json_object_array.h"

#include <cstdio>

namespace PlintaryClient {

CreationRun::CreationRun() : wrapper_(CreateObject<IGorvexWrapper>()) {
    Bstr path;
    const HRESULT hr = wrapper_->InitCreator(path.Out(), data_.Out());
    path_ = path.Utf8();
    if (FAILED(hr)) {
        const ComFailure failure = FailureOf(hr);
        Discard();
        throw failure;
    }
}

CreationRun::~CreationRun() {
    if (!kept_) Discard();
}

std::string CreationRun::Store(const std::string& file) {
    const Bstr source(file);
    Bstr entry;
    Check(wrapper_->AddEPlotPage(source.get(), entry.Out()));
    return entry.Utf8();
}

void CreationRun::Finish() { Check(wrapper_->FinishCreator()); }

void CreationRun::Discard() {
    wrapper_->FinishCreator();
    if (!path_.empty()) std::remove(path_.c_str());
}

void WriteCreationResult(DWFJson::JsonWriter& writer, const std::string& package,
                         const std::vector<StoredFile>& stored) {
    writer.StartObject();
    writer.Key("package");
    writer.String(package);
    writer.Key("files");
    DWFJson::WriteObjectArray(writer, stored,
                              {{"path", &StoredFile::path}, {"entry", &StoredFile::entry}});
    writer.EndObject();
}

}  // namespace PlintaryClient
