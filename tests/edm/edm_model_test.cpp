/*
 * Pins how EDM elements behave in memory: their initial attribute values, access by index or XML
 * name, child slots and lists, reference counts, and the stores they live in. NewElement makes an
 * element in a store of its own and NewElementBeside puts another into the store of a given one,
 * which is how the tests build trees. Most results are checked through Text, which writes an
 * element with its children. Unset attributes are written with their initial values, so the
 * attribute strings at the top are joined into the expected text wherever an element is left
 * untouched.
 */
#include "edm/edm_document.h"
#include "edm/edm_model.h"
#include "util/dwf_result.h"
#include "util/byte_sink.h"
#include "xml/xml_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace DWFEDM;
using DWF::DwfResult;
using DWFUtil::ObjectRef;
using DWFUtil::String;

namespace {

// The attributes of each element as a new object writes them.
const std::string PackageDataAttributes =
    R"( documentID="DocumentID" documentCreateDate="DocumentCreateDate")"
    R"( documentModificationDate="DocumentModificationDate" originatorByName="OriginatorByName")"
    R"( originatedByID="OriginatedByID" description="Description")";
// These strings begin with a blank because they are appended directly to the element's name. Their
// order is the order of writing, so moving an attribute changes the expected documents.
const std::string ItemAttributes =
    R"( itemID="ItemID" itemUniqueID="ItemUniqueID" globalLifeCyclePhase="GlobalLifeCyclePhase")"
    R"( globalLifeCyclePhaseOtherDescription="GlobalLifeCyclePhaseOtherDescription")"
    R"( globalProductType="GlobalProductType" itemClassification="ItemClassification")"
    R"( revisionID="RevisionID" category="Category" globalUnitOfMeasure="GlobalUnitOfMeasure")"
    R"( globalAccuracy="GlobalAccuracy" globalMinQuantity="GlobalMinQuantity" makeBuy="MakeBuy")"
    R"( makeBuyOtherDescription="MakeBuyOtherDescription")"
    R"( revisionReleasedDate="RevisionReleasedDate" ownerName="OwnerName")"
    R"( ownerContactID="OwnerContactID" isTopLevel="IsTopLevel" description="Description")";
const std::string OtherAttributeAttributes =
    R"( name="Name" value="Value" units="Units" dataType="DataType")"
    R"( dataTypeOtherDescription="DataTypeOtherDescription" description="Description")";
const std::string AttachmentAttributes =
    R"( fileName="FileName" universalResourceID="UniversalResourceID" fileID="FileID")"
    R"( versionID="VersionID" fileSize="FileSize" checkSum="CheckSum" description="Description")"
    R"( globalMimeType="GlobalMimeType" attachmentCreateDate="AttachmentCreateDate")"
    R"( attachmentModificationDate="AttachmentModificationDate" isFileInPackage="IsFileInPackage")";
// billOfMaterialType is written last, although its index is 3, so the order of writing is not the
// order of the indexes for this element. The second value has a small u in "uniqueID"; initial
// values are compared letter by letter, so it has to stay that way.
const std::string BillOfMaterialItemAttributes =
    R"( billOfMaterialItemID="BillOfMaterialItemID")"
    R"( billOfMaterialItemUniqueID="BillOfMaterialItemuniqueID")"
    R"( billOfMaterialTypeOtherDescription="BillOfMaterialTypeOtherDescription")"
    R"( revisionID="RevisionID" itemQuantity="ItemQuantity")"
    R"( billOfMaterialUnitOfMeasure="BillOfMaterialUnitOfMeasure" description="Description")"
    R"( notes="Notes" billOfMaterialType="BillOfMaterialType")";
const std::string ApprovedManufacturerListItemAttributes =
    R"( manufacturerPartID="ManufacturerPartID" manufacturerPartUniqueID="ManufacturerPartUniqueID")"
    R"( manufacturerContactID="ManufacturerContactID")"
    R"( globalManufacturerPartStatusCode="GlobalManufacturerPartStatusCode")"
    R"( globalManufacturerPartStatusCodeOther="GlobalManufacturerPartStatusCodeOther")"
    R"( globalPreferredStatusCode="GlobalPreferredStatusCode" description="Description")"
    R"( manufacturedBy="ManufacturedBy")";
// Here too the initial value is not just the attribute's name with a capital: its inner words are
// in small letters.
const std::string AlternateIdentifierAttributes =
    R"( alternateIdentifierNumber="Alternateidentifiernumber" description="Description")";

std::string Text(const EDMElement& element) {
    return std::string(ElementText(element).NarrowView());
}

// Gives a new element of any class under one common return type, so that its instances fit the
// plain function pointer in the table of cases.
template <class T>
ObjectRef<EDMElement> New() {
    return NewElement<T>();
}

// The parent's own class is kept as a template parameter so that its AddOtherAttributes is called.
// The group is attached before it is returned, and what a caller adds to it afterwards still
// appears in the tree, as the handle refers to the same element.
template <class Parent>
ObjectRef<EDMOtherAttributes> Group(Parent& parent, const char* label) {
    ObjectRef<EDMOtherAttributes> group = NewElementBeside<EDMOtherAttributes>(parent);
    group->SetValue(EDMOtherAttributes::groupLabel, label);
    parent.AddOtherAttributes(group);
    return group;
}

// The list is made in the store of the given element but is not attached to it; the caller hands
// it to the parent that shall have it.
ObjectRef<EDMAttachments> OneAttachment(const EDMElement& beside) {
    ObjectRef<EDMAttachments> attachments = NewElementBeside<EDMAttachments>(beside);
    attachments->AddAttachment(NewElementBeside<EDMAttachment>(beside));
    return attachments;
}

// Hands an empty handle to one add or set operation of a new object.
template <class T, class Operation>
void ExpectNullRefused(const char* name, Operation operation) {
    SCOPED_TRACE(name);
    const ObjectRef<T> object = NewElement<T>();
    // The text contains initial values as well as children, so equal text before and after means
    // the refused call left nothing behind.
    const std::string before = Text(*object);
    // The braces make an empty handle of whatever child type the operation takes. The object is
    // dereferenced first because the built-in ->* works on plain pointers, not on handles.
    EXPECT_EQ(((*object).*operation)({}), DwfResult::Invalid_Argument_Error);
    EXPECT_EQ(Text(*object), before);
}

// The search goes on one character behind the last match, so overlapping matches count: "aa" is
// found twice in "aaa".
size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

}  // namespace

