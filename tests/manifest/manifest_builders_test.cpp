/*
 * Checks that a manifest survives being written as XML and read again, and which edited documents
 * ReadManifest accepts, trims or refuses. The text comes either from a manifest built in memory by
 * FullManifest or from kBase changed by Edited; ReadText parses it, and the manifest that comes
 * back is written once more and compared as text. WrittenText rebinds the namespace of the
 * manifest it is handed, so checks of the declarations have to come before it. Because the
 * comparison is exact, the text constants have to match the writer's spacing, attribute order and
 * prefixes.
 */
#include "manifest/manifest_builders.h"
#include "manifest/manifest.h"
#include "manifest_test_support.h"
#include "manifest/manifest_namespace.h"
#include "platform/com.h"
#include "util/make_ref.h"

#include "xml/text_stream.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

using DWF::DwfResult;
using DWFManifest::Dependencies;
using DWFManifest::Dependency;
using DWFManifest::Interface;
using DWFManifest::Interfaces;
using DWFManifest::Manifest;
using DWFManifest::ManifestNamespace;
using DWFManifest::Properties;
using DWFManifest::Property;
using DWFManifest::Resource;
using DWFManifest::Section;
using DWFManifest::Sections;
using DWFManifest::SimpleProperty;
using DWFManifest::Source;
using DWFManifest::Toc;
using DWFManifestBuilders::ReadManifest;
using DWFUtil::MakeRef;
using DWFUtil::ObjectRef;
using DWFUtil::String;

using ManifestTest::MakeSection;

