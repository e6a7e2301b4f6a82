/*
 * Checks how the component registers, hands out objects, counts what keeps it loaded, reports
 * failures and answers QueryInterface. The fixture writes a registry file for each test before its
 * body runs, so the lookups read keys that RegisterServer has just made. Data objects and wrappers
 * come from Create, which goes through the class factory. Two kinds of state outlive a single call
 * and fix the order of steps: the thread's error information, which GetErrorInfo takes away, and
 * the lock a wrapper holds until it is released.
 */
#include "automation_test_support.h"

#include "automation/error_detail.h"
#include "platform/posix/registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace AutomationTest;

namespace {

// Reads a value below HKEY_CLASSES_ROOT. The result of GetValue is not looked at, so a failed read
// shows up as a mismatch with the expected text.
std::string RegistryValue(const std::string& key, const std::string& name = "") {
    std::string value;
    Platform::Registry::Current().GetValue("HKEY_CLASSES_ROOT\\" + key, name, value);
    return value;
}

// Gives the class a ProgID leads to as text in braces. A failed lookup becomes the word "none", so
// a table of cases can expect failure in the same column as a CLSID.
std::string ClassOfProgId(const char16_t* progId) {
    CLSID clsid{};
    if (FAILED(CLSIDFromProgID(progId, &clsid))) return "none";
    // The text form of a GUID is 38 characters with its braces, 39 with the terminating null, so
    // 40 units hold it.
    OLECHAR text[40];
    StringFromGUID2(clsid, text, 40);
    return Text(text).Utf8();
}

}  // namespace

using Registration = RegisteredComponent;

