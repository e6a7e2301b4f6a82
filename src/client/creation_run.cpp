/*
 * Carries one package creation over one of two routes, fixed in the constructor: with own_ set the
 * engine's functions are called directly, otherwise the calls go to wrapper_. Store, Complete and
 * Finish each test own_ to choose. A caller stores a file first, since Complete needs the entry
 * that Store answered, then finishes, then calls Keep; without Keep the destructor discards the
 * package even after a successful Finish.
 */
#include "client/creation_run.h"

#include "automation/data_objects.h"
#include "automation/engine_run.h"
#include "client/edm_json_client.h"
#include "json/edm_json_reader.h"
#include "json/json_object_array.h"

#include <cstdio>

namespace PlintaryClient {

namespace {

using DWFUtil::String;

// The module's run: its path as InitCreator answers it.
std::string OpenThroughWrapper(IGorvexWrapper& wrapper, ComRef<IEDMPackageData>& data) {
    Bstr path;
    const HRESULT hr = wrapper.InitCreator(path.Out(), data.Out());
    if (FAILED(hr)) throw FailureOf(hr);
    return path.Utf8();
}

// A run of its own, with a new data object as InitCreator makes it.
std::string OpenOwn(DWFAutomation::EngineRun& run, ComRef<IEDMPackageData>& data) {
    return EngineStep([&] {
        auto made = DWFAutomation::NewObject<DWFAutomation::CEDMPackageData>();
        if (!made) throw FailureOf(E_OUTOFMEMORY);
        const String path = DWFAutomation::OpenCreation(run, made->ModelObject());
        // Handed over only once the run is open, so when OpenCreation throws, data stays empty and
        // the new object goes with made.
        data = std::move(made);
        return std::string(path.NarrowView());
    });
}

}  // namespace

CreationRun::CreationRun(Route route) {
    try {
        if (route == Route::OwnRun) {
            own_ = std::make_unique<DWFAutomation::EngineRun>();
            path_ = OpenOwn(*own_, data_);
        } else {
            wrapper_ = CreateObject<IGorvexWrapper>();
            path_ = OpenThroughWrapper(*wrapper_, data_);
        }
    } catch (...) {
        // The destructor does not run for an object whose constructor threw, so the clean-up has
        // to happen here. path_ may still be empty at this point.
        Discard();
        throw;
    }
}

CreationRun::~CreationRun() {
    if (!kept_) Discard();
}

std::string CreationRun::Store(const std::string& file) {
    if (own_) {
        return EngineStep([&] {
            return std::string(
                DWFAutomation::StoreFile(*own_, String::FromUtf8(file)).NarrowView());
        });
    }
    const Bstr source(file);
    Bstr entry;
    Check(wrapper_->AddEPlotPage(source.get(), entry.Out()));
    return entry.Utf8();
}

void CreationRun::Complete(IEDMAttachment& attachment, const std::string& path,
                           const std::string& entry, const DWFJson::EDMAttachmentGiven& given) {
    if (!own_) return CompleteAttachment(attachment, path, entry, given);
    // This route writes to the model object behind the interface, so the attachment must be the
    // module's own class. For any other implementation the cast gives null and Check throws
    // E_NOINTERFACE, so data is not null below.
    auto* data = dynamic_cast<DWFAutomation::CEDMAttachment*>(&attachment);
    if (data == nullptr) Check(E_NOINTERFACE);
    EngineStep([&] {
        const uint64_t size = DWFAutomation::StoredSize(*own_, String::FromUtf8(entry));
        DWFJson::CompleteAttachment(*data->ModelObject(), given.attributes, entry, path, size);
    });
}

void CreationRun::Finish() {
    if (!own_) return Check(wrapper_->FinishCreator());
    EngineStep([&] {
        // The failure comes back as a value; throwing it inside the step lets EngineStep turn it
        // into a ComFailure like the others.
        const DWF::DwfError failure = DWFAutomation::FinishCreation(*own_);
        if (failure.Failed()) throw failure;
    });
}

void CreationRun::Discard() {
    if (own_) {
        // The package is not written further, and its file goes.
        DWFAutomation::AbandonCreation(*own_);
        return;
    }
    // The result is ignored on purpose: Discard runs in the destructor and while another failure
    // is being handled, and an exception leaving the destructor would end the process. The run is
    // closed before its file is removed.
    if (wrapper_) wrapper_->FinishCreator();
    if (!path_.empty()) std::remove(path_.c_str());
}

void WriteCreationResult(DWFJson::JsonWriter& writer, const std::string& package,
                         const std::vector<StoredFile>& stored) {
    writer.StartObject();
    writer.Key("package");
    writer.String(package);
    writer.Key("files");
    // Each pair ties a JSON key to the member it is read from; a new member of StoredFile needs a
    // pair here to be written.
    DWFJson::WriteObjectArray(writer, stored,
                              {{"path", &StoredFile::path}, {"entry", &StoredFile::entry}});
    writer.EndObject();
}

}  // namespace PlintaryClient
