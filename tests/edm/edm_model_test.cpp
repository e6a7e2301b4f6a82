#include "edm/edm_model.h"
#include "util/dwf_result.h"
#include "util/io_handler.h"
#include "xml/make_ref.h"
#include "xml/xml_name.h"
#include "xml/xml_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace DWFEDM;
using DWF::DwfResult;
using DWFUtil::ObjectRef;
using DWFUtil::String;
using DWFXmlFramework::MakeRef;
using DWFXmlFramework::XmlNamespace;

namespace {

// The attributes of each element as a new object writes them.
const std::string PackageDataAttributes =
    R"( documentID="DocumentID" documentCreateDate="DocumentCreateDate")"
    R"( documentModificationDate="DocumentModificationDate" originatorByName="OriginatorByName")"
    R"( originatedByID="OriginatedByID" description="Description")";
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
const std::string AlternateIdentifierAttributes =
    R"( alternateIdentifierNumber="Alternateidentifiernumber" description="Description")";

std::string Text(const EDMObject& object) { return std::string(object.ToXmlString().NarrowView()); }

template <class T>
ObjectRef<EDMObject> New() {
    return MakeRef<T>();
}

template <class Parent>
ObjectRef<EDMOtherAttributes> Group(Parent& parent, const char* label) {
    ObjectRef<EDMOtherAttributes> group = MakeRef<EDMOtherAttributes>();
    group->Set("groupLabel", label);
    parent.AddOtherAttributes(group);
    return group;
}

ObjectRef<EDMAttachments> OneAttachment() {
    ObjectRef<EDMAttachments> attachments = MakeRef<EDMAttachments>();
    attachments->AddAttachment(MakeRef<EDMAttachment>());
    return attachments;
}

// Hands an empty handle to one add or set operation of a new object.
template <class T, class Operation>
void ExpectNullRefused(const char* name, Operation operation) {
    SCOPED_TRACE(name);
    const ObjectRef<T> object = MakeRef<T>();
    const std::string before = Text(*object);
    EXPECT_EQ(((*object).*operation)({}), DwfResult::Invalid_Argument_Error);
    EXPECT_EQ(Text(*object), before);
}

// Children that answer IsValid with false, which no object of the model does by itself.
class InvalidAttachments : public EDMAttachments {
public:
    bool IsValid() const override { return false; }
};
class InvalidOtherAttribute : public EDMOtherAttribute {
public:
    bool IsValid() const override { return false; }
};

class TrackedItems : public EDMItems {
public:
    explicit TrackedItems(bool& destroyed) : destroyed_(destroyed) {}
    ~TrackedItems() override { destroyed_ = true; }

private:
    bool& destroyed_;
};

// Collects the text as plain UTF-8, without the String form kept by StringIOHandler.
class Utf8Output : public DWFUtil::StringIOHandler {
public:
    int WriteString(const String& text) override {
        text_ += text.NarrowView();
        return Ok;
    }
    int WriteNarrow(const char* text) override {
        text_ += text;
        return Ok;
    }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

}  // namespace

TEST(EDMModel, NewObjectsWriteEveryAttributeWithItsInitialValue) {
    struct Case {
        ObjectRef<EDMObject> (*make)();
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
        const ObjectRef<EDMObject> object = c.make();
        SCOPED_TRACE(object->GetName()->GetLocalName().Narrow());
        EXPECT_EQ(Text(*object), c.text);
        EXPECT_TRUE(object->IsValid());
        EXPECT_TRUE(object->GetName()->NamespaceName().IsEmpty());
        for (uint32_t i = 0; i < object->AttributeCount(); ++i) {
            EXPECT_TRUE(object->AttributeAt(i).IsRequired());
            EXPECT_TRUE(object->AttributeAt(i).IsSet());
        }
    }
}

TEST(EDMModel, TreeIsWrittenInFieldOrderWhateverTheOrderOfCalls) {
    EDMPackageData package;
    ObjectRef<EDMItems> items = MakeRef<EDMItems>();
    ObjectRef<EDMItem> item = MakeRef<EDMItem>();
    items->AddItem(item);
    package.SetAttachments(OneAttachment());
    package.SetItems(items);
    Group(package, "Header")->AddOtherAttribute(MakeRef<EDMOtherAttribute>());

    ObjectRef<EDMAttachments> itemFiles = OneAttachment();
    Group(*itemFiles->GetAttachment(0), "File");
    item->SetAttachments(itemFiles);
    ObjectRef<EDMApprovedManufacturerList> manufacturers = MakeRef<EDMApprovedManufacturerList>();
    ObjectRef<EDMApprovedManufacturerListItem> manufacturer =
        MakeRef<EDMApprovedManufacturerListItem>();
    ObjectRef<EDMAlternateIdentifiers> identifiers = MakeRef<EDMAlternateIdentifiers>();
    identifiers->AddAlternateIdentifier(MakeRef<EDMAlternateIdentifier>());
    manufacturer->SetAlternateIdentifiers(identifiers);
    manufacturers->AddApprovedManufacturerListItem(manufacturer);
    item->SetApprovedManufacturerList(manufacturers);
    ObjectRef<EDMBillOfMaterial> bill = MakeRef<EDMBillOfMaterial>();
    bill->AddBillOfMaterialItem(MakeRef<EDMBillOfMaterialItem>());
    item->SetBillOfMaterial(bill);
    Group(*item, "Extra");

    EXPECT_TRUE(package.IsValid());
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
    EXPECT_EQ(Text(package), expected);
}

TEST(EDMModel, AttributesAreReachedByXmlNameAndEnumeratedInDeclarationOrder) {
    EDMBillOfMaterialItem entry;
    std::vector<std::string> names;
    for (uint32_t i = 0; i < entry.AttributeCount(); ++i)
        names.emplace_back(entry.AttributeAt(i).GetName()->GetLocalName().Narrow());
    EXPECT_EQ(names, (std::vector<std::string>{
                         "billOfMaterialItemID", "billOfMaterialItemUniqueID",
                         "billOfMaterialTypeOtherDescription", "billOfMaterialType", "revisionID",
                         "itemQuantity", "billOfMaterialUnitOfMeasure", "description", "notes"}));

    EXPECT_TRUE(entry.Set("notes", "N-1"));
    EXPECT_EQ(entry.Get("notes"), "N-1");
    EXPECT_EQ(entry.Attribute("notes"), &entry.AttributeAt(8));
    EXPECT_EQ(entry.Get("billOfMaterialType"), "BillOfMaterialType");

    EXPECT_EQ(entry.Attribute("Notes"), nullptr);
    EXPECT_FALSE(entry.Set("itemID", "x"));
    EXPECT_TRUE(entry.Get("itemID").IsEmpty());
}

TEST(EDMModel, SetFromCopiesOnlyASetSource) {
    EDMOtherAttribute attribute;
    DWFXmlObjects::XmlStringAttribute source("units");
    EXPECT_FALSE(attribute.Attribute("units")->SetFrom(source));
    EXPECT_EQ(attribute.Get("units"), "Units");
    source.SetValue("mm");
    EXPECT_TRUE(attribute.Attribute("units")->SetFrom(source));
    EXPECT_EQ(attribute.Get("units"), "mm");
}

TEST(EDMModel, AttributeValuesAreWrittenEscaped) {
    EDMAlternateIdentifier identifier;
    identifier.Set("alternateIdentifierNumber", "a\"b&c<d>e'f");
    identifier.Set("description", String::FromUtf8("caf\xC3\xA9\n\xE2\x82\xAC"));
    EXPECT_EQ(Text(identifier),
              R"(<AlternateIdentifier alternateIdentifierNumber="a&quot;b&amp;c&lt;d&gt;e&apos;f")"
              R"( description="caf&#xE9;&#x0A;&#8364;" />)");
}

TEST(EDMModel, NullChildrenAreRefusedAndLeaveTheObjectUnchanged) {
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
}

TEST(EDMModel, SettingASingleChildReplacesAndReleasesTheOldOne) {
    bool firstDestroyed = false;
    EDMPackageData package;
    EXPECT_TRUE(package.GetItems().IsNull());
    ASSERT_EQ(package.SetItems(new TrackedItems(firstDestroyed)), DwfResult::Success);
    ObjectRef<EDMItems> second = MakeRef<EDMItems>();
    second->AddItem(MakeRef<EDMItem>());

    EXPECT_EQ(package.SetItems(second), DwfResult::Success);
    EXPECT_TRUE(firstDestroyed);
    EXPECT_EQ(package.SetItems({}), DwfResult::Invalid_Argument_Error);
    EXPECT_EQ(package.GetItems(), second);
    EXPECT_EQ(second->ReferenceCount(), 2);
}

TEST(EDMModel, InvalidSingleChildIsLeftOutAndInvalidListChildInvalidatesItsParent) {
    EDMBillOfMaterialItem entry;
    entry.SetAttachments(new InvalidAttachments());
    EXPECT_FALSE(entry.IsValid());
    EXPECT_EQ(Text(entry), "<BillOfMaterialItem" + BillOfMaterialItemAttributes + " />");

    ObjectRef<EDMOtherAttributes> group = MakeRef<EDMOtherAttributes>();
    group->AddOtherAttribute(new InvalidOtherAttribute());
    ObjectRef<EDMItem> item = MakeRef<EDMItem>();
    item->AddOtherAttributes(group);
    EXPECT_FALSE(item->IsValid());
    EDMPackageData package;
    package.SetAttachments(OneAttachment());
    ObjectRef<EDMItems> items = MakeRef<EDMItems>();
    items->AddItem(item);
    package.SetItems(items);
    EXPECT_FALSE(package.IsValid());
    EXPECT_EQ(Text(package), "<PackageData" + PackageDataAttributes + "><Attachments><Attachment" +
                                 AttachmentAttributes + " /></Attachments></PackageData>");
}

TEST(EDMModel, ListsKeepInsertionOrder) {
    EDMAlternateIdentifiers identifiers;
    for (const char* number : {"b", "c", "a"}) {
        ObjectRef<EDMAlternateIdentifier> identifier = MakeRef<EDMAlternateIdentifier>();
        identifier->Set("alternateIdentifierNumber", number);
        identifier->Set("description", "");
        identifiers.AddAlternateIdentifier(identifier);
    }
    ASSERT_EQ(identifiers.GetAlternateIdentifierCount(), 3u);
    EXPECT_EQ(identifiers.GetAlternateIdentifier(2)->Get("alternateIdentifierNumber"), "a");
    EXPECT_TRUE(identifiers.GetAlternateIdentifier(3).IsNull());
    EXPECT_EQ(Text(identifiers),
              "<AlternateIdentifiers>"
              R"(<AlternateIdentifier alternateIdentifierNumber="b" description="" />)"
              R"(<AlternateIdentifier alternateIdentifierNumber="c" description="" />)"
              R"(<AlternateIdentifier alternateIdentifierNumber="a" description="" />)"
              "</AlternateIdentifiers>");
}

TEST(EDMModel, NameResolutionAnswersPerClass) {
    const ObjectRef<XmlNamespace> none;
    for (auto make : {New<EDMPackageData>, New<EDMItem>, New<EDMOtherAttributes>,
                      New<EDMAttachment>, New<EDMAlternateIdentifier>}) {
        const ObjectRef<EDMObject> object = make();
        SCOPED_TRACE(object->GetName()->GetLocalName().Narrow());
        EXPECT_FALSE(object->ResolveNamespace(none));
    }
    EXPECT_TRUE(EDMItems().ResolveNamespace(none));

    const ObjectRef<XmlNamespace> ns = MakeRef<XmlNamespace>("urn:edm");
    for (const char* name : {"PackageData", "documentID", "Items", "Item", "itemID"})
        ns->RegisterLocalName(name);
    EDMPackageData package;
    ObjectRef<EDMItems> items = MakeRef<EDMItems>();
    ObjectRef<EDMItem> item = MakeRef<EDMItem>();
    items->AddItem(item);
    package.SetItems(items);
    EXPECT_TRUE(package.ResolveNamespace(ns));
    EXPECT_EQ(package.GetName(), ns->Lookup("PackageData"));
    EXPECT_EQ(package.Attribute("documentID")->GetName(), ns->Lookup("documentID"));
    EXPECT_EQ(item->GetName(), ns->Lookup("Item"));
    // Only the root and the attribute groups resolve their attribute names.
    EXPECT_TRUE(item->Attribute("itemID")->GetName()->NamespaceName().IsEmpty());
}

TEST(EDMModel, HundredThousandItemsAreWritten) {
    constexpr int Count = 100000;
    EDMPackageData package;
    ObjectRef<EDMItems> items = MakeRef<EDMItems>();
    for (int i = 0; i < Count; ++i) {
        ObjectRef<EDMItem> item = MakeRef<EDMItem>();
        item->Set("description", std::to_string(i).c_str());
        items->AddItem(item);
    }
    package.SetItems(items);
    ASSERT_EQ(items->GetItemCount(), static_cast<uint32_t>(Count));
    EXPECT_EQ(items->GetItem(Count - 1)->Get("description"), "99999");

    Utf8Output output;
    {
        DWFXmlObjects::XmlWriter writer(output);
        package.Serialize(writer);
    }
    const std::string& text = output.Text();
    EXPECT_EQ(Occurrences(text, "<Item "), static_cast<size_t>(Count));
    const std::string start = "<PackageData" + PackageDataAttributes + "><Items><Item ";
    const std::string end = R"( description="99999" /></Items></PackageData>)";
    ASSERT_GE(text.size(), start.size() + end.size());
    EXPECT_EQ(text.substr(0, start.size()), start);
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
}
