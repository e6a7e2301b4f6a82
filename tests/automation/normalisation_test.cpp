// The properties' rules as a client meets them: what it writes to a data object, what the
// EDM document then holds, and what the client reads back.
#include "automation_test_support.h"

#include "automation/data_objects.h"
#include "edm/edm_document.h"

#include <gtest/gtest.h>

#include <string>

using namespace AutomationTest;

namespace {

// One row of a table: a property of Interface, the text a client writes to it, and the two forms
// expected afterwards. The row holds the property as a pair of member pointers, so one routine can
// test properties of different interfaces.
template <class Interface>
struct Case {
    // STDMETHODCALLTYPE is part of the pointer's type and has to match the interface's
    // declaration.
    HRESULT (STDMETHODCALLTYPE Interface::*put)(BSTR);
    HRESULT (STDMETHODCALLTYPE Interface::*get)(BSTR*);
    const char* attribute;
    const char* written;
    // Compared with the serialised XML, so a value that XML escapes would have to be given here in
    // its escaped form.
    const char* stored;
    const char* read;
};

// Runs one row against a fresh object, so no row sees what an earlier one wrote. A failed ASSERT
// returns from this function only, and the caller's loop goes on with the next row.
template <class Interface>
void Check(const Case<Interface>& c) {
    SCOPED_TRACE(std::string(c.attribute) + " written as \"" + c.written + "\"");
    Ref<Interface> object;
    ASSERT_EQ(Create(object), S_OK);
    ASSERT_EQ((object.get()->*c.put)(Text(c.written).get()), S_OK);
    Text read;
    ASSERT_EQ((object.get()->*c.get)(read.Out()), S_OK);
    EXPECT_EQ(read.Utf8(), c.read);

    using Implementation = typename DWFAutomation::ImplementationOf<Interface>::type;
    // The interface gives no access to the document, so the test goes through the implementing
    // class to the model object and serialises that.
    auto* own = dynamic_cast<Implementation*>(object.get());
    ASSERT_NE(own, nullptr);
    const std::string document(DWFEDM::ElementText(*own->ModelObject()).NarrowView());
    // The closing quote is part of the search, so a stored value that merely begins with the
    // expected one does not pass.
    EXPECT_NE(document.find(std::string(c.attribute) + "=\"" + c.stored + "\""), std::string::npos)
        << document;
}

}  // namespace

using Normalisation = RegisteredComponent;