TEST(EDMModel, NewObjectsWriteEveryAttributeWithItsInitialValue) {
    struct Case {
        // A function and not an object, so that an element is made in the round that checks it.
        ObjectRef<EDMElement> (*make)();
        std::string text;
    };
    const Case cases[] = {
        {New<EDMPackageData>, "<PackageData" + PackageDataAttributes + " />"},
        {New<EDMItems>, "<Items />"},
        {New<EDMItem>, "<Item" + ItemAttributes + " />"},
        {New<EDMOtherAttributes>, R"(<OtherAttributes groupLabel="GroupLabel" />)"},
        {New<EDMOtherAttribute>, "<OtherAttribute" + OtherAttributeAttributes + " />"},
        {New<EDMAttachments>, "<Attachments />"},
        {New<EDMAttachment>, "<Attachment" + AttachmentAttributes + " />"},
        {New<EDMBillOfMaterial>, "<BillOfMaterial />"},
        {New<EDMBillOfMaterialItem>, "<BillOfMaterialItem" + BillOfMaterialItemAttributes + " />"},
        {New<EDMApprovedManufacturerList>, "<ApprovedManufacturerList />"},
        {New<EDMApprovedManufacturerListItem>,
         "<ApprovedManufacturerListItem" + ApprovedManufacturerListItemAttributes + " />"},
        {New<EDMAlternateIdentifiers>, "<AlternateIdentifiers />"},
        {New<EDMAlternateIdentifier>,
         "<AlternateIdentifier" + AlternateIdentifierAttributes + " />"},
    };
    for (const Case& c : cases) {
        const ObjectRef<EDMElement> object = c.make();
        SCOPED_TRACE(object->Info().elementName);
        EXPECT_EQ(Text(*object), c.text);
        EXPECT_TRUE(object->GetName()->NamespaceName().IsEmpty());
        // Asked by index, so that attributes are covered whatever their place in the text. The
        // size checked below follows from it: a slot for a single child costs one pointer even
        // while it is empty, whereas values and list entries take room once they are there.
        for (uint32_t i = 0; i < object->AttributeCount(); ++i)
            EXPECT_TRUE(object->HoldsInitialValue(i));
        // Nothing but the element itself is stored while every value is the initial one.
        EXPECT_EQ(object->Footprint(),
                  sizeof(EDMElement) + object->Info().singleCount * sizeof(EDMElement*));
    }
}