namespace {

// ReadManifest returns a code and fills the manifest through its argument; the two are kept
// together so that a test can also check that a failure leaves the manifest null.
struct Read {
    DwfResult::Enum result;
    ObjectRef<Manifest> manifest;
};

Read ReadText(const std::string& document) {
    TextStream stream(document, 7);
    // The manifest starts out null, so one found after a failed read can only have been put there
    // by ReadManifest.
    Read read{DwfResult::Success, ObjectRef<Manifest>()};
    read.result = ReadManifest(&stream, read.manifest);
    return read;
}

// The text the package writer gives a manifest: bound to the manifest namespace under
// "dwf". A manifest that was read first drops the declaration it was read with, which
// the binding declares again.
std::string WrittenText(const ObjectRef<Manifest>& manifest) {
    manifest->RemovePrefixMapping(ManifestNamespace::Uri);
    manifest->SetNamespace(MakeRef<ManifestNamespace>(), "dwf");
    // The view is copied into a string within this expression, so the result does not depend on
    // how long the string behind the view lives.
    return std::string(manifest->ToXmlString().NarrowView());
}

// Builds a manifest with values that are easy to lose on the way through XML: markup characters, a
// non-ASCII name, backslashes in paths, empty strings and a number given as a VARIANT.
ObjectRef<Manifest> FullManifest() {
    ObjectRef<Properties> properties = MakeRef<Properties>();
    // In an attribute value the ampersand, the angle bracket and the quotes have to be escaped by
    // the writer and restored by the reader.
    properties->Add(MakeRef<Property>("Author", "Smith & Sons <\"Ltd\">"));
    ObjectRef<Property> width = MakeRef<Property>("Width", "210.5");
    width->SetCategory("Paper");
    width->SetUnits("mm");
    width->SetType("double");
    properties->Add(width);
    // The vt tag says which member of the union counts, so both fields must be set together. A
    // VT_I4 owns nothing, so no clearing is needed afterwards.
    VARIANT pages;
    pages.vt = VT_I4;
    pages.lVal = 2;
    properties->Add(MakeRef<Property>("Pages", pages));
    ObjectRef<SimpleProperty> note = MakeRef<SimpleProperty>("Note", "");
    note->SetType("stringList");
    properties->Add(note);
    // The literal is split because a hex escape takes in as many hex digits as follow: joined, the
    // final "e" would become part of \x9F. The four escaped bytes are two UTF-8 characters.
    properties->Add(MakeRef<Property>(String::FromUtf8("Gr\xC3\xB6\xC3\x9F"
                                                       "e"),
                                      "A4"));

    ObjectRef<Sections> sections = MakeRef<Sections>();
    ObjectRef<Section> page = MakeSection(
        "page1", MakeRef<Source>("Plotter", "page1.dwg", "AB12"),
        {MakeRef<Resource>("2d streaming graphics", "application/x-w2d", "page1\\plot.w2d"),
         MakeRef<Resource>("thumbnail", "image/png", "page1\\thumb.png")});
    page->SetType("ePlot");
    page->SetTitle("Floor \"A\"");
    sections->Add(page);
    // A second section whose source has an href but an empty provider and object id, so that empty
    // attributes go through the round trip as well.
    sections->Add(
        MakeSection("TavroEDM", MakeRef<Source>("", "edm", ""),
                    {MakeRef<Resource>("descriptor", "text/xml", "TavroEDM\\descriptor.xml")}));

    ObjectRef<Manifest> manifest = MakeRef<Manifest>(properties, sections);
    ObjectRef<Interfaces> interfaces = MakeRef<Interfaces>();
    interfaces->Add(MakeRef<Interface>("6A1F8C20-0B3D-4E55-9D71-2C4B8E9F0A13", "Plot",
                                       "http://www.tavro.example/plot.html"));
    interfaces->Add(MakeRef<Interface>("0F00BA4E-5D1C-4B0A-8E21-7C2E5A9B3D44", "EDM", "edm"));
    manifest->SetInterfaces(interfaces);
    // The indexes belong with the two sections added above: owner 2 with entries 1 and 0 reads
    // back here, while a later case puts owner 2 into a manifest of one section and expects a
    // refusal. Changing the number of sections means looking at these numbers again.
    ObjectRef<Dependencies> dependencies = MakeRef<Dependencies>(2);
    dependencies->Add(MakeRef<Dependency>(1));
    dependencies->Add(MakeRef<Dependency>(0));
    manifest->AddDependencies(dependencies);
    // A second group without entries covers both a repeated Dependencies element and an empty one.
    manifest->AddDependencies(MakeRef<Dependencies>(1));
    return manifest;
}

TEST(ManifestReading, AManifestAsWrittenReadsBackEqual) {
    const std::string written = WrittenText(FullManifest());

    const Read read = ReadText(written);
    // Both checks are fatal because the lines after them dereference the manifest.
    ASSERT_EQ(read.result, DwfResult::Success);
    ASSERT_FALSE(read.manifest.IsNull());

    // The root keeps the name and the declarations it was read with.
    EXPECT_EQ(read.manifest->GetName()->RawName(), "dwf:Manifest");
    ASSERT_FALSE(read.manifest->GetPrefixMappings().empty());
    // Looked at before the manifest is written again, since WrittenText removes the mapping of
    // this namespace. The check above keeps the index 0 within range.
    const auto& declared = read.manifest->GetPrefixMappings()[0];
    EXPECT_EQ(declared->Prefix(), "dwf");
    EXPECT_EQ(declared->NamespaceName(), ManifestNamespace::Uri);
    EXPECT_EQ(declared->SchemaLocation(), ManifestNamespace::SchemaUrl);

    // A value the reader lost or altered would show here as a difference between the first writing
    // and the second.
    EXPECT_EQ(WrittenText(read.manifest), written);
}

// A small manifest as the package writer writes it; the cases below edit it.
const std::string kDeclarations =
    " xmlns:dwf=\"DWF-Manifest:6.0\""
    " xmlns:xsi=\"http://www.w3.org/2000/10/XMLSchema-instance\""
    " xsi:schemaLocation=\"DWF-Manifest:6.0 http://www.tavro.example/global/dwf/Manifest.xsd\"";
// The leading space belongs to the constant, so replacing it with nothing takes out the attribute
// and leaves the tag as the writer would space it.
const std::string kObjectId = " objectId=\"5C3F2A10-1B2C-4D5E-8F90-A1B2C3D4E5F6\"";
const std::string kInterfaces =
    "<dwf:Interfaces><dwf:Interface objectId=\"I-1\" name=\"Plot\" href=\"plot.html\" />"
    "</dwf:Interfaces>";
const std::string kProperty = "<dwf:Property name=\"Author\" value=\"Smith\" />";
const std::string kProperties = "<dwf:Properties>" + kProperty + "</dwf:Properties>";
// Prefixed and plain attributes are mixed as the writer mixes them; making them uniform would
// break the comparison in the "as written" case.
const std::string kSource =
    "<dwf:Source provider=\"Plotter\" dwf:href=\"page1.dwg\" objectId=\"AB12\" />";
const std::string kResource =
    "<dwf:Resource dwf:role=\"thumbnail\" dwf:mime=\"image/png\" dwf:href=\"page1\\thumb.png\" />";
const std::string kSections =
    "<dwf:Sections><dwf:Section type=\"ePlot\" name=\"page1\" title=\"Floor\">" + kSource +
    "<dwf:Toc>" + kResource + "</dwf:Toc></dwf:Section></dwf:Sections>";
const std::string kEnd = "</dwf:Manifest>";
// Joined from the named parts so that an edit can find and take out a whole part. Globals of one
// source file are initialised in the order they are defined, so the parts have to stay above this
// line.
const std::string kBase = "<dwf:Manifest" + kDeclarations + " version=\"6.0\"" + kObjectId + ">" +
                          kInterfaces + kProperties + kSections + kEnd;

using Edits = std::vector<std::pair<std::string, std::string>>;

// Every occurrence of each text, in turn; a text that does not occur is a broken case.
std::string Edited(std::string text, const Edits& edits) {
    for (const auto& [from, to] : edits) {
        // An edit sees the text as the edits before it left it. In the "another prefix" case
        // "dwf:" becomes "x:" first; the declaration reads xmlns:dwf= without that colon, so it
        // needs the second edit.
        size_t at = text.find(from);
        if (at == std::string::npos) ADD_FAILURE() << "no " << from;
        // The search goes on behind the inserted text. Many replacements contain the text they
        // replace, such as a section put in front of "</dwf:Sections>", and searching from the
        // same place would never end.
        for (; at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }
    return text;
}

// An empty readBack on a successful case means that the manifest equals kBase again, so whatever
// the edit added was dropped.
TEST(ManifestReading, DocumentsAcceptedRejectedAndHowTheyReadBack) {
    // Its Toc is empty, so the section is dropped and page1 remains. When the only section has an
    // empty Toc, nothing remains and the document is refused.
    const std::string secondSection =
        "<dwf:Section name=\"page2\">" + kSource + "<dwf:Toc /></dwf:Section>";
    const std::string dropped = "<dwf:Property name=\"Pages\" type=\"integer\" value=\"2\" />";
    // Shares only the object id with the interface in kBase. The case expects kBase back, so the
    // id decides what is a repeat and the first interface stays.
    const std::string repeats =
        "<dwf:Interface objectId=\"I-1\" name=\"Other\" href=\"other.html\" />";
    // The unexpected element holds a complete section. A reader that went by element names at
    // whatever depth would add "ghost" to the manifest.
    const std::string unknown = "<dwf:Comment note=\"x\"><dwf:Section name=\"ghost\">" + kSource +
                                "<dwf:Toc>" + kResource +
                                "</dwf:Toc></dwf:Section>text</dwf:Comment>";
    const std::string pastLastSection =
        "<dwf:Dependencies dwf:sectionIndex=\"2\"><dwf:Dependency dwf:sectionIndex=\"1\" />"
        "</dwf:Dependencies>";
    const DwfResult::Enum rejected = DwfResult::Building_XML_Object_Error;

    const struct {
        const char* what;
        Edits document;  // made from kBase
        DwfResult::Enum result;
        Edits readBack;  // the text of the manifest read, made from kBase
    } cases[] = {
        {"as written", {}, DwfResult::Success, {}},
        {"no Interfaces", {{kInterfaces, ""}}, rejected, {}},
        {"an empty Interfaces", {{kInterfaces, "<dwf:Interfaces></dwf:Interfaces>"}}, rejected, {}},
        {"an empty Properties",
         {{kProperties, "<dwf:Properties />"}},
         DwfResult::Success,
         {{kProperties, "<dwf:Properties />"}}},
        {"no Properties", {{kProperties, ""}}, rejected, {}},
        {"an empty Sections", {{kSections, "<dwf:Sections />"}}, rejected, {}},
        {"the only section with an empty Toc", {{kResource, ""}}, rejected, {}},
        {"the only section without Source", {{kSource, ""}}, rejected, {}},
        {"a second section with an empty Toc is dropped",
         {{"</dwf:Sections>", secondSection + "</dwf:Sections>"}},
         DwfResult::Success,
         {}},
        {"the type \"string\" is read as none",
         {{"name=\"Author\"", "name=\"Author\" type=\"string\""}},
         DwfResult::Success,
         {}},
        {"a property of an unknown type is dropped",
         {{"</dwf:Properties>", dropped + "</dwf:Properties>"}},
         DwfResult::Success,
         {}},
        {"repeated interface, property and resource are dropped",
         {{"</dwf:Interfaces>", repeats + "</dwf:Interfaces>"},
          {kProperty,
           kProperty + "<dwf:Property name=\"Author\" category=\"c\" value=\"Smith\" />"},
          {"</dwf:Toc>", kResource + "</dwf:Toc>"}},
         DwfResult::Success,
         {}},
        {"another prefix", {{"dwf:", "x:"}, {"xmlns:dwf", "xmlns:x"}}, DwfResult::Success, {}},
        {"no prefixes", {{kDeclarations, ""}, {"dwf:", ""}}, DwfResult::Success, {}},
        {"unexpected elements and attributes are skipped",
         {{"<dwf:Sections>", "<dwf:Sections>" + unknown},
          {"<dwf:Interfaces>", "<Extra>" + kInterfaces + "</Extra><dwf:Interfaces>"},
          {"name=\"Author\"", "name=\"Author\" flavour=\"sweet\""}},
         DwfResult::Success,
         {}},
        {"version 7.0",
         {{"version=\"6.0\"", "version=\"7.0\""}},
         DwfResult::Success,
         {{"version=\"6.0\"", "version=\"7.0\""}}},
        {"a version that is no number",
         {{"version=\"6.0\"", "version=\"six\""}},
         DwfResult::Success,
         {{"version=\"6.0\"", "version=\"six\""}}},
        {"version 7.1",
         {{"version=\"6.0\"", "version=\"7.1\""}},
         DwfResult::Incompatable_XML_Version_Error,
         {}},
        {"version 7.5",
         {{"version=\"6.0\"", "version=\"7.5\""}},
         DwfResult::Incompatable_XML_Version_Error,
         {}},
        {"dependencies past the last section", {{kEnd, pastLastSection + kEnd}}, rejected, {}},
        // The root's end never comes, so no manifest is made from it.
        {"a document that does not end", {{kEnd, ""}}, rejected, {}},
        {"a document cut in a tag",
         {{kEnd, "</dwf:Manif"}},
         DwfResult::Invalid_XML_Content_Error,
         {}},
        {"a second root is read and dropped",
         {{kEnd, kEnd + "<dwf:Manifest version=\"9.0\">" + kInterfaces + "</dwf:Manifest>"}},
         DwfResult::Success,
         {}},
        {"text after the document is dropped", {{kEnd, kEnd + "x"}}, DwfResult::Success, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Read read = ReadText(Edited(kBase, c.document));
        // Fatal, so the first case with a wrong code ends the test and the cases after it do not
        // run.
        ASSERT_EQ(read.result, c.result);
        if (c.result != DwfResult::Success) {
            EXPECT_TRUE(read.manifest.IsNull());
            continue;
        }
        ASSERT_FALSE(read.manifest.IsNull());
        // WrittenText binds the namespace to "dwf" again, which is why documents read with "x:" or
        // without prefixes compare equal to kBase too.
        EXPECT_EQ(WrittenText(read.manifest), Edited(kBase, c.readBack));
    }
}

// Attributes no builder reads are not kept: many of them on the list elements and on an
// element no one expects (whose own table used to take each in a sorted insert) leave the
// manifest as it was written.
TEST(ManifestReading, ManyAttributesNoBuilderReadsAreLeftAside) {
    std::string many;
    // The names differ because XML forbids repeating an attribute in one tag. The text comes to
    // 1,088,890 characters and goes in at three places, so the document is over 3 MB.
    for (int i = 0; i < 100000; ++i) many += " a" + std::to_string(i) + "=\"v\"";
    const Read read = ReadText(
        Edited(kBase, {{"<dwf:Properties>", "<dwf:Properties" + many + ">"},
                       {"<dwf:Toc>", "<dwf:Toc" + many + ">"},
                       {"</dwf:Sections>", "</dwf:Sections><dwf:Unknown" + many + " />"}}));
    ASSERT_EQ(read.result, DwfResult::Success);
    EXPECT_EQ(WrittenText(read.manifest), kBase);
}

TEST(ManifestReading, ADocumentWithoutAnElementHoldsNoManifest) {
    // None of these offers an element with a name; the last has a space where XML wants the name.
    // The code expected is that of a manifest that could not be built, not the one for a document
    // cut inside a tag.
    for (const char* document : {"", " \n", "text only", "< nameless/>"}) {
        const Read read = ReadText(document);
        EXPECT_EQ(read.result, DwfResult::Building_XML_Object_Error) << document;
        EXPECT_TRUE(read.manifest.IsNull());
    }
}

TEST(ManifestReading, MissingVersionAndObjectIdTakeTheNewManifestsValues) {
    const Read read = ReadText(Edited(kBase, {{kObjectId, ""}, {" version=\"6.0\"", ""}}));
    ASSERT_EQ(read.result, DwfResult::Success);
    EXPECT_EQ(read.manifest->Version(), "6.0");
    const std::string id(read.manifest->ObjectId().NarrowView());
    // The id is not known beforehand, so only its form is checked: upper-case hex digits in groups
    // of 8, 4, 4, 4 and 12, like the id in kObjectId.
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}")))
        << id;
}

}  // namespace
