/*
 * Follows ownership through the two COM handle types by watching what they leave behind. For
 * ComRef a counting object reports its references after each step; for Bstr the moved-from handle
 * must be null and the text must arrive intact.
 */
#include "util/com_handles.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using DWFUtil::Bstr;
using DWFUtil::ComRef;

// Made with one reference, its creator's; tells how many are left.
class Counted final : public IUnknown {
public:
    // The count lives with the test, not in the object, so it can still be read after the object
    // has deleted itself.
    explicit Counted(ULONG& references) : references_(references) { references_ = 1; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The result is copied first because the member may not be read once the object is
        // deleted.
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

private:
    ULONG& references_;
};

TEST(ComRef, AdoptRetainAndDetachMoveReferencesWithoutCountingThemTwice) {
    ULONG references = 0;
    Counted* object = new Counted(references);
    {
        auto adopted = ComRef<Counted>::Adopt(object);
        EXPECT_EQ(references, 1u);
        auto retained = ComRef<Counted>::Retain(*object);
        EXPECT_EQ(references, 2u);
        // Moving into a handle of a base interface hands over the reference, so the count stays at
        // 2.
        ComRef<IUnknown> base(std::move(retained));
        EXPECT_FALSE(retained);
        EXPECT_EQ(base.get(), static_cast<IUnknown*>(object));
        EXPECT_EQ(references, 2u);
        IUnknown* handedOut = base.Detach();
        EXPECT_FALSE(base);
        EXPECT_EQ(references, 2u);
        // Adopt takes the detached reference without adding one, and Reset gives it up: 2 becomes
        // 1.
        ComRef<IUnknown>::Adopt(handedOut).Reset();
        EXPECT_EQ(references, 1u);
    }
    // The reference held by the adopted handle went at the end of the block.
    EXPECT_EQ(references, 0u);
}

TEST(Bstr, MovedAndDetachedTextIsFreedOnce) {
    Bstr first("Zeichnung \xC3\xA4");
    Bstr second(std::move(first));
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_EQ(second.Utf8(), "Zeichnung \xC3\xA4");
    first = std::move(second);
    EXPECT_EQ(second.get(), nullptr);
    const BSTR handedOut = first.Detach();
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_EQ(Bstr::Adopt(handedOut).Utf8(), "Zeichnung \xC3\xA4");
}

}  // namespace
