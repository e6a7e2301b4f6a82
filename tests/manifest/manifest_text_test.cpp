/*
 * Pins the exact XML that a manifest built by hand writes, and the names that a ManifestNamespace
 * hands out. The manifest tests build a tree, bind it to a namespace or leave it unbound, and pass
 * the text from ToXmlString to ExpectTextAroundObjectId, which compares all of it except the
 * object id, as that is new for each manifest. Binding has to come before writing, since the
 * prefixes and declarations in the text depend on it. The namespace tests look names up directly,
 * and the last one binds a lone Toc to the reading instance to show that its text stays without
 * prefixes.
 */
#include "manifest/manifest.h"
#include "manifest_test_support.h"
#include "manifest/manifest_namespace.h"
#include "platform/com.h"
#include "util/make_ref.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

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
using DWFManifest::Source;
using DWFManifest::Toc;
using DWFUtil::MakeRef;
using DWFUtil::ObjectRef;
using DWFUtil::String;

using ManifestTest::MakeSection;

namespace {

// Ends inside the open quote of objectId, so the id follows at once and the text expected after it
// has to begin with the closing quote.
const std::string kRootStart =
    "<dwf:Manifest xmlns:dwf=\"DWF-Manifest:6.0\""
    " xmlns:xsi=\"http://www.w3.org/2000/10/XMLSchema-instance\""
    " xsi:schemaLocation=\"DWF-Manifest:6.0 http://www.tavro.example/global/dwf/Manifest.xsd\""
    " version=\"6.0\" objectId=\"";

// The text must be before, a new object id in the standard form, then after.
void ExpectTextAroundObjectId(const String& text, const std::string& before,
                              const std::string& after) {
    const std::string written(text.NarrowView());
    // The two ends may not overlap. With a shorter text the unsigned subtractions below would wrap
    // around and substr could throw. ASSERT_GE returns from this helper only, so the calling test
    // carries on after a failure here.
    ASSERT_GE(written.size(), before.size() + after.size()) << written;
    EXPECT_EQ(written.substr(0, before.size()), before);
    EXPECT_EQ(written.substr(written.size() - after.size()), after);
    const std::string id =
        written.substr(before.size(), written.size() - before.size() - after.size());
    // regex_match has to cover the whole remainder, 8 + 3 * 5 + 1 + 12 = 36 characters with
    // upper-case hex digits, so an unexpected attribute between the two known ends fails here too.
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}")))
        << id;
}

// Pairs each optional part with its absence: a property with units, type and category beside one
// without, a section with title and type beside one without, a source with an object id beside one
// whose id is empty. The result is unbound, so a caller that wants prefixes has to call
// SetNamespace itself.
ObjectRef<Manifest> RepresentativeManifest() {
    ObjectRef<Properties> properties = MakeRef<Properties>();
    properties->Add(MakeRef<Property>("Author", "Smith & Sons"));
    ObjectRef<Property> width = MakeRef<Property>("Width", "210.5");
    // Set in the order units, type, category, but written as category, type, units and then value:
    // the order of the calls doesn't reach the text.
    width->SetUnits("mm");
    width->SetType("double");
    width->SetCategory("Paper");
    properties->Add(width);
    // vt selects the member that is read, so VT_I4 goes with lVal. The property derives both
    // attributes from the pair, type="int" and value="2".
    VARIANT pages;
    pages.vt = VT_I4;
    pages.lVal = 2;
    properties->Add(MakeRef<Property>("Pages", pages));

    ObjectRef<Sections> sections = MakeRef<Sections>();
    ObjectRef<Section> page = MakeSection(
        "page1", MakeRef<Source>("Plotter", "page1.dwg", "AB12"),
        {MakeRef<Resource>("2d streaming graphics", "application/x-w2d", "page1\\plot.w2d"),
         MakeRef<Resource>("thumbnail", "image/png", "page1\\thumb.png")});
    page->SetTitle("Floor \"A\"");
    page->SetType("ePlot");
    sections->Add(page);
    // The empty provider is still written, as provider="", while the empty object id leaves its
    // attribute out.
    sections->Add(
        MakeSection("TavroEDM", MakeRef<Source>("", "edm", ""),
                    {MakeRef<Resource>("descriptor", "text/xml", "TavroEDM\\descriptor.xml")}));

    ObjectRef<Manifest> manifest = MakeRef<Manifest>(properties, sections);
    ObjectRef<Interfaces> interfaces = MakeRef<Interfaces>();
    interfaces->Add(
        MakeRef<Interface>("6A1F8C20-0B3D-4E55-9D71-2C4B8E9F0A13", "Plot", "plot.html"));
    // Set after the properties and sections, yet written before them.
    manifest->SetInterfaces(interfaces);
    // Section 2 depends on section 1; the outer index names the dependent section and the inner
    // one the section it needs.
    ObjectRef<Dependencies> dependencies = MakeRef<Dependencies>(2);
    dependencies->Add(MakeRef<Dependency>(1));
    manifest->AddDependencies(dependencies);
    return manifest;
}

}  // namespace