// The calls run against the order of the text: attachments are set before items, and the groups
// come last but are written first. A writer that followed the order of calls would fail here.
TEST(EDMModel, TreeIsWrittenInFieldOrderWhateverTheOrderOfCalls) {
    const ObjectRef<EDMPackageData> package = NewElement<EDMPackageData>();
    ObjectRef<EDMItems> items = NewElementBeside<EDMItems>(*package);
    ObjectRef<EDMItem> item = NewElementBeside<EDMItem>(*package);
    // The item goes into the list while it is still empty and before the list has a parent. What
    // is set on it further down shows in the text all the same, because the tree holds the element
    // itself and not a copy.
    items->AddItem(item);
    package->SetAttachments(OneAttachment(*package));
    package->SetItems(items);
    Group(*package, "Header")->AddOtherAttribute(NewElementBeside<EDMOtherAttribute>(*package));

    ObjectRef<EDMAttachments> itemFiles = OneAttachment(*package);
    // GetAttachment returns a handle to the stored element, so the group added through it becomes
    // part of the tree.
    Group(*itemFiles->GetAttachment(0), "File");
    item->SetAttachments(itemFiles);
    ObjectRef<EDMApprovedManufacturerList> manufacturers =
        NewElementBeside<EDMApprovedManufacturerList>(*package);
    ObjectRef<EDMApprovedManufacturerListItem> manufacturer =
        NewElementBeside<EDMApprovedManufacturerListItem>(*package);
    ObjectRef<EDMAlternateIdentifiers> identifiers =
        NewElementBeside<EDMAlternateIdentifiers>(*package);
    identifiers->AddAlternateIdentifier(NewElementBeside<EDMAlternateIdentifier>(*package));
    manufacturer->SetAlternateIdentifiers(identifiers);
    manufacturers->AddApprovedManufacturerListItem(manufacturer);
    item->SetApprovedManufacturerList(manufacturers);
    ObjectRef<EDMBillOfMaterial> bill = NewElementBeside<EDMBillOfMaterial>(*package);
    bill->AddBillOfMaterialItem(NewElementBeside<EDMBillOfMaterialItem>(*package));
    item->SetBillOfMaterial(bill);
    // Added after the item's other children, yet expected as the first of them.
    Group(*item, "Extra");

    // Inside an item the order is groups, bill of material, manufacturers, attachments. Package
    // data has its groups, then the items, then the attachments. An element with children has an
    // end tag, and one without is closed by " />".
    std::string expected = "<PackageData" + PackageDataAttributes + ">";
    expected += R"(<OtherAttributes groupLabel="Header">)";
    expected += "<OtherAttribute" + OtherAttributeAttributes + " />";
    expected += "</OtherAttributes>";
    expected += "<Items><Item" + ItemAttributes + ">";
    expected += R"(<OtherAttributes groupLabel="Extra" />)";
    expected += "<BillOfMaterial>";
    expected += "<BillOfMaterialItem" + BillOfMaterialItemAttributes + " />";
    expected += "</BillOfMaterial>";
    expected += "<ApprovedManufacturerList>";
    expected += "<ApprovedManufacturerListItem" + ApprovedManufacturerListItemAttributes + ">";
    expected += "<AlternateIdentifiers>";
    expected += "<AlternateIdentifier" + AlternateIdentifierAttributes + " />";
    expected += "</AlternateIdentifiers>";
    expected += "</ApprovedManufacturerListItem></ApprovedManufacturerList>";
    expected += "<Attachments><Attachment" + AttachmentAttributes + ">";
    expected += R"(<OtherAttributes groupLabel="File" />)";
    expected += "</Attachment></Attachments>";
    expected += "</Item></Items>";
    expected += "<Attachments><Attachment" + AttachmentAttributes + " /></Attachments>";
    expected += "</PackageData>";
    EXPECT_EQ(Text(*package), expected);
}

