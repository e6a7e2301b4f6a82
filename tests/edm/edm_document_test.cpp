/*
 * Checks that EDM trees come back the same after being written as XML and parsed again, and pins
 * what the reader keeps, repairs or drops. Read passes a document through a TextStream to an
 * XmlParser that drives EDMDocumentReader, and Text writes an element back, so the tests compare
 * text with text or look into the tree that was read. FullTree and DeclaringItems supply larger
 * inputs. The later tests write whole documents with WriteDocument, with and without a thread
 * count, while an ItemRecorder, set as the run's observer for as long as it lives, collects the
 * item counts it is told.
 */
#include "edm/edm_document.h"
#include "edm/edm_model.h"
#include "xml/xml_parser.h"

#include "util/byte_sink.h"
#include "util/run_observer.h"
#include "xml/xml_writer.h"
#include "xml/text_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

using namespace DWFEDM;
using DWF::DwfResult;
using DWFUtil::ObjectRef;
using DWFUtil::String;

namespace {

// The small default chunk makes tags, references and UTF-8 sequences fall across the borders of
// the pieces the parser gets. A wrong parse result is reported without ending the test, and the
// tree is null when no element built one, so callers assert that it is not null before looking
// into it.
ObjectRef<EDMPackageData> Read(const std::string& document, size_t chunk = 7,
                               DwfResult::Enum expected = DwfResult::Success) {
    TextStream stream(document, chunk);
    EDMDocumentReader reader;
    DWFUtil::XmlParser parser(&reader);
    EXPECT_EQ(parser.Parse(&stream), expected) << document.substr(0, 200);
    return reader.Result();
}

// The view is copied into a string before the statement ends, so the result does not depend on how
// long the text made by ElementText lives.
std::string Text(const EDMElement& element) {
    return std::string(ElementText(element).NarrowView());
}

// The values hold what a round trip could spoil: a dash of three UTF-8 bytes, the markup
// characters < & and the double quote, and a character beyond the BMP. The elements are made
// beside the given one, so that a whole tree shares one store.
ObjectRef<EDMOtherAttributes> Group(const EDMElement& beside, const char* label, int count) {
    auto group = NewElementBeside<EDMOtherAttributes>(beside);
    group->Set("groupLabel", label);
    for (int i = 0; i < count; ++i) {
        auto attribute = NewElementBeside<EDMOtherAttribute>(beside);
        attribute->Set("name", "mass \xE2\x80\x94 " + std::to_string(i));
        attribute->Set("value", "1 < 2 & \"3\"");
        attribute->Set("units", "\xF0\x9F\x98\x80 kg");
        group->AddOtherAttribute(attribute);
    }
    return group;
}

// Builds package data with itemCount items, each holding attribute groups, a bill of material,
// identifiers, a manufacturer list and attachments. With itemCount 0 the Items element is still
// set, only empty, so GetItems on the result is not null.
ObjectRef<EDMPackageData> FullTree(int itemCount) {
    auto data = NewElement<EDMPackageData>();
    const EDMElement& b = *data;
    data->AddOtherAttributes(Group(b, "Package", 2));
    auto items = NewElementBeside<EDMItems>(b);
    for (int n = 0; n < itemCount; ++n) {
        auto item = NewElementBeside<EDMItem>(b);
        item->Set("itemID", "P-" + std::to_string(n));
        item->Set("itemUniqueID", "_U");
        item->AddOtherAttributes(Group(b, "Mechanical", 1));
        auto bom = NewElementBeside<EDMBillOfMaterial>(b);
        auto line = NewElementBeside<EDMBillOfMaterialItem>(b);
        line->Set("itemQuantity", "4");
        auto lineAttachments = NewElementBeside<EDMAttachments>(b);
        lineAttachments->AddAttachment(NewElementBeside<EDMAttachment>(b));
        line->SetAttachments(lineAttachments);
        bom->AddBillOfMaterialItem(line);
        item->SetBillOfMaterial(bom);
        auto ids = NewElementBeside<EDMAlternateIdentifiers>(b);
        ids->AddAlternateIdentifier(NewElementBeside<EDMAlternateIdentifier>(b));
        item->SetAlternateIdentifiers(ids);
        auto aml = NewElementBeside<EDMApprovedManufacturerList>(b);
        auto maker = NewElementBeside<EDMApprovedManufacturerListItem>(b);
        maker->AddOtherAttributes(Group(b, "Vendor", 1));
        // Left without children on purpose of coverage: an empty container has to be written and
        // read back as an element of its own, like the item's empty attachments below.
        maker->SetAlternateIdentifiers(NewElementBeside<EDMAlternateIdentifiers>(b));
        aml->AddApprovedManufacturerListItem(maker);
        item->SetApprovedManufacturerList(aml);
        item->SetAttachments(NewElementBeside<EDMAttachments>(b));
        items->AddItem(item);
    }
    data->SetItems(items);
    auto attachments = NewElementBeside<EDMAttachments>(b);
    auto attachment = NewElementBeside<EDMAttachment>(b);
    attachment->Set("fileName", "Zeichnung \xC3\xA4.pdf");
    attachment->AddOtherAttributes(Group(b, "File", 1));
    attachments->AddAttachment(attachment);
    data->SetAttachments(attachments);
    return data;
}

}  // namespace