// Whether an attribute gets the prefix depends on its element as well as its name: href has it on
// Source and Resource but not on Interface.
TEST(ManifestText, RepresentativeManifestWithItsPrefixesAndAttributeOrders) {
    ObjectRef<Manifest> manifest = RepresentativeManifest();
    // Bound once the tree is complete; this one call on the root gives the nested elements their
    // prefixes too.
    ASSERT_TRUE(manifest->SetNamespace(MakeRef<ManifestNamespace>(), "dwf"));

    ExpectTextAroundObjectId(
        manifest->ToXmlString(), kRootStart,
        "\">"
        "<dwf:Interfaces>"
        "<dwf:Interface objectId=\"6A1F8C20-0B3D-4E55-9D71-2C4B8E9F0A13\" name=\"Plot\""
        " href=\"plot.html\" />"
        "</dwf:Interfaces>"
        "<dwf:Properties>"
        "<dwf:Property name=\"Author\" value=\"Smith &amp; Sons\" />"
        "<dwf:Property name=\"Width\" category=\"Paper\" type=\"double\" units=\"mm\""
        " value=\"210.5\" />"
        "<dwf:Property name=\"Pages\" type=\"int\" value=\"2\" />"
        "</dwf:Properties>"
        "<dwf:Sections>"
        "<dwf:Section type=\"ePlot\" name=\"page1\" title=\"Floor &quot;A&quot;\">"
        "<dwf:Source provider=\"Plotter\" dwf:href=\"page1.dwg\" objectId=\"AB12\" />"
        "<dwf:Toc>"
        "<dwf:Resource dwf:role=\"2d streaming graphics\" dwf:mime=\"application/x-w2d\""
        " dwf:href=\"page1\\plot.w2d\" />"
        "<dwf:Resource dwf:role=\"thumbnail\" dwf:mime=\"image/png\""
        " dwf:href=\"page1\\thumb.png\" />"
        "</dwf:Toc>"
        "</dwf:Section>"
        "<dwf:Section name=\"TavroEDM\">"
        "<dwf:Source provider=\"\" dwf:href=\"edm\" />"
        "<dwf:Toc>"
        "<dwf:Resource dwf:role=\"descriptor\" dwf:mime=\"text/xml\""
        " dwf:href=\"TavroEDM\\descriptor.xml\" />"
        "</dwf:Toc>"
        "</dwf:Section>"
        "</dwf:Sections>"
        "<dwf:Dependencies dwf:sectionIndex=\"2\"><dwf:Dependency dwf:sectionIndex=\"1\" />"
        "</dwf:Dependencies>"
        "</dwf:Manifest>");
}