TEST(EDMModel, AttributesAreReachedByIndexOrXmlNameInDeclarationOrder) {
    const ObjectRef<EDMBillOfMaterialItem> entry = NewElement<EDMBillOfMaterialItem>();
    std::vector<std::string> names;
    for (uint32_t i = 0; i < entry->AttributeCount(); ++i)
        names.emplace_back(entry->Info().attributes[i].xmlName);
    // This is the order of the indexes, with billOfMaterialType in fourth place, while the written
    // text has it at the end.
    EXPECT_EQ(names, (std::vector<std::string>{
                         "billOfMaterialItemID", "billOfMaterialItemUniqueID",
                         "billOfMaterialTypeOtherDescription", "billOfMaterialType", "revisionID",
                         "itemQuantity", "billOfMaterialUnitOfMeasure", "description", "notes"}));
    // The constants have to agree with the table of names: nine attributes have the indexes 0 to
    // 8, and notes is the last of them. An attribute added to one and not to the other would read
    // or write its neighbour's value.
    static_assert(EDMBillOfMaterialItem::notes == 8 && EDMBillOfMaterialItem::AttributeTotal == 9);

    EXPECT_TRUE(entry->Set("notes", "N-1"));
    EXPECT_EQ(entry->Value(EDMBillOfMaterialItem::notes), "N-1");
    EXPECT_FALSE(entry->HoldsInitialValue(EDMBillOfMaterialItem::notes));
    EXPECT_EQ(entry->Get("billOfMaterialType"), "BillOfMaterialType");
    // The empty string is a value like any other. It replaces the initial one, and the attribute
    // no longer counts as holding that.
    entry->SetValue(EDMBillOfMaterialItem::billOfMaterialType, "");
    EXPECT_EQ(entry->Get("billOfMaterialType"), "");
    EXPECT_FALSE(entry->HoldsInitialValue(EDMBillOfMaterialItem::billOfMaterialType));
    // Set before the change to billOfMaterialType and not disturbed by it.
    EXPECT_EQ(entry->Get("notes"), "N-1");

    // Names are matched with their case, and itemID belongs to another class. Set reports an
    // unknown name with false. Get answers with an empty text, which looks the same as an
    // attribute set to nothing, so a caller who must know has to ask in another way.
    EXPECT_FALSE(entry->Set("Notes", "x"));
    EXPECT_FALSE(entry->Set("itemID", "x"));
    EXPECT_TRUE(entry->Get("itemID").empty());
}

TEST(EDMModel, ValuesAreKeptApartWhateverTheirOrderAndSize) {
    const ObjectRef<EDMOtherAttribute> attribute = NewElement<EDMOtherAttribute>();
    // 3 << 20 is 3,145,728 bytes, set first so that the small values that follow have to find
    // their place beside a very large one.
    const std::string large(3 << 20, 'v');
    attribute->SetValue(EDMOtherAttribute::value, large);
    attribute->SetValue(EDMOtherAttribute::name, "n");
    // The length is passed because a constructor from a plain literal would stop at the zero byte.
    // The value must come back with all three bytes.
    attribute->SetValue(EDMOtherAttribute::description, std::string("a\0b", 3));
    // The second value is longer than the first, 11 characters against 1, so it can't simply be
    // put over it without reaching into what is stored next.
    attribute->SetValue(EDMOtherAttribute::name, "longer name");
    EXPECT_EQ(attribute->Value(EDMOtherAttribute::value), large);
    EXPECT_EQ(attribute->Value(EDMOtherAttribute::name), "longer name");
    EXPECT_EQ(attribute->Value(EDMOtherAttribute::description), std::string("a\0b", 3));
    EXPECT_EQ(attribute->Value(EDMOtherAttribute::units), "Units");

    // The array has room for any element's attributes and is filled by index. Entries left as
    // default views mean no change: name keeps the value set above and dataType its initial one,
    // while value drops from 3 MiB to a single character.
    std::string_view values[EDMElement::kMaxAttributes];
    values[EDMOtherAttribute::units] = "mm";
    values[EDMOtherAttribute::value] = "1";
    attribute->SetValues(values);
    EXPECT_EQ(attribute->Value(EDMOtherAttribute::units), "mm");
    EXPECT_EQ(attribute->Value(EDMOtherAttribute::value), "1");
    EXPECT_EQ(attribute->Value(EDMOtherAttribute::name), "longer name");
    EXPECT_EQ(attribute->Value(EDMOtherAttribute::dataType), "DataType");
}