TEST(EDMDocument, ADocumentReadsBackToTheSameText) {
    for (int items : {1, 400}) {  // the larger one is far above 64 KiB
        const std::string written = Text(*FullTree(items));
        if (items > 1) {
            ASSERT_GT(written.size(), 300000u);
        }
        // The single item is read in chunks of 3, which splits nearly everything. The 400 items
        // make more than 300,000 bytes, so chunks of 65,535 still need at least five pieces, and
        // elements cross their borders.
        const ObjectRef<EDMPackageData> read = Read(written, items > 1 ? 65535 : 3);
        ASSERT_FALSE(read.IsNull());
        EXPECT_EQ(Text(*read), written);
    }
}

// The root is called Root and the list x:Items, yet both are taken: the first top-level element is
// the package data under any name, and the list is matched without its prefix.
TEST(EDMDocument, MissingAttributesKeepTheirInitialValuesAndOddElementsAreSkipped) {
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
    EXPECT_EQ(read->Value(EDMPackageData::documentID), "D-1");
    // The document gives no description, so the attribute still reads as its initial value.
    EXPECT_EQ(read->Get("description"), "Description");
    ASSERT_FALSE(read->GetItems().IsNull());
    // The item inside Note and Deeper is not counted, because an unknown element is skipped with
    // all it holds, even where a known name turns up in it.
    ASSERT_EQ(read->GetItems()->GetItemCount(), 1u);
    const ObjectRef<EDMItem> item = read->GetItems()->GetItem(0);
    EXPECT_EQ(item->Get("itemID"), "ItemID");
    // Of two BillOfMaterial elements the later replaces the earlier, as an item has one slot for
    // it, hence quantity 2. OtherAttributes are a list, so both groups below are kept in document
    // order.
    EXPECT_EQ(item->GetBillOfMaterial()->GetBillOfMaterialItem(0)->Get("itemQuantity"), "2");
    const auto maker = item->GetApprovedManufacturerList()->GetApprovedManufacturerListItem(0);
    ASSERT_EQ(maker->GetOtherAttributesCount(), 2u);
    EXPECT_EQ(maker->GetOtherAttributes(0)->Get("groupLabel"), "first");
    EXPECT_EQ(maker->GetOtherAttributes(1)->Get("groupLabel"), "second");
    // The list is written under its plain name, without the x prefix it was read with.
    EXPECT_NE(Text(*read).find("<Items><Item "), std::string::npos) << Text(*read);
}

