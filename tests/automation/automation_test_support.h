// What the automation tests share: a registry store of their own, and small helpers for
// BSTRs and COM pointers.
#pragma once

#include "automation/class_info.h"
#include "automation/com_interfaces.h"
#include "automation/entry_points.h"
#include "util/com_handles.h"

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

template <class T>
using Ref = DWFUtil::ComRef<T>;
using Text = DWFUtil::Bstr;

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