TEST(EDMModel, AttributeValuesAreWrittenEscaped) {
    const ObjectRef<EDMAlternateIdentifier> identifier = NewElement<EDMAlternateIdentifier>();
    // Holds the five characters that XML has named entities for. All of them are escaped, also the
    // > and the apostrophe, which a value in double quotes could contain as they are.
    identifier->Set("alternateIdentifierNumber", "a\"b&c<d>e'f");
    identifier->Set("description", "caf\xC3\xA9\n\xE2\x82\xAC\xF0\x9F\x98\x80\x7F");
    // The references come in two forms here: E9 and the line feed in hexadecimal, the euro sign
    // (20AC, so 8364) and the character 1F600 (128512) in decimal. A raw line feed would be read
    // back as a blank, since XML parsers normalize white space in attributes. The byte 7F is
    // written as it is and stands in an ordinary literal, because raw ones know no escapes.
    EXPECT_EQ(Text(*identifier),
              R"(<AlternateIdentifier alternateIdentifierNumber="a&quot;b&amp;c&lt;d&gt;e&apos;f")"
              R"( description="caf&#xE9;&#x0A;&#8364;&#128512;)"
              "\x7F"
              R"(" />)");
}

// Adding or setting a child reports failure through its result and not by an exception, so a
// caller who ignores the result will not notice that the child is missing.
TEST(EDMModel, NullAndForeignChildrenAreRefusedAndLeaveTheObjectUnchanged) {
    ExpectNullRefused<EDMPackageData>("AddOtherAttributes", &EDMPackageData::AddOtherAttributes);
    ExpectNullRefused<EDMPackageData>("SetItems", &EDMPackageData::SetItems);
    ExpectNullRefused<EDMPackageData>("SetAttachments", &EDMPackageData::SetAttachments);
    ExpectNullRefused<EDMItems>("AddItem", &EDMItems::AddItem);
    ExpectNullRefused<EDMItem>("AddOtherAttributes", &EDMItem::AddOtherAttributes);
    ExpectNullRefused<EDMItem>("SetBillOfMaterial", &EDMItem::SetBillOfMaterial);
    ExpectNullRefused<EDMItem>("SetAlternateIdentifiers", &EDMItem::SetAlternateIdentifiers);
    ExpectNullRefused<EDMItem>("SetApprovedManufacturerList",
                               &EDMItem::SetApprovedManufacturerList);
    ExpectNullRefused<EDMItem>("SetAttachments", &EDMItem::SetAttachments);
    ExpectNullRefused<EDMOtherAttributes>("AddOtherAttribute",
                                          &EDMOtherAttributes::AddOtherAttribute);
    ExpectNullRefused<EDMAttachments>("AddAttachment", &EDMAttachments::AddAttachment);
    ExpectNullRefused<EDMAttachment>("AddOtherAttributes", &EDMAttachment::AddOtherAttributes);
    ExpectNullRefused<EDMBillOfMaterial>("AddBillOfMaterialItem",
                                         &EDMBillOfMaterial::AddBillOfMaterialItem);
    ExpectNullRefused<EDMBillOfMaterialItem>("SetAttachments",
                                             &EDMBillOfMaterialItem::SetAttachments);
    ExpectNullRefused<EDMApprovedManufacturerList>(
        "AddApprovedManufacturerListItem",
        &EDMApprovedManufacturerList::AddApprovedManufacturerListItem);
    ExpectNullRefused<EDMApprovedManufacturerListItem>(
        "SetAlternateIdentifiers", &EDMApprovedManufacturerListItem::SetAlternateIdentifiers);
    ExpectNullRefused<EDMAlternateIdentifiers>("AddAlternateIdentifier",
                                               &EDMAlternateIdentifiers::AddAlternateIdentifier);

    // The untyped operations take only children of the class the slot is for.
    const ObjectRef<EDMItems> items = NewElement<EDMItems>();
    // The handle made in the argument lives until the end of the statement, so the plain pointer
    // is valid during the call. A refused child must not be kept beyond that.
    EXPECT_EQ(items->Append(NewElement<EDMAttachment>().Object()),
              DwfResult::Invalid_Argument_Error);
    EXPECT_EQ(NewElement<EDMOtherAttribute>()->Append(NewElement<EDMItem>().Object()),
              DwfResult::Invalid_Argument_Error);
    // Attachments are a proper child of package data, but not in this slot: the class is checked
    // against the slot and not just against the parent.
    EXPECT_EQ(NewElement<EDMPackageData>()->SetSingle(EDMPackageData::ItemsSlot,
                                                      NewElement<EDMAttachments>().Object()),
              DwfResult::Invalid_Argument_Error);
    EXPECT_EQ(items->ListCount(), 0u);
}

