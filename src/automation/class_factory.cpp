/*
 * Makes automation objects for clients that know only a CLSID. GetClassObject looks the CLSID up
 * in a static table with one factory per listed class and queries that factory for the client. The
 * factory's CreateInstance then calls the function stored for its class, which builds the object
 * through NewObject and asks it for the wanted interface. LockServer changes the lock count that
 * CanUnloadNow reads together with the count of live objects.
 */
#include "automation/data_objects.h"
#include "automation/entry_points.h"
#include "automation/wrapper.h"
#include "platform/com_object.h"

namespace DWFAutomation {

namespace {

// The object goes again when it does not answer the interface asked for.
template <class Object>
HRESULT CreateInstance(REFIID riid, void** result) {
    DWFUtil::ComRef<Object> object;
    // Constructors may throw, and an exception must not cross a COM call, so any of them becomes
    // E_OUTOFMEMORY.
    try {
        object = NewObject<Object>();
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    if (!object) return E_OUTOFMEMORY;
    // On success the count goes from 1 to 2 and back to 1 when the local reference ends, leaving
    // the client's; on failure it falls to 0.
    return object->QueryInterface(riid, result);
}

// One factory per class, made once and kept while the module is loaded; its count only
// tells clients' references apart, it never deletes the factory.
class ClassFactory final
    : public Platform::ComObject<ClassFactory, Platform::Counting::None, IClassFactory> {
public:
    using Create = HRESULT (*)(REFIID, void**);
    ClassFactory(const ClassInfo& info, Create create) : info_(info), create_(create) {}

    const ClassInfo& Info() const { return info_; }

    void* InterfaceFor(REFIID riid) {
        return Platform::Either<IClassFactory>(this, riid, {&IID_IUnknown, &IID_IClassFactory});
    }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        return create_(riid, object);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        LockModule(lock != 0);
        return S_OK;
    }

private:
    const ClassInfo& info_;
    Create create_;
};

ClassFactory* Factories(size_t& count) {
#define PLINTARY_FACTORY(kind, Class, Interface, ...)                                              \
    ClassFactory(ClassOf<Interface>(), &CreateInstance<Class>),
    static ClassFactory factories[] = {PLINTARY_CLASSES(PLINTARY_FACTORY)};
#undef PLINTARY_FACTORY
    count = sizeof factories / sizeof factories[0];
    return factories;
}

}  // namespace

HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    size_t count = 0;
    ClassFactory* factories = Factories(count);
    for (size_t i = 0; i < count; ++i)
        if (IsEqualCLSID(factories[i].Info().clsid, clsid))
            return factories[i].QueryInterface(riid, object);
    return CLASS_E_CLASSNOTAVAILABLE;
}

// Factories are not in the live count, so a client that keeps only a factory needs LockServer to
// hold the module.
HRESULT CanUnloadNow() { return LiveObjects() == 0 && ModuleLocks() == 0 ? S_OK : S_FALSE; }

}  // namespace DWFAutomation