// The first four letters of a key decide, in any case; a shorter key must match whole.
TEST_F(Normalisation, AChoiceIsStoredAndReadAsTheValueItsKeyNames) {
    using I = IEDMItem;
    // "PROD" and "protoX" part only at the fourth letter: "prod" gives Production, "prot" gives
    // Prototype. "Pro" is too short for that rule and equals no key, so it falls to Other, as does
    // the empty text. "BUY" equals a three-letter key as a whole, but "buyer" is compared by
    // "buye" and finds nothing.
    const Case<I> items[] = {
        {&I::put_globalLifeCyclePhase, &I::get_globalLifeCyclePhase, "globalLifeCyclePhase", "PROD",
         "Production", "Production"},
        {&I::put_globalLifeCyclePhase, &I::get_globalLifeCyclePhase, "globalLifeCyclePhase",
         "protoX", "Prototype", "Prototype"},
        {&I::put_globalLifeCyclePhase, &I::get_globalLifeCyclePhase, "globalLifeCyclePhase", "Pro",
         "Other", "Other"},
        {&I::put_globalLifeCyclePhase, &I::get_globalLifeCyclePhase, "globalLifeCyclePhase", "",
         "Other", "Other"},
        {&I::put_globalLifeCyclePhase, &I::get_globalLifeCyclePhase, "globalLifeCyclePhase", "disq",
         "Disqualified", "Disqualified"},
        {&I::put_makeBuy, &I::get_makeBuy, "makeBuy", "BUY", "Buy", "Buy"},
        {&I::put_makeBuy, &I::get_makeBuy, "makeBuy", "buyer", "Other", "Other"},
        {&I::put_makeBuy, &I::get_makeBuy, "makeBuy", "Make-to-order", "Make", "Make"},
        {&I::put_makeBuy, &I::get_makeBuy, "makeBuy", "vend", "VendorManaged", "VendorManaged"},
    };
    for (const auto& c : items) Check(c);

    using B = IEDMBillOfMaterialItem;
    // "Kit" is matched whole, so the longer "kits" is not a kit. "subs" misses "suba" by one
    // letter.
    const Case<B> lines[] = {
        {&B::put_billOfMaterialType, &B::get_billOfMaterialType, "billOfMaterialType", "Kit", "Kit",
         "Kit"},
        {&B::put_billOfMaterialType, &B::get_billOfMaterialType, "billOfMaterialType", "kits",
         "Other", "Other"},
        {&B::put_billOfMaterialType, &B::get_billOfMaterialType, "billOfMaterialType", "subs",
         "Other", "Other"},
        {&B::put_billOfMaterialType, &B::get_billOfMaterialType, "billOfMaterialType", "suba",
         "Subassembly", "Subassembly"},
        {&B::put_billOfMaterialType, &B::get_billOfMaterialType, "billOfMaterialType",
         "Reference designator", "Reference", "Reference"},
    };
    for (const auto& c : lines) Check(c);

    using M = IEDMApprovedManufacturerListItem;
    // "UNDER review" is judged by "unde" alone; the rest of the text plays no part.
    const Case<M> parts[] = {
        {&M::put_globalManufacturerPartStatusCode, &M::get_globalManufacturerPartStatusCode,
         "globalManufacturerPartStatusCode", "UNDER review", "UnderQualification",
         "UnderQualification"},
        {&M::put_globalManufacturerPartStatusCode, &M::get_globalManufacturerPartStatusCode,
         "globalManufacturerPartStatusCode", "qual", "QualityHold", "QualityHold"},
    };
    for (const auto& c : parts) Check(c);

    using A = IEDMOtherAttribute;
    // "uri" has three letters and is no key of its own, so it gives Other, although "urir" names
    // UriReference. The last row starts with a two-byte UTF-8 letter; the text matches no key and
    // must come back as Other.
    const Case<A> attributes[] = {
        {&A::put_dataType, &A::get_dataType, "dataType", "DateTimeOffset", "DateTime", "DateTime"},
        {&A::put_dataType, &A::get_dataType, "dataType", "uri", "Other", "Other"},
        {&A::put_dataType, &A::get_dataType, "dataType", "URIReference", "UriReference",
         "UriReference"},
        {&A::put_dataType, &A::get_dataType, "dataType", "\xC3\xA9tat", "Other", "Other"},
    };
    for (const auto& c : attributes) Check(c);
}

// A unique identifier is stored behind an underscore, which the client never sees; other
// properties keep what was written.
TEST_F(Normalisation, AUniqueIdentifierCarriesAnUnderscoreOnlyInTheDocument) {
    using I = IEDMItem;
    // Reading takes off exactly one underscore: "_x" is stored as "__x" and comes back as "_x". An
    // empty identifier is stored as a lone underscore and reads as empty. The itemID row shows
    // that an underscore the client wrote itself is left alone in an ordinary property.
    const Case<I> items[] = {
        {&I::put_itemUniqueID, &I::get_itemUniqueID, "itemUniqueID", "A-100", "_A-100", "A-100"},
        {&I::put_itemUniqueID, &I::get_itemUniqueID, "itemUniqueID", "_x", "__x", "_x"},
        {&I::put_itemUniqueID, &I::get_itemUniqueID, "itemUniqueID", "", "_", ""},
        {&I::put_itemID, &I::get_itemID, "itemID", "_as written", "_as written", "_as written"},
    };
    for (const auto& c : items) Check(c);

    using B = IEDMBillOfMaterialItem;
    // The same rule on a second class, whose identifier has its own attribute name.
    Check(Case<B>{&B::put_billOfMaterialItemUniqueID, &B::get_billOfMaterialItemUniqueID,
                  "billOfMaterialItemUniqueID", "B-2", "_B-2", "B-2"});
}
