// The thirteen data objects. Each fronts one object of the EDM model: its properties read
// and write the model's attributes of the same names (by the attributes' indices, so a
// property without attribute does not compile), its other members create, count and fetch
// the model's children, each child again as a new data object. They hold no data of their
// own, so two data objects fronting one model object see the same values. A child is made
// in its parent's store.
#pragma once

#include "automation/automation_object.h"
#include "automation/boundary_text.h"
#include "automation/error_report.h"
#include "automation/normalisation.h"
#include "edm/edm_model.h"
#include "util/ref_count.h"

#include <string>

namespace DWFAutomation {

// The class that implements an interface.
template <class Interface>
struct ImplementationOf;

#define PLINTARY_IMPLEMENTATION_OF(kind, Class, Interface, ...)                                    \
    class Class;                                                                                   \
    template <>                                                                                    \
    struct ImplementationOf<Interface> {                                                           \
        using type = Class;                                                                        \
    };
PLINTARY_CLASSES(PLINTARY_IMPLEMENTATION_OF)
#undef PLINTARY_IMPLEMENTATION_OF

template <class Interface, class Model>
class DataObject : public AutomationObject<Interface> {
public:
    using ModelType = Model;

    // A data object with a new model object of its own, in its initial state.
    DataObject() : model_(DWFEDM::NewElement<Model>()) {}
    // A data object fronting an existing model object.
    explicit DataObject(const DWFUtil::ObjectRef<Model>& model) : model_(model) {}

    const DWFUtil::ObjectRef<Model>& ModelObject() const { return model_; }

protected:
    HRESULT GetText(uint32_t attribute, PropertyRule rule, BSTR* result) {
        if (result == nullptr) return E_POINTER;
        *result = nullptr;
        return Guarded(this->Info(), [&] {
            *result = BstrOfUtf8(ReadValue(rule, model_->Value(attribute)));
            return *result == nullptr ? E_OUTOFMEMORY : S_OK;
        });
    }

    HRESULT PutText(uint32_t attribute, PropertyRule rule, BSTR value) {
        return Guarded(this->Info(), [&] {
            thread_local std::string written;
            thread_local std::string scratch;
            Utf8OfBstr(value, written);
            // The package's XML cannot carry a NUL; the text would be cut short there.
            if (written.find('\0') != std::string::npos)
                throw DWF::DwfError(DWF::DwfResult::Invalid_Argument_Error,
                                    "a NUL character cannot be stored in a package");
            model_->SetValue(attribute, StoredValue(rule, written, scratch));
            return S_OK;
        });
    }

    // Makes a new child data object, whose model object is made beside this one's, hands
    // it out and lets install put its model object into the tree.
    template <class ChildInterface, class Install>
    HRESULT NewChild(ChildInterface** result, Install install) {
        if (result == nullptr) return E_POINTER;
        *result = nullptr;
        using Child = typename ImplementationOf<ChildInterface>::type;
        return Guarded(this->Info(), [&] {
            auto child =
                NewObject<Child>(DWFEDM::NewElementBeside<typename Child::ModelType>(*model_));
            if (!child) return E_OUTOFMEMORY;
            const DWF::DwfResult::Enum code = install(*model_, child->ModelObject());
            *result = child.Detach();
            return code == DWF::DwfResult::Success ? S_OK : ReportFailure(this->Info(), code);
        });
    }

    // A new data object fronting an existing model child, or none for a null one.
    template <class ChildInterface, class ChildModel>
    HRESULT Existing(ChildInterface** result, const DWFUtil::ObjectRef<ChildModel>& model) {
        if (result == nullptr) return E_POINTER;
        *result = nullptr;
        if (model.IsNull()) return S_OK;
        using Child = typename ImplementationOf<ChildInterface>::type;
        auto child = NewObject<Child>(model);
        if (!child) return E_OUTOFMEMORY;
        *result = child.Detach();
        return S_OK;
    }

    // The child at a 1-based index, or none outside 1 to count.
    template <class ChildInterface, class Fetch>
    HRESULT ExistingAt(LONG index, ChildInterface** result, uint32_t count, Fetch fetch) {
        if (result == nullptr) return E_POINTER;
        *result = nullptr;
        if (index < 1 || static_cast<uint32_t>(index) > count) return S_OK;
        return Existing(result, fetch(static_cast<uint32_t>(index - 1)));
    }

    static HRESULT Count(LONG* result, uint32_t count) {
        if (result == nullptr) return E_POINTER;
        *result = static_cast<LONG>(count);
        return S_OK;
    }

    DWFUtil::ObjectRef<Model> model_;
};

#define PLINTARY_OVERRIDE_PROP(name, a, b, result)                                                 \
    HRESULT STDMETHODCALLTYPE get_##name(BSTR* result) override;                                   \
    HRESULT STDMETHODCALLTYPE put_##name(BSTR newVal) override;
#define PLINTARY_OVERRIDE_ADD(name, Child, b, result)                                              \
    HRESULT STDMETHODCALLTYPE name(Child** result) override;
#define PLINTARY_OVERRIDE_SET PLINTARY_OVERRIDE_ADD
#define PLINTARY_OVERRIDE_GET PLINTARY_OVERRIDE_ADD
#define PLINTARY_OVERRIDE_GETAT(name, Child, b, result)                                            \
    HRESULT STDMETHODCALLTYPE name(LONG index, Child** result) override;
#define PLINTARY_OVERRIDE_COUNT(name, a, b, result)                                                \
    HRESULT STDMETHODCALLTYPE name(LONG* result) override;
#define PLINTARY_OVERRIDE(X, kind, dispid, name, a, b, result)                                     \
    PLINTARY_OVERRIDE_##kind(name, a, b, result)

#define PLINTARY_DATA_CLASS_WRAPPER(Class, Interface, Model)
#define PLINTARY_DATA_CLASS_DATA(Class, Interface, Model)                                          \
    class Class final : public DataObject<Interface, DWFEDM::Model> {                              \
    public:                                                                                        \
        using DataObject::DataObject;                                                              \
        PLINTARY_MEMBERS_##Interface(PLINTARY_OVERRIDE, _)                                         \
    };
#define PLINTARY_DATA_CLASS(kind, Class, Interface, Model, ...)                                    \
    PLINTARY_DATA_CLASS_##kind(Class, Interface, Model)
PLINTARY_CLASSES(PLINTARY_DATA_CLASS)
#undef PLINTARY_DATA_CLASS

}  // namespace DWFAutomation
