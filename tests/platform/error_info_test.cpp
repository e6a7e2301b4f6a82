/*
 * Exercises the per-thread error slot and the object that travels through it. An error is filled
 * in through ICreateErrorInfo, read back through IErrorInfo on the same object, and handed over
 * with SetErrorInfo and GetErrorInfo. Two helpers leave and take an error, so that replacement,
 * clearing and separation between threads can be checked by description alone.
 */
#include "platform/com.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

const GUID kInterface = {
    0xE810A77F, 0x645E, 0x43BA, {0xB1, 0x1B, 0x1F, 0x4F, 0xF3, 0xEC, 0xA9, 0xF8}};

// A new error object with the description set, as the thread's current error information.
void LeaveError(const char16_t* description) {
    ICreateErrorInfo* creator = nullptr;
    ASSERT_EQ(CreateErrorInfo(&creator), S_OK);
    creator->SetDescription(const_cast<LPOLESTR>(description));
    IErrorInfo* info = nullptr;
    ASSERT_EQ(creator->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)), S_OK);
    // Both interfaces count references on one object, so info keeps it alive after the creator's
    // reference goes.
    creator->Release();
    ASSERT_EQ(SetErrorInfo(0, info), S_OK);
    // The slot holds its own reference, so dropping this one doesn't destroy the error.
    info->Release();
}

// Takes the thread's current error information; its description, or "(none)".
std::u16string TakeErrorDescription() {
    IErrorInfo* info = nullptr;
    const HRESULT hr = GetErrorInfo(0, &info);
    // An empty slot is reported as S_FALSE with a null pointer. S_FALSE is a success code, so a
    // FAILED test would not catch it.
    if (hr == S_FALSE && info == nullptr) return u"(none)";
    EXPECT_EQ(hr, S_OK);
    BSTR description = nullptr;
    EXPECT_EQ(info->GetDescription(&description), S_OK);
    std::u16string text = description == nullptr ? u"(null)" : description;
    SysFreeString(description);
    // GetErrorInfo hands its reference to the caller and GetDescription a string to free, so both
    // are given up here, once the text is copied.
    info->Release();
    return text;
}

}  // namespace

TEST(ErrorInfo, WhatTheCreatorSetsTheReceiverReads) {
    ICreateErrorInfo* creator = nullptr;
    ASSERT_EQ(CreateErrorInfo(&creator), S_OK);
    IErrorInfo* info = nullptr;
    ASSERT_EQ(creator->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)), S_OK);

    OLECHAR unset[] = u"unset";
    // Starts non-null so that the check below proves GetSource writes null for a source that was
    // never set.
    BSTR source = unset;
    EXPECT_EQ(info->GetSource(&source), S_OK);
    EXPECT_EQ(source, nullptr);

    OLECHAR sourceText[] = u"Plintary.CGorvexWrapper.1";
    OLECHAR descriptionText[] = u"Corrupt_File_Error";
    OLECHAR helpText[] = u"help.chm";
    EXPECT_EQ(creator->SetGUID(kInterface), S_OK);
    EXPECT_EQ(creator->SetSource(sourceText), S_OK);
    EXPECT_EQ(creator->SetDescription(descriptionText), S_OK);
    EXPECT_EQ(creator->SetHelpFile(helpText), S_OK);
    EXPECT_EQ(creator->SetHelpContext(42), S_OK);
    sourceText[0] = u'X';  // the object keeps copies

    GUID guid{};
    BSTR description = nullptr;
    BSTR helpFile = nullptr;
    DWORD helpContext = 0;
    EXPECT_EQ(info->GetGUID(&guid), S_OK);
    EXPECT_EQ(info->GetSource(&source), S_OK);
    EXPECT_EQ(info->GetDescription(&description), S_OK);
    EXPECT_EQ(info->GetHelpFile(&helpFile), S_OK);
    EXPECT_EQ(info->GetHelpContext(&helpContext), S_OK);
    EXPECT_TRUE(guid == kInterface);
    EXPECT_EQ(std::u16string(source), u"Plintary.CGorvexWrapper.1");
    EXPECT_EQ(std::u16string(description), u"Corrupt_File_Error");
    EXPECT_EQ(SysStringLen(description), 18u);
    EXPECT_EQ(std::u16string(helpFile), u"help.chm");
    EXPECT_EQ(helpContext, 42u);
    SysFreeString(source);
    SysFreeString(description);
    SysFreeString(helpFile);

    IUnknown* viaInfo = nullptr;
    IUnknown* viaCreator = nullptr;
    ICreateErrorInfo* creatorAgain = nullptr;
    // Any non-null start value would do; the refused query must overwrite it with null.
    void* unsupported = &viaInfo;
    info->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&viaInfo));
    creator->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&viaCreator));
    EXPECT_EQ(viaInfo, viaCreator);  // one object
    EXPECT_EQ(info->QueryInterface(IID_ICreateErrorInfo, reinterpret_cast<void**>(&creatorAgain)),
              S_OK);
    EXPECT_EQ(creatorAgain, creator);
    EXPECT_EQ(info->QueryInterface(IID_IDispatch, &unsupported), E_NOINTERFACE);
    EXPECT_EQ(unsupported, nullptr);
    viaInfo->Release();
    viaCreator->Release();
    creatorAgain->Release();
    info->Release();
    // Each QueryInterface above was matched by a Release, so the creator's reference is the last
    // one and the count reaches 0.
    EXPECT_EQ(creator->Release(), 0u);
}

TEST(ErrorInfo, TakingTheCurrentErrorClearsIt) {
    EXPECT_EQ(TakeErrorDescription(), u"(none)");
    LeaveError(u"first");
    LeaveError(u"second");  // replaces, and drops, the first
    EXPECT_EQ(TakeErrorDescription(), u"second");
    EXPECT_EQ(TakeErrorDescription(), u"(none)");

    LeaveError(u"dropped");
    EXPECT_EQ(SetErrorInfo(0, nullptr), S_OK);
    EXPECT_EQ(TakeErrorDescription(), u"(none)");
}

TEST(ErrorInfo, EachThreadHasItsOwn) {
    LeaveError(u"main");
    std::u16string seenByOther;
    // The new thread must find its slot empty although the main thread's is full, and what it
    // leaves there must not show up here after the join.
    std::thread other([&seenByOther] {
        seenByOther = TakeErrorDescription();
        LeaveError(u"other");  // still held when the thread ends
    });
    other.join();
    EXPECT_EQ(seenByOther, u"(none)");
    EXPECT_EQ(TakeErrorDescription(), u"main");
}
