/*
 * Builds EDM package-data trees from XML text through the builder interface and checks what
 * survives the trip. Read pushes a string through a stream into the root builder and takes the
 * finished tree out of it; Text turns a tree back into XML. FullTree and Group compose a tree by
 * hand, so that writing, reading and writing again can be compared as text. The remaining tests
 * feed short literal documents with odd names, repeated elements or no element at all, and look at
 * single values.
 */
#include "edm/edm_builders.h"
#include "edm/edm_model.h"
#include "xml/make_ref.h"

#include "xml/text_stream.h"

#include <gtest/gtest.h>

using namespace DWFEDM;
using DWF::DwfResult;
using DWFUtil::ObjectRef;
using DWFUtil::String;
using DWFXmlFramework::MakeRef;

namespace {

// A wrong result does not stop the test: whatever was built is still returned, so callers assert
// that it is not null before they look inside. The default chunk of 7 is shorter than a tag such
// as <PackageData, so that names and values are split between reads.
ObjectRef<EDMPackageData> Read(const std::string& document, size_t chunk = 7,
                               DwfResult::Enum expected = DwfResult::Success) {
    TextStream stream(document, chunk);
    const auto root = MakePackageDataBuilder();
    const DwfResult::Enum result = DWFXmlBuilder::BuildDocument(&stream, root);
    // The message quotes 200 characters at most, as the largest document here has more than
    // 300,000.
    EXPECT_EQ(result, expected) << document.substr(0, 200);
    return BuiltPackageData(*root);
}

std::string Text(const DWFXmlObjects::XmlObject& object) {
    return std::string(object.ToXmlString().NarrowView());
}

ObjectRef<EDMOtherAttributes> Group(const char* label, int count) {
    auto group = MakeRef<EDMOtherAttributes>();
    group->Set("groupLabel", String(label));
    for (int i = 0; i < count; ++i) {
        auto attribute = MakeRef<EDMOtherAttribute>();
        // The name holds a three-byte UTF-8 dash and the units a four-byte emoji, which pieces of
        // 3 bytes must cut. The value between them has <, & and quotes, which only read back if
        // the writer escapes them.
        attribute->Set("name", String::FromUtf8("mass \xE2\x80\x94 " + std::to_string(i)));
        attribute->Set("value", String("1 < 2 & \"3\""));
        attribute->Set("units", String::FromUtf8("\xF0\x9F\x98\x80 kg"));
        group->AddOtherAttribute(attribute);
    }
    return group;
}

ObjectRef<EDMPackageData> FullTree(int itemCount) {
    auto data = MakeRef<EDMPackageData>();
    data->AddOtherAttributes(Group("Package", 2));
    auto items = MakeRef<EDMItems>();
    for (int n = 0; n < itemCount; ++n) {
        auto item = MakeRef<EDMItem>();
        item->Set("itemID", String(("P-" + std::to_string(n)).c_str()));
        // The unique ID is the same for every item and only itemID differs (P-0, P-1 and so on),
        // so a reader that merged items by unique ID would change the text.
        item->Set("itemUniqueID", String("_U"));
        item->AddOtherAttributes(Group("Mechanical", 1));
        auto bom = MakeRef<EDMBillOfMaterial>();
        auto line = MakeRef<EDMBillOfMaterialItem>();
        line->Set("itemQuantity", String("4"));
        auto lineAttachments = MakeRef<EDMAttachments>();
        lineAttachments->AddAttachment(MakeRef<EDMAttachment>());
        line->SetAttachments(lineAttachments);
        bom->AddBillOfMaterialItem(line);
        item->SetBillOfMaterial(bom);
        auto ids = MakeRef<EDMAlternateIdentifiers>();
        ids->AddAlternateIdentifier(MakeRef<EDMAlternateIdentifier>());
        item->SetAlternateIdentifiers(ids);
        auto aml = MakeRef<EDMApprovedManufacturerList>();
        auto maker = MakeRef<EDMApprovedManufacturerListItem>();
        maker->AddOtherAttributes(Group("Vendor", 1));
        maker->SetAlternateIdentifiers(MakeRef<EDMAlternateIdentifiers>());
        aml->AddApprovedManufacturerListItem(maker);
        item->SetApprovedManufacturerList(aml);
        item->SetAttachments(MakeRef<EDMAttachments>());
        items->AddItem(item);
    }
    data->SetItems(items);
    auto attachments = MakeRef<EDMAttachments>();
    auto attachment = MakeRef<EDMAttachment>();
    attachment->Set("fileName", String::FromUtf8("Zeichnung \xC3\xA4.pdf"));
    attachment->AddOtherAttributes(Group("File", 1));
    attachments->AddAttachment(attachment);
    data->SetAttachments(attachments);
    return data;
}

}  // namespace

