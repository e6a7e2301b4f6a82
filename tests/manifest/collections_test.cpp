/*
 * Checks what the manifest's collections do with an item they already hold. Properties compares
 * name and value, Toc role, MIME type and href, and Interfaces the object id; the later of two
 * equal items is dropped and the earlier one stays. Sections and Dependencies keep repeats, and
 * the collections given an empty reference ignore it. The last tests cover what a new manifest
 * holds and how a Source is written.
 */
#include "manifest/manifest.h"
#include "util/make_ref.h"

#include <gtest/gtest.h>

#include <string>

using DWFManifest::AnyProperty;
using DWFManifest::Dependencies;
using DWFManifest::Dependency;
using DWFManifest::Interface;
using DWFManifest::Interfaces;
using DWFManifest::Manifest;
using DWFManifest::Properties;
using DWFManifest::Property;
using DWFManifest::Resource;
using DWFManifest::Section;
using DWFManifest::Sections;
using DWFManifest::SimpleProperty;
using DWFManifest::Source;
using DWFManifest::Toc;
using DWFUtil::MakeRef;
using DWFUtil::ObjectRef;
using DWFUtil::String;

namespace {

ObjectRef<Property> PropertyIn(const char* name, const char* value, const char* category) {
    ObjectRef<Property> property = MakeRef<Property>(name, value);
    if (category != nullptr) property->SetCategory(category);
    return property;
}

}  // namespace

