// What the automation tests share: a registry store of their own, and small helpers for
// BSTRs and COM pointers.
#pragma once

#include "automation/class_info.h"
#include "automation/com_interfaces.h"
#include "automation/module.h"
#include "util/string.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace AutomationTest {

// Points the registry store at a fresh file and registers the component there.
class RegisteredComponent : public ::testing::Test {
protected:
    void SetUp() override {
        const char* dir = std::getenv("TMPDIR");
        path_ = std::string(dir ? dir : "/tmp") + "/plintary_registry_" + std::to_string(getpid()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::remove(path_.c_str());
        setenv("PLINTARY_REGISTRY", path_.c_str(), 1);
        ASSERT_EQ(DWFAutomation::RegisterServer("/opt/plintary/libplintary.so"), S_OK);
    }
    void TearDown() override {
        unsetenv("PLINTARY_REGISTRY");
        std::remove(path_.c_str());
        std::remove((path_ + ".lock").c_str());
    }
    std::string path_;
};

// Owns a BSTR.
class Text {
public:
    Text() = default;
    explicit Text(const char16_t* text) : text_(SysAllocString(text)) {}
    explicit Text(const std::string& utf8) : text_(DWFUtil::String::FromUtf8(utf8).ToBSTR()) {}
    ~Text() { SysFreeString(text_); }
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    BSTR* Out() {
        SysFreeString(text_);
        text_ = nullptr;
        return &text_;
    }
    BSTR get() const { return text_; }
    std::string Utf8() const {
        return std::string(DWFUtil::String(text_, 0, SysStringLen(text_)).NarrowView());
    }

private:
    BSTR text_ = nullptr;
};

// Owns one reference to an interface.
template <class T>
class Ref {
public:
    Ref() = default;
    ~Ref() { Reset(); }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    T** Out() {
        Reset();
        return &object_;
    }
    T* operator->() const { return object_; }
    T* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    void Reset() {
        if (object_ != nullptr) object_->Release();
        object_ = nullptr;
    }

private:
    T* object_ = nullptr;
};

// Makes an object through the module's class factory, as clients do.
template <class Interface>
HRESULT Create(Ref<Interface>& out) {
    Ref<IClassFactory> factory;
    const DWFAutomation::ClassInfo& info = DWFAutomation::ClassOf<Interface>();
    HRESULT hr = DWFAutomation::GetClassObject(info.clsid, IID_IClassFactory,
                                               reinterpret_cast<void**>(factory.Out()));
    if (FAILED(hr)) return hr;
    return factory->CreateInstance(nullptr, info.iid, reinterpret_cast<void**>(out.Out()));
}

}  // namespace AutomationTest
