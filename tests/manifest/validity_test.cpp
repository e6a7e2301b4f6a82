/*
 * Checks which manifests IsValid accepts by making one change at a time to a manifest that is
 * valid. ValidManifest builds the starting point from the small helpers above it, and each row of
 * the table holds a change and the verdict expected after it. Every row gets a newly built
 * manifest, so no change carries over to the next and a false verdict comes from that row's change
 * alone.
 */
#include "manifest/manifest.h"
#include "platform/com.h"
#include "util/make_ref.h"

#include <gtest/gtest.h>

#include <functional>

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
using DWFManifest::Source;
using DWFManifest::Toc;
using DWFUtil::MakeRef;
using DWFUtil::ObjectRef;

namespace {

// The toc is passed on as it is, so a null reference makes a section without Toc and an empty one
// a section whose Toc lists nothing; both make the manifest invalid.
ObjectRef<Section> SectionWith(ObjectRef<Toc> toc) {
    return MakeRef<Section>("S", MakeRef<Source>("", "s", ""), toc);
}

ObjectRef<Toc> TocWithOneResource() {
    ObjectRef<Toc> toc = MakeRef<Toc>();
    toc->Add(MakeRef<Resource>("r", "m", "h"));
    return toc;
}

// Two sections, one interface, no properties and no dependencies.
ObjectRef<Manifest> ValidManifest() {
    ObjectRef<Sections> sections = MakeRef<Sections>();
    // Both sections share the name "S" and the source "s", and the manifest still counts as valid.
    sections->Add(SectionWith(TocWithOneResource()));
    sections->Add(SectionWith(TocWithOneResource()));
    ObjectRef<Manifest> manifest = MakeRef<Manifest>(MakeRef<Properties>(), sections);
    ObjectRef<Interfaces> interfaces = MakeRef<Interfaces>();
    // At least one interface is needed: the rows that clear the list or swap in an empty one
    // expect false.
    interfaces->Add(MakeRef<Interface>("ID", "Plot", "plot.html"));
    manifest->SetInterfaces(interfaces);
    return manifest;
}

// Section numbers count up to the number of sections: with the two of ValidManifest, 2 is accepted
// and 3 is refused, both as the dependent section and as the one it depends on.
ObjectRef<Dependencies> DependenciesOf(int32_t index, int32_t dependencyIndex) {
    ObjectRef<Dependencies> dependencies = MakeRef<Dependencies>(index);
    dependencies->Add(MakeRef<Dependency>(dependencyIndex));
    return dependencies;
}

}  // namespace

// The row "as made" guards the others: if the starting manifest were invalid, every row expecting
// false would pass for the wrong reason.
TEST(ManifestValidity, WhatAManifestNeeds) {
    const struct {
        const char* what;
        std::function<void(Manifest&)> change;
        bool valid;
    } cases[] = {
        {"as made", [](Manifest&) {}, true},
        {"dependencies naming the last section",
         [](Manifest& m) { m.AddDependencies(DependenciesOf(2, 2)); }, true},
        {"dependencies of a section past the last",
         [](Manifest& m) { m.AddDependencies(DependenciesOf(3, 1)); }, false},
        {"a dependency on a section past the last",
         [](Manifest& m) { m.AddDependencies(DependenciesOf(1, 3)); }, false},
        {"no interfaces", [](Manifest& m) { m.SetInterfaces(ObjectRef<Interfaces>()); }, false},
        {"an empty Interfaces", [](Manifest& m) { m.SetInterfaces(MakeRef<Interfaces>()); }, false},
        {"no properties", [](Manifest& m) { m.SetProperties(ObjectRef<Properties>()); }, false},
        {"no sections", [](Manifest& m) { m.SetSections(ObjectRef<Sections>()); }, false},
        {"an empty Sections", [](Manifest& m) { m.SetSections(MakeRef<Sections>()); }, false},
        {"a section with an empty Toc",
         [](Manifest& m) { m.GetSections()->Add(SectionWith(MakeRef<Toc>())); }, false},
        {"a section without Toc",
         [](Manifest& m) { m.GetSections()->Add(SectionWith(ObjectRef<Toc>())); }, false},
        {"a property without value",
         [](Manifest& m) {
             // VT_EMPTY carries no value, so the property has a name only, and that one property
             // makes the whole manifest invalid.
             VARIANT empty;
             empty.vt = VT_EMPTY;
             m.GetProperties()->Add(MakeRef<Property>("p", empty));
         },
         false},
        {"a property of an unknown type",
         [](Manifest& m) {
             // The value "1" is the same as in the next row, so the type name alone decides:
             // "integer" is unknown, "longList" is known.
             ObjectRef<Property> property = MakeRef<Property>("p", "1");
             property->SetType("integer");
             m.GetProperties()->Add(property);
         },
         false},
        {"a property of a known type",
         [](Manifest& m) {
             ObjectRef<Property> property = MakeRef<Property>("p", "1");
             property->SetType("longList");
             m.GetProperties()->Add(property);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ObjectRef<Manifest> manifest = ValidManifest();
        // The change works on the manifest in place, either through its setters or by adding to
        // the Sections or Properties it already holds.
        c.change(*manifest);
        EXPECT_EQ(manifest->IsValid(), c.valid);
    }
}
