/*
 * Puts the JSON reader and writer, and the package that a creation or parsing run has open, behind
 * one COM interface. Apart from SetRunObserver, the methods check their pointers first, then cast
 * a data object they are given to the component's own class, and only then work inside Failing,
 * which turns an exception into an HRESULT. Those that need the open package take the wrapper
 * state's lock and refuse when no run of the right kind is open. Adopt starts from a finished tree
 * instead of a document: it rewrites the values as the properties store them, then moves values
 * and children across.
 */
#include "json/edm_json_service.h"

#include "automation/data_objects.h"
#include "automation/error_report.h"
#include "automation/normalisation.h"
#include "automation/property_table.h"
#include "automation/wrapper_state.h"
#include "json/edm_json_reader.h"
#include "json/edm_json_writer.h"
#include "platform/com_object.h"
#include "util/settings.h"

#include <mutex>
#include <new>
#include <string>

namespace DWFJson {

namespace {

using DWFAutomation::CEDMAttachment;
using DWFAutomation::CEDMPackageData;
using DWFEDM::EDMAttachment;
using DWFEDM::EDMElement;

// The component's own data object behind the interface, or null for another one.
CEDMPackageData* OwnData(IEDMPackageData* data) { return dynamic_cast<CEDMPackageData*>(data); }

// A failure inside the service is reported as the wrapper reports its own.
template <class Operation>
HRESULT Failing(Operation operation) {
    // The operation returns the HRESULT of outcomes it handles itself, such as Fill's
    // E_INVALIDARG, and throws for the others.
    return DWFAutomation::Guarded(DWFAutomation::ClassOf<IGorvexWrapper>(), operation);
}

// The parsing run's reader, while the wrapper lock is held.
DWFReader::DwfReader& ParsedPackage(DWFAutomation::WrapperState& state) {
    // Throws instead of returning null, so call it only inside Failing.
    if (!state.reader) throw DWF::DwfError(DWF::DwfResult::Toolkit_Usage_Error);
    return *state.reader;
}

bool HoldsInitialText(const EDMElement& element, uint32_t index) {
    // The second test catches a value that was set explicitly to the very text it starts with: it
    // counts as initial too.
    return element.HoldsInitialValue(index) ||
           element.Value(index) == element.Info().attributes[index].initialValue;
}

// Each value that differs from its initial text as its property stores what a client reads
// of it and writes back, the values of the children too.
void StoreAsWrittenBack(EDMElement& element, std::string (&scratch)[EDMElement::kMaxAttributes]) {
    std::string_view values[EDMElement::kMaxAttributes] = {};  // null: left as it is
    bool changed = false;
    for (const DWFAutomation::PropertyEntry& property :
         DWFAutomation::PropertiesOf(element.ClassId())) {
        const uint32_t index = property.attribute;
        if (HoldsInitialText(element, index)) continue;
        const std::string_view value = element.Value(index);
        // The stored view may point into scratch. Each attribute has a buffer of its own there, so
        // that the views gathered in this loop stay valid together until SetValues.
        const std::string_view stored = DWFAutomation::StoredValue(
            property.rule, DWFAutomation::ReadValue(property.rule, value), scratch[index]);
        if (stored == value) continue;
        // A null view means "leave as it is". A value that becomes empty therefore needs an empty
        // view with a non-null pointer, or the old text would stay.
        values[index] = stored.data() != nullptr ? stored : std::string_view("", 0);
        changed = true;
    }
    if (changed) element.SetValues(values);
    // The children reuse the same scratch buffers, so they must come after SetValues, when this
    // element's views are no longer needed.
    for (uint32_t i = 0; i < element.ListCount(); ++i)
        StoreAsWrittenBack(*element.ListAt(i), scratch);
    for (uint32_t slot = 0; slot < element.Info().singleCount; ++slot)
        if (EDMElement* child = element.SingleAt(slot)) StoreAsWrittenBack(*child, scratch);
}

// The tree's values that differ from their initial texts, and its children, moved into
// the data: a list's children appended, a single child replacing the one in its slot.
void Succeed(DWF::DwfResult::Enum result) {
    // Turns a result code into an exception, so that a failed Append or SetSingle ends MoveInto at
    // once.
    if (result != DWF::DwfResult::Success) throw DWF::DwfError(result);
}

void MoveInto(DWFEDM::EDMPackageData& data, DWFEDM::EDMPackageData& tree) {
    std::string_view values[EDMElement::kMaxAttributes] = {};
    // A value that still has its initial text stays null here, so it does not overwrite what data
    // already holds.
    for (uint32_t i = 0; i < tree.AttributeCount(); ++i)
        if (!HoldsInitialText(tree, i)) values[i] = tree.Value(i);
    data.SetValues(values);
    // The children join data before the tree lets go of them, so they have an owner throughout. If
    // an Append fails, those before it are already in data and the tree's list is not yet cleared.
    for (uint32_t i = 0; i < tree.ListCount(); ++i) Succeed(data.Append(tree.ListAt(i)));
    tree.ClearList();
    for (uint32_t slot = 0; slot < tree.Info().singleCount; ++slot) {
        if (EDMElement* child = tree.SingleAt(slot)) Succeed(data.SetSingle(slot, child));
        tree.ClearSingle(slot);
    }
}

// The service is one object for the module's life, as the class factories are.
class EDMJsonService final
    : public Platform::ComObject<EDMJsonService, Platform::Counting::None, IEDMJson> {
public:
    EDMJsonService() = default;

    // IEDMJson derives from IUnknown, so one pointer can answer both ids.
    void* InterfaceFor(REFIID riid) {
        return Platform::Either<IEDMJson>(this, riid, {&IID_IUnknown, &IID_IEDMJson});
    }

    HRESULT STDMETHODCALLTYPE Fill(IEDMPackageData* data, JsonSource& source,
                                   const char* baseDirectory, EDMJsonFiles& files,
                                   EDMJsonFault& fault) override {
        if (data == nullptr) return E_POINTER;
        CEDMPackageData* own = OwnData(data);
        if (own == nullptr) return E_NOINTERFACE;
        return Failing([&] {
            // The reader fills the model object directly, not a copy. A null baseDirectory becomes
            // the empty one, which leaves relative paths as they are.
            EDMJsonReader reader(*own->ModelObject(),
                                 baseDirectory != nullptr ? baseDirectory : "");
            fault.parse = ReadJson(source, reader);
            // Copied before the result is checked, so that the caller has both parts of the fault
            // when E_INVALIDARG comes back.
            fault.shape = reader.Fault();
            if (!fault.parse.ok()) return E_INVALIDARG;
            // Files are reported only once the whole document has been read, because a key given
            // again later can drop an attachment read before. A document with a fault reports
            // none.
            for (const EDMJsonReader::AttachedFile& file : reader.TakeFiles()) {
                // This reference lasts for one round of the loop, which is why a receiver that
                // keeps the object must AddRef it.
                const auto attachment = DWFAutomation::NewObject<CEDMAttachment>(file.attachment);
                if (!attachment) throw std::bad_alloc();
                files.File(attachment.get(), file.path, EDMAttachmentGiven{file.givenAttributes},
                           file.place);
            }
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE WriteMembers(IEDMPackageData* data, JsonWriter& writer,
                                           const EDMJsonWriteOptions& options) override {
        if (data == nullptr) return E_POINTER;
        CEDMPackageData* own = OwnData(data);
        if (own == nullptr) return E_NOINTERFACE;
        return Failing([&] {
            WriteEDMJsonMembers(*own->ModelObject(), writer, options, DWFUtil::ThreadsSetting());
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE CompleteAttachment(IEDMAttachment* attachment, const char* path,
                                                 const char* entry,
                                                 const EDMAttachmentGiven& given) override {
        if (attachment == nullptr || path == nullptr || entry == nullptr) return E_POINTER;
        auto* own = dynamic_cast<CEDMAttachment*>(attachment);
        if (own == nullptr) return E_NOINTERFACE;
        return Failing([&] {
            DWFAutomation::WrapperState& state = DWFAutomation::TheWrapperState();
            // Taken before the writer is tested and held until the attachment is complete, so that
            // code using the same lock cannot end the run in between.
            const std::lock_guard<std::recursive_mutex> hold(state.lock);
            if (!state.writer) throw DWF::DwfError(DWF::DwfResult::Toolkit_Usage_Error);
            // The size comes from the package's writer, not from the file at path, so the entry
            // must have been stored before this call.
            const uint64_t size = state.writer->GetResourceSize(DWFUtil::String::FromUtf8(entry));
            // The namespace is needed: the method of the same name hides the free function here.
            DWFJson::CompleteAttachment(*own->ModelObject(), given.attributes, entry, path, size);
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE SetRunObserver(DWFUtil::RunObserver* observer) override {
        // Without the namespace this would call the method itself, without end.
        DWFUtil::SetRunObserver(observer);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE ParsedEntrySize(const char* entry, uint64_t& size) override {
        if (entry == nullptr) return E_POINTER;
        return Failing([&] {
            DWFAutomation::WrapperState& state = DWFAutomation::TheWrapperState();
            const std::lock_guard<std::recursive_mutex> hold(state.lock);
            DWFReader::EntryInfo info;
            const DWF::DwfResult::Enum found =
                ParsedPackage(state).GetFileInfo(DWFUtil::String::FromUtf8(entry), info);
            // The error carries the entry's name, and size is left untouched.
            if (found != DWF::DwfResult::Success) throw DWF::DwfError(found, entry);
            size = info.uncompressedSize;
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE CopyParsedEntry(const char* entry, FILE* destination,
                                              const char* destinationName) override {
        if (entry == nullptr || destination == nullptr || destinationName == nullptr)
            return E_POINTER;
        return Failing([&] {
            DWFAutomation::WrapperState& state = DWFAutomation::TheWrapperState();
            const std::lock_guard<std::recursive_mutex> hold(state.lock);
            // The lock is held for the whole copy, so a slow destination delays other calls that
            // need it.
            ParsedPackage(state).CopyEntry(DWFUtil::String::FromUtf8(entry), destination,
                                           destinationName);
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE Adopt(IEDMPackageData* data, DWFEDM::EDMPackageData& tree) override {
        if (data == nullptr) return E_POINTER;
        CEDMPackageData* own = OwnData(data);
        if (own == nullptr) return E_NOINTERFACE;
        return Failing([&] {
            std::string scratch[EDMElement::kMaxAttributes];
            // Must come before MoveInto, which empties the tree: afterwards the children could no
            // longer be reached from it.
            StoreAsWrittenBack(tree, scratch);
            MoveInto(*own->ModelObject(), tree);
            return S_OK;
        });
    }
};

}  // namespace

HRESULT GetEDMJsonService(REFIID riid, void** object) {
    // Built on the first call and shared by all later ones. It is not reference counted, so a
    // client's Release does not end it.
    static EDMJsonService service;
    return service.QueryInterface(riid, object);
}

}  // namespace DWFJson