TEST_F(Registration, KeysAndSharedProgIds) {
    const std::string item = "CLSID\\{694177E9-6851-4913-901A-C2FA9A8C66BA}";
    EXPECT_EQ(RegistryValue(item), "CEDMItem Class");
    EXPECT_EQ(RegistryValue(item, "AppID"), "{8C8D64BD-9174-46AA-8A29-047FF269AC74}");
    EXPECT_EQ(RegistryValue(item + "\\ProgID"), "Plintary.CEDMItem.1");
    EXPECT_EQ(RegistryValue(item + "\\VersionIndependentProgID"), "Plintary.CEDMItem");
    EXPECT_EQ(RegistryValue(item + "\\InprocServer32"), "/opt/plintary/libplintary.so");
    EXPECT_EQ(RegistryValue(item + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(RegistryValue(item + "\\TypeLib"), "{939610CD-83DC-444C-AF4B-25EBBB4819E5}");
    // This key is checked for existence alone, since the test expects no value in it.
    EXPECT_TRUE(
        Platform::Registry::Current().KeyExists("HKEY_CLASSES_ROOT\\" + item + "\\Programmable"));
    EXPECT_EQ(RegistryValue("Plintary.CEDMItem\\CurVer"), "Plintary.CEDMItem.1");
    EXPECT_EQ(RegistryValue("AppID\\{8C8D64BD-9174-46AA-8A29-047FF269AC74}"), "Plintary");
    EXPECT_EQ(RegistryValue("AppID\\Plintary.DLL", "AppID"),
              "{8C8D64BD-9174-46AA-8A29-047FF269AC74}");

    struct Case {
        const char16_t* progId;
        const char* clsid;
    };
    // Versioned ProgIDs hold a shortened class name, so two classes can meet in one.
    // CEDMAlternateIdentifier and CEDMAlternateIdentifiers, cut to 22 characters, both become
    // CEDMAlternateIdentifie; the table expects that shared ProgID to lead to the plural class,
    // while the two full names still lead to different classes.
    const Case cases[] = {
        {u"Plintary.CEDMAlternateIdentifier", "{21D4B71C-3C75-4970-9E71-C3A0FBF5CE7B}"},
        {u"Plintary.CEDMAlternateIdentifie.1", "{390F43E4-AC97-43DE-B4D0-44379CFAC7F4}"},
        {u"Plintary.CEDMAlternateIdentifiers", "{390F43E4-AC97-43DE-B4D0-44379CFAC7F4}"},
        {u"Plintary.CEDMApprovedManufacturer", "{D6B69729-F5CD-4BD8-BCAD-CB08B671AE76}"},
        {u"Plintary.CEDMApprovedManufactur.1", "{D6B69729-F5CD-4BD8-BCAD-CB08B671AE76}"},
        {u"Plintary.CGorvexWrapper", "{456EB153-E8FE-4CB5-8B8A-9A862D5CB64C}"},
        {u"Plintary.CGorvexWrapper.1", "{456EB153-E8FE-4CB5-8B8A-9A862D5CB64C}"},
        {u"Plintary.NoSuchClass", "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassOfProgId(c.progId), c.clsid) << Text(c.progId).Utf8();

    // Each class's own key still names its own, shortened ProgID.
    LPOLESTR progId = nullptr;
    ASSERT_EQ(
        ProgIDFromCLSID(DWFAutomation::ClassOf<IEDMApprovedManufacturerList>().clsid, &progId),
        S_OK);
    EXPECT_EQ(Text(progId).Utf8(), "Plintary.CEDMApprovedManufactur.1");
    // ProgIDFromCLSID allocates the string with the COM task allocator, and the caller frees it.
    CoTaskMemFree(progId);

    ASSERT_EQ(DWFAutomation::UnregisterServer("/opt/plintary/libplintary.so"), S_OK);
    EXPECT_EQ(ClassOfProgId(u"Plintary.CEDMItem"), "none");
    EXPECT_FALSE(Platform::Registry::Current().KeyExists("HKEY_CLASSES_ROOT\\" + item));
    EXPECT_FALSE(Platform::Registry::Current().KeyExists("HKEY_CLASSES_ROOT\\AppID\\Plintary.DLL"));
    // Unregistering takes away the component's own keys but leaves the CLSID parent, under which
    // other components register as well.
    EXPECT_TRUE(Platform::Registry::Current().KeyExists("HKEY_CLASSES_ROOT\\CLSID"));
}

TEST_F(Registration, FactoriesAndUnloading) {
    // The error information an earlier failure left on this thread is an object of the
    // module too, which keeps it loaded until the thread's next error replaces it.
    SetErrorInfo(0, nullptr);
    const GUID unknown = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    // The pointer starts as a non-null value, so the null check below proves that a refused
    // request clears it.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(DWFAutomation::GetClassObject(unknown, IID_IClassFactory, &object),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(DWFAutomation::CanUnloadNow(), S_OK);
    {
        // The inner scope releases these references before the next CanUnloadNow, which expects
        // nothing to be alive any more.
        Ref<IEDMAlternateIdentifier> identifier;
        ASSERT_EQ(Create(identifier), S_OK);
        EXPECT_EQ(DWFAutomation::CanUnloadNow(), S_FALSE);
        Ref<ISupportErrorInfo> support;
        ASSERT_EQ(identifier->QueryInterface(IID_ISupportErrorInfo,
                                             reinterpret_cast<void**>(support.Out())),
                  S_OK);
        EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IEDMAlternateIdentifier), S_OK);
        // The object vouches for rich error information on its own interface and answers S_FALSE
        // for that of another class.
        EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IEDMItem), S_FALSE);
        Ref<IEDMItem> wrong;
        EXPECT_EQ(identifier->QueryInterface(IID_IEDMItem, reinterpret_cast<void**>(wrong.Out())),
                  E_NOINTERFACE);
    }
    EXPECT_EQ(DWFAutomation::CanUnloadNow(), S_OK);
    Ref<IClassFactory> factory;
    ASSERT_EQ(
        DWFAutomation::GetClassObject(DWFAutomation::ClassOf<IEDMItem>().clsid, IID_IClassFactory,
                                      reinterpret_cast<void**>(factory.Out())),
        S_OK);
    factory->LockServer(TRUE);
    EXPECT_EQ(DWFAutomation::CanUnloadNow(), S_FALSE);
    factory->LockServer(FALSE);
    // The factory is still held here and the answer is S_OK all the same: the lock count keeps the
    // module loaded, a reference to a factory does not.
    EXPECT_EQ(DWFAutomation::CanUnloadNow(), S_OK);
    Ref<IUnknown> aggregated;
    // The factory serves merely as some non-null outer object. IUnknown is the one interface COM
    // lets an aggregating caller ask for, so the refusal is due to the aggregation and not to the
    // IID.
    EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(factory.get()), IID_IUnknown,
                                      reinterpret_cast<void**>(aggregated.Out())),
              CLASS_E_NOAGGREGATION);
}

TEST_F(Registration, FailuresCarryCodeSourceInterfaceAndText) {
    Ref<IGorvexWrapper> wrapper;
    ASSERT_EQ(Create(wrapper), S_OK);
    Text path(u"/nonexistent/plan.pdf"), entry;
    // No creation run is open.
    EXPECT_EQ(static_cast<uint32_t>(wrapper->AddEPlotPage(path.get(), entry.Out())), 0x8004020Eu);
    IErrorInfo* info = nullptr;
    // GetErrorInfo hands over the thread's error object and clears the slot, so everything is read
    // from this one pointer, which is then released.
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    GUID guid{};
    info->GetGUID(&guid);
    EXPECT_TRUE(IsEqualGUID(guid, IID_IGorvexWrapper));
    Text source, description;
    info->GetSource(source.Out());
    info->GetDescription(description.Out());
    info->Release();
    EXPECT_EQ(source.Utf8(), "Plintary.CGorvexWrapper.1");
    EXPECT_EQ(description.Utf8(), "Toolkit_Usage_Error");
    EXPECT_EQ(wrapper->AddEPlotPage(path.get(), nullptr), E_POINTER);

    // Late bound, the same failure arrives as an exception record.
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_BSTR;
    // The string is borrowed from path. The argument is therefore not cleared afterwards, as
    // VariantClear would free a BSTR that path still holds.
    argument.bstrVal = path.get();
    DISPPARAMS one{&argument, nullptr, 1, 0};
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO exception{};
    // The member is called by its number without GetIDsOfNames, so renumbering the interface would
    // fail here. Invoke itself answers the general DISP_E_EXCEPTION, and the real code travels in
    // scode.
    EXPECT_EQ(wrapper->Invoke(2, IID_NULL, 0, DISPATCH_METHOD, &one, &result, &exception, nullptr),
              DISP_E_EXCEPTION);
    EXPECT_EQ(static_cast<uint32_t>(exception.scode), 0x8004020Eu);
    EXPECT_EQ(Text(exception.bstrDescription).Utf8(), "Toolkit_Usage_Error");
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
}

