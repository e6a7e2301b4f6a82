// Owning handles for what COM calls hand out: a reference to an interface, and a BSTR.
// Every interface pointer and BSTR the component holds is held by one of these.
#pragma once

#include "platform/com.h"
#include "util/string.h"

#include <new>
#include <string>
#include <string_view>
#include <type_traits>

namespace DWFUtil {

// Owns one reference to an interface.
template <class T>
class ComRef {
public:
    ComRef() = default;
    ~ComRef() { Reset(); }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ComRef(ComRef&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
    // A reference to a derived interface held as one to its base.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    ComRef(ComRef<U>&& other) noexcept : object_(other.Detach()) {}  // NOLINT: handles convert
    ComRef& operator=(ComRef&& other) noexcept {
        if (this != &other) {
            Reset();
            object_ = other.object_;
            other.object_ = nullptr;
        }
        return *this;
    }

    // Where a call puts the reference it hands out; drops the one held before.
    T** Out() {
        Reset();
        return &object_;
    }
    // Takes a reference of its own to an object the caller holds.
    static ComRef Retain(T& object) {
        ComRef ref;
        object.AddRef();
        ref.object_ = &object;
        return ref;
    }
    // Takes over a reference already counted for the caller, as a new stream's.
    static ComRef Adopt(T* object) {
        ComRef ref;
        ref.object_ = object;
        return ref;
    }
    // Hands the reference to the caller, who releases it.
    T* Detach() {
        T* object = object_;
        object_ = nullptr;
        return object;
    }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    T* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    void Reset() {
        if (object_ != nullptr) object_->Release();
        object_ = nullptr;
    }

private:
    T* object_ = nullptr;
};

// Owns a BSTR.
class Bstr {
public:
    Bstr() = default;
    explicit Bstr(std::string_view utf8) : text_(NewBstrFromUtf8(utf8)) {
        if (text_ == nullptr) throw std::bad_alloc();
    }
    explicit Bstr(const std::string& utf8) : Bstr(std::string_view(utf8)) {}
    explicit Bstr(const char* utf8) : Bstr(std::string_view(utf8 != nullptr ? utf8 : "")) {}
    explicit Bstr(const String& text) : Bstr(text.NarrowView()) {}
    // The units as they are, unpaired surrogates too.
    explicit Bstr(const OLECHAR* text)
        : text_(SysAllocStringLen(
              text,
              text != nullptr ? static_cast<UINT>(std::char_traits<OLECHAR>::length(text)) : 0)) {
        if (text_ == nullptr) throw std::bad_alloc();
    }
    ~Bstr() { SysFreeString(text_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    Bstr(Bstr&& other) noexcept : text_(other.Detach()) {}
    Bstr& operator=(Bstr&& other) noexcept {
        if (this != &other) {
            SysFreeString(text_);
            text_ = other.Detach();
        }
        return *this;
    }

    // Takes over a text the caller owns; a null one too, as when allocating it failed.
    static Bstr Adopt(BSTR text) {
        Bstr owned;
        owned.text_ = text;
        return owned;
    }

    // Where a call puts the text it hands out; frees the one held before.
    BSTR* Out() {
        SysFreeString(text_);
        text_ = nullptr;
        return &text_;
    }
    // Hands the text to the caller, who frees it.
    BSTR Detach() {
        BSTR text = text_;
        text_ = nullptr;
        return text;
    }
    BSTR get() const { return text_; }
    std::string Utf8() const { return Utf8Of(text_); }

    static std::string Utf8Of(BSTR text) { return Utf8FromUtf16(text, SysStringLen(text)); }

private:
    BSTR text_ = nullptr;
};

}  // namespace DWFUtil