// The first top-level element is the document; a later one is read and dropped, whatever
// it holds.
TEST(EDMDocument, TheFirstTopLevelElementIsThePackageData) {
    const ObjectRef<EDMPackageData> read = Read(
        "<PackageData documentID=\"A\"/>"
        "<PackageData documentID=\"B\"><Items><Item itemID=\"I\"/></Items></PackageData>");
    ASSERT_FALSE(read.IsNull());
    EXPECT_EQ(read->Get("documentID"), "A");
    // Null although the second element has items: nothing of it is merged into the first.
    EXPECT_TRUE(read->GetItems().IsNull());
}

// Read also expects the parse to succeed here, so a document without an element is no parse error.
// The null result is the one sign of it, and callers have to look for it.
TEST(EDMDocument, ADocumentWithoutAnElementBuildsNothing) {
    for (const char* document : {"", "\n", "text", "< nameless/>"})
        EXPECT_TRUE(Read(document).IsNull()) << document;
}

TEST(EDMDocument, AttributesAreMatchedDecodedAndRepaired) {
    const ObjectRef<EDMPackageData> read = Read(
        "<PackageData x:documentID=\"first\" documentID=\"second\" unknown=\"u\" "
        "description=\"a&amp;b &#xE9;&#8364; &#xD83D;&#xDE00; &#65 &lt; \xE2\x82\" "
        "originatorByName=''/>");
    ASSERT_FALSE(read.IsNull());
    // x:documentID and documentID count as the same attribute, since the prefix is ignored, and
    // the first of them wins.
    EXPECT_EQ(read->Value(EDMPackageData::documentID), "first");
    // The two references D83D and DE00 join into one character of four bytes. The reference &#65
    // lacks its semicolon and runs on to the next one, so "&#65 &lt;" as a whole gives A and no <
    // appears. The cut-off sequence E2 82 at the end becomes a single U+FFFD.
    EXPECT_EQ(read->Value(EDMPackageData::description),
              "a&b \xC3\xA9\xE2\x82\xAC \xF0\x9F\x98\x80 A \xEF\xBF\xBD");
    // An attribute given as empty is a value and replaces the initial one, while originatedByID,
    // which the document does not name, still holds its own.
    EXPECT_EQ(read->Value(EDMPackageData::originatorByName), "");
    EXPECT_TRUE(read->HoldsInitialValue(EDMPackageData::originatedByID));
}

// A reference to a surrogate alone is no character XML allows: it reads as U+FFFD and is
// written back as that. A character beyond the BMP is written as one reference, whether it
// was read as one or as a reference per UTF-16 unit.
TEST(EDMDocument, SurrogateReferencesReadAsTheirCharacterOrAsReplacement) {
    // 55357 is D83D and 56832 is DE00. In this order they give 10000 + 3D * 400 + 200 = 1F600 in
    // hexadecimal, which is 128512. In the reverse order neither has a partner, so two
    // replacements are written.
    const struct {
        const char* read;
        const char* written;
    } cases[] = {
        {"&#55357;", "&#65533;"},
        {"x&#xDE00;y", "x&#65533;y"},
        {"&#56832;&#55357;", "&#65533;&#65533;"},
        {"&#55357;&#56832;", "&#128512;"},
        {"&#128512;", "&#128512;"},
    };
    for (const auto& c : cases) {
        const ObjectRef<EDMPackageData> read =
            Read(std::string("<PackageData description=\"") + c.read + "\"/>");
        ASSERT_FALSE(read.IsNull()) << c.read;
        // The blank before the name and the closing quote tie the match to the whole value, so a
        // character too many on either side fails the test.
        EXPECT_NE(Text(*read).find(std::string(" description=\"") + c.written + "\""),
                  std::string::npos)
            << c.read << " gives " << Text(*read);
    }
}

