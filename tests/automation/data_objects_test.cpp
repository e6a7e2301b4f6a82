/*
 * Exercises the EDM data objects on their own, without making a package. Values are put and read
 * back to show what is normalised, replaced or refused on the way; collections are filled and
 * fetched again to show that several data objects can stand for one model object; and the same
 * members are then called through IDispatch by number. Objects come from the class factory by way
 * of Create, and children from the Set and Add calls of their parents.
 */
#include "automation_test_support.h"

#include "util/dwf_result.h"

#include <gtest/gtest.h>

using namespace AutomationTest;

namespace {

// Taking the getter as a member pointer lets one helper read any text property of an item. A
// getter that fails is reported here, but the test goes on.
std::string Read(IEDMItem* item, HRESULT (STDMETHODCALLTYPE IEDMItem::*get)(BSTR*)) {
    Text value;
    EXPECT_EQ((item->*get)(value.Out()), S_OK);
    return value.Utf8();
}

}  // namespace

using DataObjects = RegisteredComponent;

TEST_F(DataObjects, PropertiesNormaliseAndUniqueIdentifiersCarryAnUnderscore) {
    Ref<IEDMItem> item;
    ASSERT_EQ(Create(item), S_OK);
    // A property that was never put reads as its own name, not as empty text.
    EXPECT_EQ(Read(item.get(), &IEDMItem::get_itemID), "ItemID");
    EXPECT_EQ(Read(item.get(), &IEDMItem::get_itemUniqueID), "ItemUniqueID");

    Text prod(u"PROD");
    // A known short form is accepted and stored as the full term: PROD reads back as Production.
    ASSERT_EQ(item->put_globalLifeCyclePhase(prod.get()), S_OK);
    EXPECT_EQ(Read(item.get(), &IEDMItem::get_globalLifeCyclePhase), "Production");
    EXPECT_EQ(Read(item.get(), &IEDMItem::get_globalLifeCyclePhaseOtherDescription),
              "GlobalLifeCyclePhaseOtherDescription");  // companions are the client's

    Text unique(u"A-100");
    ASSERT_EQ(item->put_itemUniqueID(unique.get()), S_OK);
    // The getter takes the underscore off again, so clients see the text they put.
    EXPECT_EQ(Read(item.get(), &IEDMItem::get_itemUniqueID), "A-100");

    ASSERT_EQ(item->put_description(nullptr), S_OK);  // no text stores the empty value
    EXPECT_EQ(Read(item.get(), &IEDMItem::get_description), "");
    EXPECT_EQ(item->get_description(nullptr), E_POINTER);
}

TEST_F(DataObjects, TextIsKeptAsUtf8SoAnUnpairedSurrogateReadsBackAsReplacement) {
    Ref<IEDMItem> item;
    ASSERT_EQ(Create(item), S_OK);
    // The first text has a proper surrogate pair and survives unchanged. In the second a high
    // surrogate is followed by a plain letter; the literal is split because the hex escape would
    // otherwise take in the b. The third has a pair in the wrong order, so each half stands alone
    // and gives a replacement character of its own.
    const struct {
        std::u16string put, read;
    } cases[] = {
        {u"caf\u00E9 \U0001F600", u"caf\u00E9 \U0001F600"},
        {u"a\xD800"
         "b",
         u"a\uFFFDb"},
        {u"\xDE00\xD83D", u"\uFFFD\uFFFD"},
    };
    for (const auto& c : cases) {
        Text value(c.put.c_str());
        ASSERT_EQ(item->put_description(value.get()), S_OK);
        Text read;
        ASSERT_EQ(item->get_description(read.Out()), S_OK);
        EXPECT_EQ(std::u16string(read.get(), SysStringLen(read.get())), c.read);
    }
}

// The package's XML cannot carry a NUL: a text with one is refused, the value kept.
TEST_F(DataObjects, TextWithANulIsRefusedAndTheValueKept) {
    Ref<IEDMItem> item;
    ASSERT_EQ(Create(item), S_OK);
    // The lengths are explicit because a length taken from the literal would stop at the NUL. The
    // second text is a lone NUL, which is refused too, although a null pointer is accepted as the
    // empty value.
    for (const std::u16string& put : {std::u16string(u"a\0b", 3), std::u16string(u"\0", 1)}) {
        Text value;
        *value.Out() = SysAllocStringLen(put.data(), static_cast<UINT>(put.size()));
        EXPECT_EQ(item->put_description(value.get()),
                  DWF::DwfResult::ComCode(DWF::DwfResult::Invalid_Argument_Error));
        // Still the initial value: not even the part before the NUL was stored.
        EXPECT_EQ(Read(item.get(), &IEDMItem::get_description), "Description");
    }
}