TEST(Properties, RepeatOfNameAndValueIsRefusedWhateverTheCategory) {
    const struct {
        const char* what;
        // Typed as AnyProperty so that one table can hold both Property and SimpleProperty; a
        // repeat is found across the two.
        ObjectRef<AnyProperty> second;
        bool added;
    } cases[] = {
        {"same name, other value", PropertyIn("Author", "Jones", nullptr), true},
        {"other name, same value", PropertyIn("Writer", "Smith", nullptr), true},
        {"same name and value", PropertyIn("Author", "Smith", nullptr), false},
        {"same name and value, other category", PropertyIn("Author", "Smith", "People"), false},
        {"same name and value as a SimpleProperty", MakeRef<SimpleProperty>("Author", "Smith"),
         false},
        {"value differing in case", PropertyIn("Author", "smith", nullptr), true},
        {"empty reference", ObjectRef<AnyProperty>(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new collection for each case keeps the counts independent. Its first property has the
        // category Staff, so the refused repeats differ from it in category and still count as
        // equal.
        Properties properties;
        ASSERT_TRUE(properties.Add(PropertyIn("Author", "Smith", "Staff")));
        EXPECT_EQ(properties.Add(c.second), c.added);
        EXPECT_EQ(properties.Count(), c.added ? 2u : 1u);
    }
}

TEST(Toc, RepeatOfRoleMimeAndHrefLeavesTheTableUnchanged) {
    const struct {
        const char* role;
        const char* mime;
        const char* href;
        bool added;
    } cases[] = {
        {"thumbnail", "image/png", "p\\t.png", false},
        {"preview", "image/png", "p\\t.png", true},
        {"thumbnail", "image/jpeg", "p\\t.png", true},
        {"thumbnail", "image/png", "p\\u.png", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.role) + " " + c.mime + " " + c.href);
        Toc toc;
        toc.Add(MakeRef<Resource>("thumbnail", "image/png", "p\\t.png"));
        toc.Add(MakeRef<Resource>(c.role, c.mime, c.href));
        ASSERT_EQ(toc.Count(), c.added ? 2u : 1u);
        // The count and the last entry tell what Add did; after a refusal the last entry is still
        // the first thumbnail.
        EXPECT_EQ(toc.Items()[toc.Count() - 1]->Role(), c.added ? c.role : "thumbnail");
    }
}

TEST(Toc, ManyResourcesAreAllKeptAndTheirRepeatsAllRefused) {
    constexpr uint32_t kCount = 100000;
    Toc toc;
    // The second round repeats each href of the first, so 200000 calls must leave 100000 entries.
    // A walk through the whole table at each Add would take about ten billion comparisons at this
    // size.
    for (int round = 0; round < 2; ++round) {
        for (uint32_t i = 0; i < kCount; ++i) {
            const String href(("s\\entry" + std::to_string(i)).c_str());
            toc.Add(MakeRef<Resource>("attachment", "application/octet-stream", href));
        }
    }
    ASSERT_EQ(toc.Count(), kCount);
    EXPECT_EQ(toc.Items()[kCount - 1]->Href(), "s\\entry99999");
}

TEST(Interfaces, RepeatedObjectIdIsDroppedAndFindAnswersOneBasedPositions) {
    Interfaces interfaces;
    interfaces.Add(MakeRef<Interface>("ID-1", "Plot", "plot.html"));
    interfaces.Add(MakeRef<Interface>("ID-2", "Data", "data.html"));
    interfaces.Add(MakeRef<Interface>("ID-1", "Other", "other.html"));
    interfaces.Add(ObjectRef<Interface>());

    ASSERT_EQ(interfaces.Count(), 2u);
    EXPECT_EQ(interfaces.Items()[0]->Name(), "Plot");
    // Find answers one more than the index into Items(), so ID-1, at index 0, gives 1. An id that
    // is not held gives -1, and case counts.
    EXPECT_EQ(interfaces.Find("ID-1"), 1);
    EXPECT_EQ(interfaces.Find("ID-2"), 2);
    EXPECT_EQ(interfaces.Find("id-1"), -1);
}

TEST(Interface, CopyTakesTheThreeValues) {
    const Interface original("ID-1", "Plot", "plot.html");
    const Interface copy(original);
    EXPECT_EQ(copy.ObjectId(), "ID-1");
    EXPECT_EQ(copy.Name(), "Plot");
    EXPECT_EQ(copy.Href(), "plot.html");
}

TEST(Collections, SectionsAndDependenciesKeepRepeatsAndIgnoreEmptyReferences) {
    Sections sections;
    ObjectRef<Section> section =
        MakeRef<Section>("S", MakeRef<Source>("", "s", ""), MakeRef<Toc>());
    sections.Add(section);
    // The same object counts twice here, as do two separate dependencies with equal values further
    // down.
    sections.Add(section);
    sections.Add(ObjectRef<Section>());
    EXPECT_EQ(sections.Count(), 2u);

    Dependencies dependencies(2);
    dependencies.Add(MakeRef<Dependency>(1));
    dependencies.Add(MakeRef<Dependency>(1));
    dependencies.Add(ObjectRef<Dependency>());
    EXPECT_EQ(dependencies.Count(), 2u);

    Manifest manifest;
    manifest.AddDependencies(MakeRef<Dependencies>(1));
    manifest.AddDependencies(ObjectRef<Dependencies>());
    EXPECT_EQ(manifest.GetDependencies().size(), 1u);
}

TEST(Manifest, StartsWithVersionAndANewObjectIdAndNoChildren) {
    const Manifest first;
    const Manifest second;
    EXPECT_EQ(first.Version(), "6.0");
    EXPECT_NE(first.ObjectId(), second.ObjectId());
    // The children are null references, not empty collections, so code that takes a new manifest
    // has to test IsNull before using them.
    EXPECT_TRUE(first.GetInterfaces().IsNull());
    EXPECT_TRUE(first.GetProperties().IsNull());
    EXPECT_TRUE(first.GetSections().IsNull());
}

TEST(Source, ObjectIdIsWrittenOnlyWhenGivenTheProviderAlways) {
    const Source without("", "h", "");
    // An empty provider is still written, as an empty attribute, while an empty object id leaves
    // its attribute out. The names carry no prefix because no namespace has been set.
    EXPECT_EQ(without.ToXmlString(), "<Source provider=\"\" href=\"h\" />");
    const Source with("P", "h", "ID");
    EXPECT_EQ(with.ToXmlString(), "<Source provider=\"P\" href=\"h\" objectId=\"ID\" />");
}
