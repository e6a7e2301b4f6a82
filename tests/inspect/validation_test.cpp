// Validation of packages with one fault planted in each (and nothing reported on the clean
// ones), and of EDM JSON documents before they become packages.
#include "inspect/validation.h"
#include "inspect_test_support.h"

#include <string>
#include <vector>

namespace {

using namespace InspectTest;
using DWFInspect::Findings;
using DWFInspect::Severity;

// Two items, one with a bill of material and an attached file of 11 bytes.
const std::string kDocument = R"({"documentID": "D-1", "items": [
  {"itemID": "P-1", "itemUniqueID": "U-1", "makeBuy": "Buy", "description": "bolt",
   "billOfMaterial": [{"billOfMaterialItemID": "P-2", "itemQuantity": "2", "billOfMaterialType": "kit"}],
   "attachments": [{"file": "sheet.txt", "fileName": "sheet.txt", "fileSize": "11", "isFileInPackage": "true"}]},
  {"itemID": "P-2", "itemUniqueID": "U-2", "globalLifeCyclePhase": "PROD"}]})";

// One finding as a test wants it. Severity and location must match exactly, while the message need
// only contain the given text, so wording around that part can change without breaking a test. The
// placeholders exist because the stored file's entry name is known only once the package has been
// made.
struct Expected {
    Severity severity;
    std::string
        location;  // "{entry}" stands for the stored file's entry, "{package}" for the package
    std::string message;  // a part of the message
};

// Replaces the first occurrence only and returns the text unchanged when there is none. Edits rely
// on the first: "sheet.txt" followed by a comma stands twice in kDocument, and the one replaced is
// the value of "file", not of "fileName". An edit that matches nothing gives no sign of it here,
// so text in a case must equal the document's character for character.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::string Describe(const Findings& findings) { return DWFInspect::FindingsText(findings); }

// Compares the two lists position by position, so the order in which the validator reports is part
// of what is tested, and an extra finding fails as surely as a missing one. The whole list is
// printed with each failure.
void ExpectFindings(const Findings& findings, const std::vector<Expected>& expected,
                    const std::string& entry, const std::string& package) {
    // An ASSERT and not an EXPECT, because the loop indexes the findings by the expected list's
    // positions and would read past the end if fewer were found. It leaves only this function; the
    // caller goes on with its next case.
    ASSERT_EQ(findings.All().size(), expected.size()) << Describe(findings);
    for (size_t i = 0; i < expected.size(); ++i) {
        const DWFInspect::Finding& finding = findings.All()[i];
        const std::string location =
            Replace(Replace(expected[i].location, "{entry}", entry), "{package}", package);
        EXPECT_EQ(finding.severity, expected[i].severity) << Describe(findings);
        EXPECT_EQ(finding.location, location) << Describe(findings);
        // Only {entry} is filled in within messages; {package} is replaced in locations alone.
        EXPECT_NE(finding.message.find(Replace(expected[i].message, "{entry}", entry)),
                  std::string::npos)
            << Describe(findings);
    }
}

class Validation : public InspectDirectory {
protected:
    void SetUp() override {
        InspectDirectory::SetUp();
        // These are 11 bytes with no line end, the number kDocument gives as fileSize. Changing
        // one without the other would make the cases that expect no findings report a size.
        WriteFile(dir_ / "sheet.txt", "hello world");
    }
};