TEST(EDMModel, SettingASingleChildReplacesAndReleasesTheOldOne) {
    const ObjectRef<EDMPackageData> package = NewElement<EDMPackageData>();
    EXPECT_TRUE(package->GetItems().IsNull());
    const ObjectRef<EDMItems> first = NewElementBeside<EDMItems>(*package);
    first->AddItem(NewElementBeside<EDMItem>(*package));
    ASSERT_EQ(package->SetItems(first), DwfResult::Success);
    // One reference is the handle in this test and the other the package's.
    EXPECT_EQ(first->ReferenceCount(), 2);
    ObjectRef<EDMItems> second = NewElementBeside<EDMItems>(*package);

    EXPECT_EQ(package->SetItems(second), DwfResult::Success);
    EXPECT_EQ(first->ReferenceCount(), 1);  // released by the package, still held here
    EXPECT_EQ(first->GetItemCount(), 1u);   // and whole
    // An empty handle does not clear the slot. The call is refused, and the second list stays
    // where it is.
    EXPECT_EQ(package->SetItems({}), DwfResult::Invalid_Argument_Error);
    EXPECT_EQ(package->GetItems(), second);
    // The handle that GetItems returned above is gone with its statement, so the count is again
    // the local handle and the package.
    EXPECT_EQ(second->ReferenceCount(), 2);
}

// Replaced subtrees go back to the store, which serves them again: a client that sets a
// child in a loop does not grow the tree's memory.
TEST(EDMModel, ReplacingChildrenInALoopReusesTheStore) {
    const ObjectRef<EDMPackageData> package = NewElement<EDMPackageData>();
    size_t footprint = 0;
    for (int round = 0; round < 2000; ++round) {
        // The former list is still attached while this one is built, so the store has to hold two
        // subtrees of 51 elements at once. The old one is released when SetItems replaces it.
        const ObjectRef<EDMItems> items = NewElementBeside<EDMItems>(*package);
        for (int i = 0; i < 50; ++i) {
            const ObjectRef<EDMItem> item = NewElementBeside<EDMItem>(*package);
            item->SetValue(EDMItem::description, "item " + std::to_string(i));
            items->AddItem(item);
        }
        package->SetItems(items);
        package->SetValue(EDMPackageData::documentID, "round " + std::to_string(round));
        // Measured after eleven rounds, when the store has grown to what two subtrees need. The
        // nearly 2,000 rounds that follow must get by without another byte, though documentID gets
        // a new and at times longer value in each.
        if (round == 10) footprint = package->Store().Footprint();
    }
    EXPECT_EQ(package->Store().Footprint(), footprint);
}