TEST_F(DataObjects, CollectionsAreOneBasedAndChildrenShared) {
    Ref<IEDMPackageData> data;
    ASSERT_EQ(Create(data), S_OK);
    Ref<IEDMItems> none;
    // Asking for a child that was never set succeeds and gives a null pointer, so clients must
    // test the pointer and not only the code.
    ASSERT_EQ(data->GetEDMItems(none.Out()), S_OK);
    EXPECT_FALSE(none);

    Ref<IEDMItems> items;
    ASSERT_EQ(data->SetEDMItems(items.Out()), S_OK);
    // Starts at a value no count can have, so that the 0 below must come from the call.
    LONG count = -1;
    ASSERT_EQ(items->GetEDMItemCount(&count), S_OK);
    EXPECT_EQ(count, 0);
    Ref<IEDMItem> first, second;
    ASSERT_EQ(items->AddEDMItem(first.Out()), S_OK);
    ASSERT_EQ(items->AddEDMItem(second.Out()), S_OK);
    Text name(u"first");
    first->put_itemID(name.get());

    // With two items the valid indexes are 1 and 2; just below, negative and just above all answer
    // S_OK with no object.
    for (LONG index : {0L, -1L, 3L}) {
        Ref<IEDMItem> outside;
        EXPECT_EQ(items->GetEDMItem(index, outside.Out()), S_OK);
        EXPECT_FALSE(outside) << index;
    }
    Ref<IEDMItem> again;
    ASSERT_EQ(items->GetEDMItem(1, again.Out()), S_OK);
    EXPECT_EQ(Read(again.get(), &IEDMItem::get_itemID), "first");
    EXPECT_NE(again.get(), first.get());  // a new data object over the same model object

    Ref<IEDMItems> fetched;
    ASSERT_EQ(data->GetEDMItems(fetched.Out()), S_OK);
    ASSERT_EQ(fetched->GetEDMItemCount(&count), S_OK);
    EXPECT_EQ(count, 2);

    // A second Set replaces the child and everything below it.
    Ref<IEDMItems> replacement;
    ASSERT_EQ(data->SetEDMItems(replacement.Out()), S_OK);
    Ref<IEDMItems> current;
    data->GetEDMItems(current.Out());
    current->GetEDMItemCount(&count);
    // The variable held 2 from the check above, so 0 shows the new collection is empty.
    EXPECT_EQ(count, 0);

    Ref<IEDMOtherAttributes> group;
    ASSERT_EQ(data->AddEDMOtherAttributes(group.Out()), S_OK);
    // Two data objects are fetched for the same group: a label put through one must be read
    // through the other.
    Ref<IEDMOtherAttributes> view1, view2;
    data->GetEDMOtherAttributes(1, view1.Out());
    data->GetEDMOtherAttributes(1, view2.Out());
    Text label(u"Mechanical");
    view1->put_groupLabel(label.get());
    Text read;
    view2->get_groupLabel(read.Out());
    EXPECT_EQ(read.Utf8(), "Mechanical");
    EXPECT_EQ(data->GetEDMOtherAttributesCount(nullptr), E_POINTER);
}

TEST_F(DataObjects, LateBoundCallsReachTheSameMembers) {
    Ref<IEDMOtherAttribute> attribute;
    ASSERT_EQ(Create(attribute), S_OK);
    IDispatch* dispatch = attribute.get();

    // The name is given in capitals to show that the lookup ignores case.
    Text dataType(u"DATATYPE"), unknown(u"noSuchMember");
    BSTR names[] = {dataType.get(), unknown.get()};
    DISPID id = 0;
    ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    // The calls below use this number directly, so it is part of what late-bound clients depend
    // on.
    EXPECT_EQ(id, 4);
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names + 1, 1, 0, &id), DISP_E_UNKNOWNNAME);

    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(u"boolean flag");
    // IDispatch wants the new value of a property put as a named argument with this identifier,
    // hence one argument and one name in the record.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS put{&value, &named, 1, 1};
    ASSERT_EQ(
        dispatch->Invoke(4, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr),
        S_OK);
    // The caller still owns the argument after the call and frees its string here.
    VariantClear(&value);

    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT result;
    VariantInit(&result);
    ASSERT_EQ(
        dispatch->Invoke(4, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
        S_OK);
    ASSERT_EQ(result.vt, VT_BSTR);
    // The late-bound put normalises as well: "boolean flag" has become Boolean.
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(result.bstrVal)), u"Boolean");
    VariantClear(&result);
    EXPECT_EQ(dispatch->Invoke(99, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);

    Ref<IEDMItems> items;
    ASSERT_EQ(Create(items), S_OK);
    // Member 1 takes no argument and hands its new item back as the result; the fetch by index 1
    // below finds it.
    ASSERT_EQ(items->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(result.vt, VT_DISPATCH);
    // Drops the reference held by the result before the variable is used again.
    VariantClear(&result);
    VARIANT index;
    VariantInit(&index);
    // A 16-bit index is passed on purpose, as script clients may do; it is converted to the LONG
    // the member takes.
    index.vt = VT_I2;
    index.iVal = 1;
    DISPPARAMS one{&index, nullptr, 1, 0};
    ASSERT_EQ(items->Invoke(3, IID_NULL, 0, DISPATCH_METHOD, &one, &result, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(result.vt, VT_DISPATCH);
    // An index out of range also succeeds, so only the pointer proves that an item was found.
    EXPECT_NE(result.pdispVal, nullptr);
    VariantClear(&result);
    EXPECT_EQ(items->Invoke(3, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr),
              DISP_E_BADPARAMCOUNT);
}