TEST_F(Registration, AWrapperOnAnotherThreadWaitsForTheFirstToGo) {
    Ref<IGorvexWrapper> first;
    ASSERT_EQ(Create(first), S_OK);
    Ref<IGorvexWrapper> sameThread;  // the lock is recursive: no wait on one thread
    ASSERT_EQ(Create(sameThread), S_OK);
    // This gives back the second hold, so that first alone keeps the other thread waiting.
    sameThread.Reset();

    std::atomic<bool> created{false};
    std::thread other([&] {
        // The reference lives inside the thread function, so the wrapper is released on the thread
        // that made it, as a recursive lock requires.
        Ref<IGorvexWrapper> second;
        EXPECT_EQ(Create(second), S_OK);
        created = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // EXPECT and not ASSERT: leaving the test here would destroy a thread that has not been
    // joined, which terminates the program.
    EXPECT_FALSE(created);
    // The release has to come before the join, since the other thread cannot finish while this
    // wrapper exists.
    first.Reset();
    other.join();
    EXPECT_TRUE(created);
}

// The component's own objects answer IUnknown alike, whatever made them: the error
// information of the COM layer and of the component's failures, a class factory, a data
// object. Each hands out the interfaces it has (QueryInterface of IUnknown gives the same
// object each time), refuses others with a null pointer, and the two kinds of error
// information answer GetGUID(null) alike.
TEST_F(Registration, OwnObjectsAnswerIUnknownAlike) {
    Ref<IGorvexWrapper> wrapper;
    ASSERT_EQ(Create(wrapper), S_OK);
    Text path(u"/nonexistent/plan.pdf"), entry;
    // The call is made for its failure, which leaves the component's error object on the thread
    // for GetErrorInfo to fetch.
    wrapper->AddEPlotPage(path.get(), entry.Out());
    Ref<IErrorInfo> reported;
    ASSERT_EQ(GetErrorInfo(0, reported.Out()), S_OK);
    Ref<ICreateErrorInfo> creating;
    ASSERT_EQ(CreateErrorInfo(creating.Out()), S_OK);
    Ref<IErrorInfo> created;
    ASSERT_EQ(creating->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(created.Out())),
              S_OK);
    for (IErrorInfo* info : {reported.get(), created.get()}) {
        EXPECT_EQ(info->GetGUID(nullptr), E_INVALIDARG);
        IUnknown* first = nullptr;
        IUnknown* second = nullptr;
        ASSERT_EQ(info->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&first)), S_OK);
        ASSERT_EQ(info->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&second)), S_OK);
        EXPECT_EQ(first, second);
        first->Release();
        second->Release();
    }
    Ref<IClassFactory> factory;
    ASSERT_EQ(DWFAutomation::GetClassObject(CLSID_CEDMItem, IID_IClassFactory,
                                            reinterpret_cast<void**>(factory.Out())),
              S_OK);
    struct Case {
        IUnknown* object;
        const IID* iid;
        HRESULT answer;
    };
    // The first four rows tell the two kinds of error object apart: the component's own has the
    // detail interface and cannot be written to, the one from CreateErrorInfo is the reverse.
    const Case cases[] = {
        {reported.get(), &IID_IErrorDetail, S_OK},
        {reported.get(), &IID_ICreateErrorInfo, E_NOINTERFACE},
        {created.get(), &IID_ICreateErrorInfo, S_OK},
        {created.get(), &IID_IErrorDetail, E_NOINTERFACE},
        {factory.get(), &IID_IClassFactory, S_OK},
        {factory.get(), &IID_IDispatch, E_NOINTERFACE},
        {wrapper.get(), &IID_IDispatch, S_OK},
        {wrapper.get(), &IID_ISupportErrorInfo, S_OK},
        {wrapper.get(), &IID_IEDMItem, E_NOINTERFACE},
    };
    for (const Case& c : cases) {
        int sentinel = 0;
        // Starting from a real address shows that a refusal writes null and does not just leave
        // the pointer alone.
        void* answered = &sentinel;
        EXPECT_EQ(c.object->QueryInterface(*c.iid, &answered), c.answer);
        // A successful QueryInterface added a reference, which is given back here.
        if (SUCCEEDED(c.answer)) static_cast<IUnknown*>(answered)->Release();
        else EXPECT_EQ(answered, nullptr);
    }
    EXPECT_EQ(wrapper->QueryInterface(IID_IDispatch, nullptr), E_POINTER);
}