TEST(EDMModel, ChildrenFromAnotherStoreKeepItAlive) {
    ObjectRef<EDMAlternateIdentifier> identifier = NewElement<EDMAlternateIdentifier>();
    identifier->SetValue(EDMAlternateIdentifier::description, "from a store of its own");
    // A second call of NewElement and thus a second store, so the child added next lives in a
    // different store than its parent.
    ObjectRef<EDMAlternateIdentifiers> identifiers = NewElement<EDMAlternateIdentifiers>();
    ASSERT_EQ(identifiers->AddAlternateIdentifier(identifier), DwfResult::Success);
    // From here on the list alone holds the child, until a new handle is taken from it below.
    identifier = nullptr;
    const ObjectRef<EDMAlternateIdentifier> kept = identifiers->GetAlternateIdentifier(0);
    // Releases the parent together with its store. The handle that is left has to keep the child's
    // own store alive, or the value read next would lie in freed memory.
    identifiers = nullptr;
    EXPECT_EQ(kept->Value(EDMAlternateIdentifier::description), "from a store of its own");
}

TEST(EDMModel, ListsKeepInsertionOrder) {
    const ObjectRef<EDMAlternateIdentifiers> identifiers = NewElement<EDMAlternateIdentifiers>();
    // Neither sorted nor sorted backwards, so a list that orders its entries by value would be
    // noticed.
    for (const char* number : {"b", "c", "a"}) {
        ObjectRef<EDMAlternateIdentifier> identifier =
            NewElementBeside<EDMAlternateIdentifier>(*identifiers);
        identifier->Set("alternateIdentifierNumber", number);
        // Set to nothing, the attribute is still written, as description="". It is neither left
        // out nor written with its initial value.
        identifier->Set("description", "");
        identifiers->AddAlternateIdentifier(identifier);
    }
    ASSERT_EQ(identifiers->GetAlternateIdentifierCount(), 3u);
    EXPECT_EQ(identifiers->GetAlternateIdentifier(2)->Get("alternateIdentifierNumber"), "a");
    // An index one past the end gives an empty handle and no failure, so callers can test the
    // result.
    EXPECT_TRUE(identifiers->GetAlternateIdentifier(3).IsNull());
    EXPECT_EQ(Text(*identifiers),
              "<AlternateIdentifiers>"
              R"(<AlternateIdentifier alternateIdentifierNumber="b" description="" />)"
              R"(<AlternateIdentifier alternateIdentifierNumber="c" description="" />)"
              R"(<AlternateIdentifier alternateIdentifierNumber="a" description="" />)"
              "</AlternateIdentifiers>");
}

TEST(EDMModel, HundredThousandItemsAreWritten) {
    constexpr int Count = 100000;
    const ObjectRef<EDMPackageData> package = NewElement<EDMPackageData>();
    ObjectRef<EDMItems> items = NewElementBeside<EDMItems>(*package);
    for (int i = 0; i < Count; ++i) {
        // The handle goes out of scope with each round, after which the list is what keeps the
        // item.
        ObjectRef<EDMItem> item = NewElementBeside<EDMItem>(*package);
        item->Set("description", std::to_string(i));
        items->AddItem(item);
    }
    package->SetItems(items);
    ASSERT_EQ(items->GetItemCount(), static_cast<uint32_t>(Count));
    EXPECT_EQ(items->GetItem(Count - 1)->Get("description"), "99999");

    std::string text;
    DWFUtil::StringSink output(text);
    {
        // The block ends the writer before the text is examined, so that the end of the document
        // is sure to have reached the sink.
        DWFXmlObjects::XmlWriter writer(output);
        WriteElement(*package, writer);
    }
    // The blank in the pattern keeps the list's own tag <Items> from being counted.
    EXPECT_EQ(Occurrences(text, "<Item "), static_cast<size_t>(Count));
    const std::string start = "<PackageData" + PackageDataAttributes + "><Items><Item ";
    // description is the last attribute an item writes, so the end of the document can be given
    // from there without the rest of the item.
    const std::string end = R"( description="99999" /></Items></PackageData>)";
    // Asserted and not just expected: with a shorter text the subtraction below would wrap around,
    // and substr would throw instead of showing a difference.
    ASSERT_GE(text.size(), start.size() + end.size());
    EXPECT_EQ(text.substr(0, start.size()), start);
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
}
