// Intrusive, non-atomic reference counting. A RefCount never deletes itself: the ObjectRef
// that drops the last reference does, so shared objects always live on the heap. A class
// of another kind can be held too: it offers IncRef, DecRef and UnReferenced, and
// DestroyUnreferenced when it does not go with delete.
#pragma once

#include <cstdint>

namespace DWFUtil {

class RefCount {
public:
    RefCount() = default;
    RefCount(const RefCount&) : count_(0) {}
    RefCount& operator=(const RefCount&) { return *this; }  // the count is not copied
    virtual ~RefCount() = default;

    virtual void DecRef() { --count_; }
    virtual void IncRef() { ++count_; }
    virtual int UnReferenced() { return count_ == 0 ? 1 : 0; }

    int32_t ReferenceCount() const { return count_; }

private:
    int32_t count_ = 0;
};

template <class T>
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(T* object) : object_(object) { AddReference(); }  // NOLINT: handles convert
    ObjectRef(const ObjectRef& other) : object_(other.object_) { AddReference(); }
    ObjectRef(ObjectRef&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
    template <class U>
    ObjectRef(const ObjectRef<U>& other) : object_(other.Object()) {  // NOLINT
        AddReference();
    }
    ~ObjectRef() { Unbind(); }

    ObjectRef& operator=(const ObjectRef& other) { return Rebind(other.object_); }
    ObjectRef& operator=(ObjectRef&& other) noexcept {
        if (this != &other) {
            Unbind();
            object_ = other.object_;
            other.object_ = nullptr;
        }
        return *this;
    }
    ObjectRef& operator=(T* object) { return Rebind(object); }

    T* Object() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    bool IsNull() const { return object_ == nullptr; }
    explicit operator bool() const { return object_ != nullptr; }

    bool operator==(const ObjectRef& other) const { return object_ == other.object_; }
    bool operator!=(const ObjectRef& other) const { return object_ != other.object_; }
    bool operator<(const ObjectRef& other) const { return object_ < other.object_; }

private:
    void AddReference() {
        if (object_ != nullptr) object_->IncRef();
    }

    ObjectRef& Rebind(T* object) {
        if (object == object_) return *this;
        if (object != nullptr) object->IncRef();  // before Unbind: object may be owned by old
        Unbind();
        object_ = object;
        return *this;
    }

// GCC follows one handle's delete into the next handle's release of the same object and
// cannot see that the count kept the object alive in between.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif
    void Unbind() {
        if (object_ == nullptr) return;
        T* old = object_;
        object_ = nullptr;
        old->DecRef();
        if (old->UnReferenced()) Destroy(old, 0);
    }
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic pop
#endif

    // Objects that live in memory of their own (a pool) say how they go; others are
    // deleted.
    template <class U>
    static auto Destroy(U* object, int) -> decltype(object->DestroyUnreferenced(), void()) {
        object->DestroyUnreferenced();
    }
    template <class U>
    static void Destroy(U* object, long) {
        delete object;
    }

    T* object_ = nullptr;
};

}  // namespace DWFUtil