// A fault gets in by one of two ways: edits change the JSON text before the package is made, and
// plant alters the finished package, for faults such as a wrong CRC that a document cannot
// express. A case may use either, and "none" uses neither to show that the unaltered package
// reports nothing.
TEST_F(Validation, EachPlantedFaultIsReportedOnceWhereItIs) {
    if (!HasPython()) GTEST_SKIP() << "no python3";
    struct Case {
        const char* fault;
        // Applied in order, each to the result of the one before.
        std::vector<std::pair<std::string, std::string>> edits;  // of the document
        // The first word names the kind of fault and the rest are its arguments; an empty list
        // leaves the package as it was made.
        std::vector<std::string> plant;                          // "{entry}" for the stored file
        std::vector<Expected> expected;
    };
    const std::string edm = "TavroEDM\\EDMdata.xml";
    // Positions in XML paths count from 1, so this is the item that JSON paths call items[0].
    const std::string item1 = "PackageData/Items/Item[1]";
    // Expected findings stand in the order they are reported. One fault can have several: the
    // entry name leading out gives an error for the name and a warning that no section has it. In
    // the universalResourceID edit, four backslashes in the C++ source are two in the JSON and one
    // in the value, hence the expected TavroEDM\gone.txt.
    const Case cases[] = {
        {"none", {}, {}, {}},
        {"wrong CRC", {}, {"crc", "{entry}"}, {{Severity::Error, "{entry}", "CRC-32"}}},
        {"wrong CRC of the EDM document", {}, {"crc", edm}, {{Severity::Error, edm, "CRC-32"}}},
        {"missing entry",
         {},
         {"drop", "{entry}"},
         {{Severity::Error, "Manifest/Sections/Section[2]/Toc/Resource[1]/@href",
           "names no entry of the archive: {entry}"}}},
        {"dangling href",
         {},
         {"add-resource", "TavroEDM\\gone.pdf"},
         {{Severity::Error, "Manifest/Sections/Section[2]/Toc/Resource[4]/@href",
           "TavroEDM\\gone.pdf"}}},
        {"attachment naming no entry",
         {{"\"file\": \"sheet.txt\", ", "\"universalResourceID\": \"TavroEDM\\\\gone.txt\", "}},
         {},
         {{Severity::Error, item1 + "/Attachments/Attachment[1]/@universalResourceID",
           "TavroEDM\\gone.txt"}}},
        {"control character",
         {{"\"bolt\"", "\"bo\\u0001lt\""}},
         {},
         {{Severity::Warning, item1 + "/@description", "U+0001"}}},
        {"typo'd enumeration",
         {},
         {"replace", edm, "makeBuy=\"Buy\"", "makeBuy=\"Biy\""},
         {{Severity::Warning, item1 + "/@makeBuy", "\"Biy\""}}},
        {"wrong fileSize",
         {{"\"11\"", "\"12\""}},
         {},
         {{Severity::Error, item1 + "/Attachments/Attachment[1]/@fileSize",
           "says 12 bytes; the stored file has 11"}}},
        {"duplicate unique id",
         {{"\"U-2\"", "\"U-1\""}},
         {},
         {{Severity::Error, "PackageData/Items/Item[2]/@itemUniqueID", "also that of " + item1}}},
        {"undefined entity",
         {},
         {"replace", edm, "itemID=\"P-1\"", "itemID=\"P-1&bogus;\""},
         {{Severity::Error, item1 + "/@itemID", "\"bogus\""}}},
        {"local header disagrees",
         {},
         {"local-time", "{entry}"},
         {{Severity::Error, "{entry}", "modification time"}}},
        // One record pointing at another entry's bytes: what it says and what is there differ.
        {"overlapping entries",
         {},
         {"cross-link", "{entry}", edm},
         {{Severity::Error, "{entry}",
           "the local header disagrees with the directory: name \"" + edm + "\""},
          {Severity::Error, edm, "the entry's bytes overlap those of {entry}"},
          {Severity::Error, "{entry}",
           "the entry's local header is damaged (Corrupt_File_Error)"}}},
        {"name given twice",
         {},
         {"add-entry", "{entry}"},
         {{Severity::Error, "{entry}", "earlier entry of this name"}}},
        {"name leading out",
         {},
         {"add-entry", "../escape.txt"},
         {{Severity::Error, "../escape.txt", "leads out"},
          {Severity::Warning, "../escape.txt", "no section"}}},
        {"end record counting fewer entries than the directory holds",
         {},
         {"count", "3"},
         {{Severity::Error, "{package}",
           "the end of the directory counts 3 entries, but the directory holds"}}},
        {"no header",
         {},
         {"strip-header"},
         {{Severity::Warning, "{package}", "no package header"}}},
        {"another product",
         {},
         {"replace", "manifest.xml", "value=\"Quillbridge\"", "value=\"Other\""},
         {{Severity::Error, "Manifest/Properties/Property[3]/@value",
           "SourceProductName is \"Other\" where InitParser wants \"Quillbridge\"; InitParser "
           "answers Target_Dwf_File_Format_Not_Match_GorvexWrapper (0x80040217)"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        std::string document = kDocument;
        for (const auto& edit : c.edits) document = Replace(document, edit.first, edit.second);
        // The package is made anew for each case under the same name, so a fault planted for one
        // case does not reach the next.
        const std::vector<std::string> entries = MakePackage(document, "planted.dwf");
        // A document edited to attach no file may leave no stored entry; the empty name keeps
        // entries[0] from being read then.
        const std::string entry = entries.empty() ? std::string() : entries[0];
        if (!c.plant.empty()) {
            std::vector<std::string> plant;
            // The placeholder is filled in here since the case table was built before the entry
            // had a name.
            for (const std::string& argument : c.plant)
                plant.push_back(Replace(argument, "{entry}", entry));
            Plant("planted.dwf", plant);
        }
        Findings findings;
        DWFInspect::ValidatePackage(Path("planted.dwf"), findings);
        // Findings about the archive as a whole are located at the path handed to ValidatePackage,
        // so the same path is passed for {package}.
        ExpectFindings(findings, c.expected, entry, Path("planted.dwf"));
    }
}

TEST_F(Validation, TheBundledExampleAndItsPackageAreClean) {
    const std::string examples = std::string(PLINTARY_SOURCE_DIR) + "/examples";
    // Packaging works with copies in dir_, while ValidateData below is given the examples
    // directory itself.
    for (const char* file : {"bom.csv", "bracket-datasheet.txt"})
        fs::copy_file(examples + "/" + file, dir_ / file);
    const std::string document = FileText(examples + "/assembly.json");
    MakePackage(document, "example.dwf");
    Findings findings;
    DWFInspect::ValidatePackage(Path("example.dwf"), findings);
    EXPECT_TRUE(findings.Empty()) << Describe(findings);

    // The same text is checked a second time as a plain document, so the example must pass both
    // before and after packaging.
    DWFJson::JsonMemorySource source(document);
    Findings data;
    DWFInspect::ValidateData(source, "assembly.json", examples, data);
    EXPECT_TRUE(data.Empty()) << Describe(data);

    // The smallest document, with no items and no attachments, must still give a package with
    // nothing to report.
    MakePackage("{}", "empty.dwf");
    Findings empty;
    DWFInspect::ValidatePackage(Path("empty.dwf"), empty);
    EXPECT_TRUE(empty.Empty()) << Describe(empty);
}

// Works on the JSON text alone, so it makes no package and needs no python3. Locations are JSON
// paths counting from 0, except that a syntax error, which has no path, is located at the
// document's name.
TEST_F(Validation, ADocumentIsCheckedBeforeItBecomesAPackage) {
    struct Case {
        const char* fault;
        // A single edit; an empty first half means the document is used as it is.
        std::pair<std::string, std::string> edit;
        std::vector<Expected> expected;
    };
    // The edits depend on which occurrence comes first. For "syntax" it is the end of the first
    // item, after its attachments: dropping that brace leaves the item open, and the next item's
    // opening brace then stands where a member name must. For "value of the wrong shape" the
    // quantity "2" loses its quotes and becomes a number.
    const Case cases[] = {
        {"none", {}, {}},
        // A case change, a shortened word and "Other" itself are what the rules are for.
        {"enumeration written otherwise", {"\"PROD\"", "\"other\""}, {}},
        {"typo'd enumeration",
         {"\"kit\"", "\"kitt\""},
         {{Severity::Warning, "items[0].billOfMaterial[0].billOfMaterialType",
           "\"kitt\" is none of the billOfMaterialType values"}}},
        {"control character",
         {"\"bolt\"", "\"bo\\u001flt\""},
         {{Severity::Warning, "items[0].description", "U+001F"}}},
        {"wrong fileSize",
         {"\"11\"", "\"eleven\""},
         {{Severity::Warning, "items[0].attachments[0].fileSize", "not a number"}}},
        {"file that does not exist",
         {"\"sheet.txt\",", "\"absent.txt\","},
         {{Severity::Error, "items[0].attachments[0].file", "No such file or directory"}}},
        {"duplicate unique id",
         {"\"U-2\"", "\"U-1\""},
         {{Severity::Error, "items[1].itemUniqueID", "also that of items[0]"}}},
        {"value of the wrong shape",
         {"\"2\"", "2"},
         {{Severity::Error, "items[0].billOfMaterial[0].itemQuantity", "expected a string"}}},
        {"syntax", {"]}", "]"}, {{Severity::Error, "doc.json", "parse error"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        const std::string document =
            c.edit.first.empty() ? kDocument : Replace(kDocument, c.edit.first, c.edit.second);
        DWFJson::JsonMemorySource source(document);
        Findings findings;
        // The directory is the one where SetUp wrote sheet.txt, so "file": "sheet.txt" is found
        // there and "absent.txt" is not.
        DWFInspect::ValidateData(source, "doc.json", dir_.string(), findings);
        ExpectFindings(findings, c.expected, std::string(), std::string());
    }
}

// The product structure's faults, each where it is: in the document before it becomes a
// package (JSON paths) and in the package made of it (XML paths, values as stored).
TEST_F(Validation, TheProductStructuresFaultsAreFoundWhereTheyAre) {
    // A chain of three items: A has a line for 2 of B, and B has a line for 3 of C. Each item has
    // revision 1, and C, having no lines, ends the chain.
    const std::string document = R"({"items": [
      {"itemID": "A", "revisionID": "1", "isTopLevel": "Yes",
       "billOfMaterial": [{"billOfMaterialItemID": "B", "itemQuantity": "2"}]},
      {"itemID": "B", "revisionID": "1",
       "billOfMaterial": [{"billOfMaterialItemID": "C", "itemQuantity": "3"}]},
      {"itemID": "C", "revisionID": "1"}]})";
    // The part of B's line from the item it names to its quantity. This and itemC must be spelled
    // exactly as in the document above, spaces included, or the edits find nothing.
    const std::string lineOfB = "\"C\", \"itemQuantity\": \"3\"";
    const std::string itemC = "{\"itemID\": \"C\", \"revisionID\": \"1\"}";
    // One spot under its two names. Both are prefixes to which an attribute name is added
    // directly, so the JSON one ends in a dot and the XML one in "/@".
    struct Place {
        const char* json;
        const char* xml;
    };
    // With "revisionID" added, these become items[1].billOfMaterial[0].revisionID and the same
    // attribute of BillOfMaterialItem[1] in Item[2].
    const Place bLine = {"items[1].billOfMaterial[0].",
                         "PackageData/Items/Item[2]/BillOfMaterial/BillOfMaterialItem[1]/@"};
    // Severity and message are given once for both checks, so the message must be text that the
    // finding in the document and the one in the package share.
    struct Found {
        Severity severity;
        Place place;
        const char* attribute;
        const char* message;
    };
    struct Case {
        const char* fault;
        std::pair<std::string, std::string> edit;
        std::vector<Found> expected;
    };
    // The cycle is closed by giving C a line for A, and is expected at that closing line, in the
    // third item, not at A where the chain starts. Replacing C by a second B has two effects: the
    // repeated itemID is an error, and B's line is left naming an item that is gone, which is a
    // warning.
    const Case cases[] = {
        {"none", {}, {}},
        {"a quantity with a fraction", {lineOfB, "\"C\", \"itemQuantity\": \"2.5\""}, {}},
        {"a line naming no item",
         {lineOfB, "\"D\", \"itemQuantity\": \"3\""},
         {{Severity::Warning, bLine, "billOfMaterialItemID",
           "\"D\" names no item of the package"}}},
        {"a line asking for a revision the item lacks",
         {lineOfB, "\"C\", \"revisionID\": \"2\", \"itemQuantity\": \"3\""},
         {{Severity::Warning, bLine, "revisionID", "no item \"C\" has revisionID \"2\""}}},
        {"a quantity that is no number",
         {lineOfB, "\"C\", \"itemQuantity\": \"x\""},
         {{Severity::Warning, bLine, "itemQuantity", "\"x\" is no number"}}},
        {"a negative quantity",
         {lineOfB, "\"C\", \"itemQuantity\": \"-3\""},
         {{Severity::Warning, bLine, "itemQuantity", "\"-3\" is a negative quantity"}}},
        {"a cycle",
         {itemC,
          "{\"itemID\": \"C\", \"revisionID\": \"1\", \"billOfMaterial\": "
          "[{\"billOfMaterialItemID\": \"A\", \"itemQuantity\": \"1\"}]}"},
         {{Severity::Error,
           {"items[2].billOfMaterial[0].",
            "PackageData/Items/Item[3]/BillOfMaterial/BillOfMaterialItem[1]/@"},
           "billOfMaterialItemID",
           "cycle: A -> B -> C -> A"}}},
        {"an item given twice",
         {itemC, "{\"itemID\": \"B\", \"revisionID\": \"1\"}"},
         {{Severity::Error,
           {"items[2].", "PackageData/Items/Item[3]/@"},
           "itemID",
           "is also that of an earlier item"},
          {Severity::Warning, bLine, "billOfMaterialItemID", "\"C\" names no item"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        const std::string edited =
            c.edit.first.empty() ? document : Replace(document, c.edit.first, c.edit.second);
        // Replace is silent when it finds nothing, so this stops the test with a clear failure if
        // an edit no longer matches the document.
        ASSERT_TRUE(c.edit.first.empty() || edited != document);
        DWFJson::JsonMemorySource source(edited);
        Findings data;
        DWFInspect::ValidateData(source, "doc.json", dir_.string(), data);
        // The package is made even when the document has just been found faulty, since the same
        // fault must also be found in the XML.
        MakePackage(edited, "structure.dwf");
        Findings package;
        DWFInspect::ValidatePackage(Path("structure.dwf"), package);
        std::vector<Expected> inData;
        std::vector<Expected> inPackage;
        // Each expected finding is written out twice, differing only in its path, so both checks
        // must report the same faults in the same order.
        for (const Found& found : c.expected) {
            inData.push_back(
                {found.severity, std::string(found.place.json) + found.attribute, found.message});
            inPackage.push_back(
                {found.severity, std::string(found.place.xml) + found.attribute, found.message});
        }
        ExpectFindings(data, inData, std::string(), std::string());
        ExpectFindings(package, inPackage, std::string(), std::string());
    }
}

TEST_F(Validation, AFileThatIsNoArchiveIsOneError) {
    // The text opens like a package, but no archive follows it. Exactly one finding is wanted: the
    // failure to open the archive must not bring further findings after it.
    WriteFile(dir_ / "text.dwf", "(DWF V06.00) and nothing after the header\n");
    Findings findings;
    DWFInspect::ValidatePackage(Path("text.dwf"), findings);
    ExpectFindings(findings, {{Severity::Error, "{package}", "not a ZIP archive"}}, std::string(),
                   Path("text.dwf"));
}

}  // namespace