// Text inside known elements is kept and written back; white space between elements and
// everything inside unknown ones is not.
TEST(EDMDocument, TextIsKeptOnlyWhereItMeansSomething) {
    const ObjectRef<EDMPackageData> read = Read(
        "<PackageData>\n  <Items>\n    <Item>part</Item>\n  </Items>\n"
        "  <Unknown>lots of text<Item>inner</Item></Unknown>\n</PackageData>");
    ASSERT_FALSE(read.IsNull());
    EXPECT_TRUE(read->GetText().IsEmpty());
    EXPECT_TRUE(read->GetItems()->GetText().IsEmpty());
    EXPECT_EQ(read->GetItems()->GetItem(0)->GetText(), "part");
    // The Item inside Unknown is not added to the list, nor does its text reach a known element.
    EXPECT_EQ(read->GetItems()->GetItemCount(), 1u);
}

// Declarations of the package data, items, bill-of-material and manufacturer lines are
// kept and written with them; other elements drop theirs.
TEST(EDMDocument, NamespaceDeclarationsStayWithTheElementsThatKeepThem) {
    const std::string document =
        "<PackageData xmlns:t=\"urn:t\" xsi:schemaLocation=\"urn:t t.xsd\">"
        "<Attachments xmlns:a=\"urn:a\"><Attachment/></Attachments></PackageData>";
    const ObjectRef<EDMPackageData> read = Read(document);
    ASSERT_FALSE(read.IsNull());
    // Only t counts as a mapping. The schema location is kept too, but it does not show up in this
    // list.
    ASSERT_EQ(read->GetPrefixMappings().size(), 1u);
    EXPECT_EQ(read->GetPrefixMappings()[0]->Prefix(), "t");
    EXPECT_TRUE(read->GetAttachments()->GetPrefixMappings().empty());
    // The document read uses the xsi prefix without declaring it. The declaration is added on
    // writing, after the element's own mappings and before the schema location that needs it.
    const std::string start =
        "<PackageData xmlns:t=\"urn:t\" xmlns:xsi=\"http://www.w3.org/2000/10/XMLSchema-instance\""
        " xsi:schemaLocation=\"urn:t t.xsd\" documentID=";
    EXPECT_EQ(Text(*read).substr(0, start.size()), start);
}

namespace {

// What the run's observer is told of items, while it is set.
class ItemRecorder final : public DWFUtil::RunObserver {
public:
    // The destructor sets the observer to null and does not bring back an earlier one, so two
    // recorders must not live at the same time.
    ItemRecorder() { DWFUtil::SetRunObserver(this); }
    ~ItemRecorder() { DWFUtil::SetRunObserver(nullptr); }
    void EntryBytes(uint64_t) override {}
    void EntryStored(std::string_view, uint64_t, uint64_t) override {}
    void ItemsWritten(uint64_t items) override { written.push_back(items); }
    void ItemsRead(uint64_t items) override { read.push_back(items); }

    // Running totals in the order they were told, not the number of items since the last call.
    std::vector<uint64_t> written;
    std::vector<uint64_t> read;
};

std::string DocumentText(const EDMPackageData& data) {
    std::string text;
    DWFUtil::StringSink output(text);
    {
        // The writer lives in a block of its own so that it is finished before the text is
        // returned, and nothing it may still hold back can be missing.
        DWFXmlObjects::XmlWriter writer(output);
        WriteDocument(data, writer);
    }
    return text;
}

}  // namespace

// Every 1,000 items and the count at the end, unless that was just told; an element
// written alone is no document and tells nothing.
TEST(EDMDocument, TheRunsObserverHearsOfTheItemsWrittenAndRead) {
    struct Case {
        int items;
        std::vector<uint64_t> told;
    };
    // With 2,000 items the last full thousand is also the end, so 2,000 is told once. 2,500 ends
    // between two thousands and is told in addition, and no items at all tell nothing.
    const Case cases[] = {{0, {}}, {999, {999}}, {2000, {1000, 2000}}, {2500, {1000, 2000, 2500}}};
    for (const Case& c : cases) {
        const ObjectRef<EDMPackageData> tree = FullTree(c.items);
        // Made anew in each round and after the tree, so its lists start empty and hold one write
        // and one read.
        ItemRecorder recorder;
        const std::string document = DocumentText(*tree);
        EXPECT_EQ(recorder.written, c.told) << c.items;
        const ObjectRef<EDMPackageData> read = Read(document, 4096);
        ASSERT_FALSE(read.IsNull());
        EXPECT_EQ(recorder.read, c.told) << c.items;
        EXPECT_EQ(Text(*tree), document);
        // Text has just written the same tree while the recorder was still set. Had that told the
        // observer anything, the totals would now stand here twice.
        EXPECT_EQ(recorder.written, c.told) << c.items;
    }
}