// A null reference and an empty list of interfaces must give the same text, whereas empty
// Properties and Sections still appear as self-closing elements.
TEST(ManifestText, NoInterfacesElementWithoutInterfacesAndEmptyListsAsEmptyElements) {
    const struct {
        const char* what;
        ObjectRef<Interfaces> interfaces;
    } cases[] = {{"no Interfaces", ObjectRef<Interfaces>()},
                 {"an empty Interfaces", MakeRef<Interfaces>()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ObjectRef<Manifest> manifest =
            MakeRef<Manifest>(MakeRef<Properties>(), MakeRef<Sections>());
        manifest->SetInterfaces(c.interfaces);
        manifest->SetNamespace(MakeRef<ManifestNamespace>(), "dwf");
        ExpectTextAroundObjectId(manifest->ToXmlString(), kRootStart,
                                 "\"><dwf:Properties /><dwf:Sections /></dwf:Manifest>");
    }
}

// Without SetNamespace the root loses its xmlns and schemaLocation attributes, and sectionIndex
// its prefix; version and objectId stay.
TEST(ManifestText, UnboundManifestHasNoPrefixesOrDeclarations) {
    ObjectRef<Manifest> manifest = MakeRef<Manifest>(MakeRef<Properties>(), MakeRef<Sections>());
    ObjectRef<Dependencies> dependencies = MakeRef<Dependencies>(1);
    manifest->AddDependencies(dependencies);
    ExpectTextAroundObjectId(manifest->ToXmlString(), "<Manifest version=\"6.0\" objectId=\"",
                             "\"><Properties /><Sections /><Dependencies sectionIndex=\"1\" />"
                             "</Manifest>");
}

TEST(ManifestNamespace, RegistersElementNamesAndOnlyTheBoundAttributes) {
    const ObjectRef<ManifestNamespace> ns = MakeRef<ManifestNamespace>();
    EXPECT_EQ(ns->NamespaceName(), "DWF-Manifest:6.0");
    EXPECT_EQ(ns->SchemaLocation(), "http://www.tavro.example/global/dwf/Manifest.xsd");
    for (const char* name : {"Dependencies", "Dependency", "Manifest", "Resource", "Section",
                             "Sections", "Interface", "Interfaces", "Toc", "Properties", "Property",
                             "SimpleProperty", "Source", "sectionIndex", "href", "role", "mime"}) {
        SCOPED_TRACE(name);
        // Registered names are both elements and the attributes that can carry a prefix.
        const auto registered = ns->Lookup(name);
        EXPECT_EQ(registered->NamespaceName(), "DWF-Manifest:6.0");
        EXPECT_EQ(registered->GetLocalName(), name);
        EXPECT_EQ(ns->Lookup(name), registered);
    }
    for (const char* name : {"name", "objectId", "version", "provider", "value", "type"}) {
        SCOPED_TRACE(name);
        // An unregistered name still gives an object that can be dereferenced, an empty one, so
        // callers test IsEmpty rather than for null.
        EXPECT_TRUE(ns->Lookup(name)->IsEmpty());
    }
}

TEST(ManifestNamespace, ReadingInstanceHasNoNameOrLocationAndBindsWithoutPrefixes) {
    const ObjectRef<ManifestNamespace> reading = ManifestNamespace::ForReading();
    // Repeated calls compare equal, so no test may rely on getting a separate reading instance.
    EXPECT_EQ(reading, ManifestNamespace::ForReading());
    EXPECT_TRUE(reading->NamespaceName().IsEmpty());
    EXPECT_TRUE(reading->SchemaLocation().IsEmpty());
    EXPECT_EQ(reading->Lookup("Toc")->GetLocalName(), "Toc");

    ObjectRef<Toc> toc = MakeRef<Toc>();
    toc->Add(MakeRef<Resource>("r", "m", "h"));
    // Binding reports success even though the reading instance has no name: the "dwf" passed here
    // is dropped, and neither a mapping nor a prefix results.
    ASSERT_TRUE(toc->SetNamespace(reading, "dwf"));
    EXPECT_TRUE(toc->GetPrefixMappings().empty());
    EXPECT_EQ(toc->ToXmlString(), "<Toc><Resource role=\"r\" mime=\"m\" href=\"h\" /></Toc>");
}