TEST(EDMBuilders, ADocumentReadsBackToTheSameText) {
    // One item is read in pieces of 3, 400 items in pieces of 65535; above 300,000 bytes that
    // makes at least five pieces, so the large document also crosses piece boundaries.
    for (int items : {1, 400}) {  // the larger one is far above 64 KiB
        const std::string written = Text(*FullTree(items));
        if (items > 1) {
            ASSERT_GT(written.size(), 300000u);
        }
        const ObjectRef<EDMPackageData> read = Read(written, items > 1 ? 65535 : 3);
        ASSERT_FALSE(read.IsNull());
        EXPECT_EQ(Text(*read), written);
    }
}

TEST(EDMBuilders, MissingAttributesKeepTheirInitialValuesAndOddElementsAreSkipped) {
    // The top-level element is called Root and Items carries a prefix, yet both are accepted: the
    // name of the root is not checked and the prefix is ignored.
    const ObjectRef<EDMPackageData> read = Read(
        "<Root documentID=\"D-1\"><x:Items xmlns:x=\"urn:x\">"
        "<Item><Note a=\"1\"><Deeper><Item itemID=\"hidden\"/></Deeper></Note>"
        "<BillOfMaterial><BillOfMaterialItem itemQuantity=\"1\"/></BillOfMaterial>"
        "<BillOfMaterial><BillOfMaterialItem itemQuantity=\"2\"/></BillOfMaterial>"
        "<ApprovedManufacturerList><ApprovedManufacturerListItem>"
        "<OtherAttributes groupLabel=\"first\"/><OtherAttributes groupLabel=\"second\"/>"
        "</ApprovedManufacturerListItem></ApprovedManufacturerList></Item>"
        "</x:Items></Root>");
    ASSERT_FALSE(read.IsNull());
    EXPECT_EQ(read->Get("documentID"), "D-1");
    EXPECT_EQ(read->Get("description"), "Description");
    ASSERT_FALSE(read->GetItems().IsNull());
    ASSERT_EQ(read->GetItems()->GetItemCount(), 1u);
    const ObjectRef<EDMItem> item = read->GetItems()->GetItem(0);
    EXPECT_EQ(item->Get("itemID"), "ItemID");
    EXPECT_EQ(item->GetBillOfMaterial()->GetBillOfMaterialItem(0)->Get("itemQuantity"), "2");
    const auto maker = item->GetApprovedManufacturerList()->GetApprovedManufacturerListItem(0);
    ASSERT_EQ(maker->GetOtherAttributesCount(), 2u);
    EXPECT_EQ(maker->GetOtherAttributes(0)->Get("groupLabel"), "first");
    EXPECT_EQ(maker->GetOtherAttributes(1)->Get("groupLabel"), "second");
    EXPECT_NE(Text(*read).find("<Items><Item "), std::string::npos) << Text(*read);
}

// The first top-level element is the document; a later one is read and dropped, whatever
// it holds.
TEST(EDMBuilders, TheFirstTopLevelElementIsThePackageData) {
    const ObjectRef<EDMPackageData> read =
        Read("<PackageData documentID=\"A\"/>"
             "<PackageData documentID=\"B\"><Items><Item itemID=\"I\"/></Items></PackageData>");
    ASSERT_FALSE(read.IsNull());
    EXPECT_EQ(read->Get("documentID"), "A");
    // Null here shows that the Items of document B were not attached to A.
    EXPECT_TRUE(read->GetItems().IsNull());
}

TEST(EDMBuilders, ADocumentWithoutAnElementBuildsNothing) {
    // The last text has a space after <, so it names no element. Read itself checks the error
    // code, and its return value is not needed.
    for (const char* document : {"", "\n", "text", "< nameless/>"})
        Read(document, 7, DwfResult::Building_XML_Object_Error);
}