namespace {

std::string DocumentText(const EDMPackageData& data, unsigned threads) {
    std::string text;
    DWFUtil::StringSink output(text);
    {
        DWFXmlObjects::XmlWriter writer(output);
        WriteDocument(data, writer, threads);
    }
    return text;
}

// Items whose bill of material line declares a namespace with a schema location: the
// first such declaration written brings the schema-instance one, the later ones do not.
std::string DeclaringItems(int count, std::initializer_list<int> declaring) {
    // The xsi prefix is left undeclared in this input, so an xmlns:xsi found in the output was put
    // there by the writer.
    std::string document = "<PackageData xmlns:t=\"urn:t\"><Items>";
    for (int n = 0; n < count; ++n) {
        const bool declares = std::find(declaring.begin(), declaring.end(), n) != declaring.end();
        document += "<Item itemID=\"" + std::to_string(n) + "\"><BillOfMaterial>";
        document += declares ? "<BillOfMaterialItem xmlns:b=\"urn:b\" "
                               "xsi:schemaLocation=\"urn:b b.xsd\"></BillOfMaterialItem>"
                             : "<BillOfMaterialItem/>";
        document += "</BillOfMaterial></Item>";
    }
    return document + "</Items></PackageData>";
}

}  // namespace

// The items are written in ranges on workers when there are threads; the document is the
// same text whatever their count, around range boundaries, and where a range depends on
// declarations written before it.
TEST(EDMDocument, TheDocumentIsTheSameTextForAnyNumberOfThreads) {
    std::vector<ObjectRef<EDMPackageData>> trees;
    // The counts include no items and two neighbours, 256 and 257, so that a last range of one
    // item more or less shows up.
    for (int items : {0, 1, 256, 257, 1300}) trees.push_back(FullTree(items));
    // The first schema location comes only at item 600. A worker that starts behind it can't tell
    // from its own items that the declaration is already written, and item 700 must not repeat it.
    // In the next tree the first one comes early, at item 3, and the last in the final item.
    trees.push_back(Read(DeclaringItems(900, {600, 700}), 4096));
    trees.push_back(Read(DeclaringItems(900, {3, 300, 899}), 4096));
    for (const ObjectRef<EDMPackageData>& tree : trees) {
        ASSERT_FALSE(tree.IsNull());
        // The reference text comes from ElementText and not from a run with one thread, so an
        // error shared by all thread counts would still show.
        const std::string serial = Text(*tree);
        for (unsigned threads : {1u, 2u, 16u}) {
            EXPECT_EQ(DocumentText(*tree, threads), serial)
                << threads << " threads, " << tree->GetItems()->GetItemCount() << " items";
        }
    }
    const std::string declared = Text(*trees.back());
    const std::string xsi = "xmlns:xsi=";
    ASSERT_NE(declared.find(xsi), std::string::npos);
    // Three lines of this tree have a schema location, but a search from just behind the first
    // declaration must find no second one.
    EXPECT_EQ(declared.find(xsi, declared.find(xsi) + 1), std::string::npos);
}

TEST(EDMDocument, WorkersTellTheObserverOfEveryItemInOrder) {
    const ObjectRef<EDMPackageData> tree = FullTree(2500);
    ItemRecorder recorder;
    DocumentText(*tree, 4);
    // The same totals as a write without workers, however the ranges finish. The recorder takes no
    // lock, so the writer must not call it from two threads at once.
    EXPECT_EQ(recorder.written, (std::vector<uint64_t>{1000, 2000, 2500}));
}
