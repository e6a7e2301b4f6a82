// IUnknown for the component's own COM objects, written once: QueryInterface answers what
// the object's InterfaceFor names, AddRef and Release keep the count its kind of life
// asks for.
//
//   class Stream final : public Platform::ComObject<Stream, Platform::Counting::Plain, IStream> {
//       void* InterfaceFor(REFIID riid) {
//           return Platform::Either<IStream>(this, riid, {&IID_IUnknown, &IID_IStream});
//       }
//   };
//
// InterfaceFor gives the interface pointer for riid, or null for an interface the object
// does not have; QueryInterface takes a reference on what it hands out.
#pragma once

#include "platform/com.h"

#include <atomic>
#include <initializer_list>

namespace Platform {

// How an object's references are counted. Plain and Atomic objects are deleted with their
// last reference (Atomic when that may go on another thread than the others); None objects
// live as long as the module and count nothing, answering 2 and 1 as a reminder that the
// numbers mean nothing.
enum class Counting { Plain, Atomic, None };

namespace Detail {

template <Counting counting>
struct ReferenceCount {
    explicit ReferenceCount(ULONG initial) : value(initial) {}
    ULONG Add() { return ++value; }
    ULONG Drop() { return --value; }
    ULONG value;
};

template <>
struct ReferenceCount<Counting::Atomic> {
    explicit ReferenceCount(ULONG initial) : value(initial) {}
    ULONG Add() { return ++value; }
    ULONG Drop() { return --value; }
    std::atomic<ULONG> value;
};

template <>
struct ReferenceCount<Counting::None> {
    explicit ReferenceCount(ULONG) {}
    static ULONG Add() { return 2; }
    static ULONG Drop() { return 1; }
};

}  // namespace Detail

// The object itself as Interface when riid is one of iids, else null.
template <class Interface, class Object>
void* Either(Object* object, REFIID riid, std::initializer_list<const IID*> iids) {
    for (const IID* iid : iids)
        if (IsEqualIID(riid, *iid)) return static_cast<Interface*>(object);
    return nullptr;
}

template <class Derived, Counting counting, class... Interfaces>
class ComObject : public Interfaces... {
public:
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = static_cast<Derived*>(this)->InterfaceFor(riid);
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return count_.Add(); }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG remaining = count_.Drop();
        if constexpr (counting != Counting::None) {
            if (remaining == 0) delete this;
        }
        return remaining;
    }

protected:
    // initial: the references the new object holds (1: its creator's).
    explicit ComObject(ULONG initial = 1) : count_(initial) {}
    virtual ~ComObject() = default;

private:
    Detail::ReferenceCount<counting> count_;
};

}  // namespace Platform
