/*
 * Checks the names that XML elements and attributes carry, and how they are shared. A name holds a
 * namespace, a local part and a raw text; a prefix table decides how it is written, while a
 * namespace object keeps one shared name per local part. The last tests join the two: a named
 * entity exchanges its own name for the shared one when it is resolved against a namespace.
 */
#include "util/make_ref.h"
#include "xml/xml_name.h"
#include "xml/xml_object.h"

#include <gtest/gtest.h>

using DWFUtil::MakeRef;
using DWFUtil::ObjectRef;
using DWFUtil::String;
using DWFXmlFramework::PrefixTable;
using DWFXmlFramework::XmlName;
using DWFXmlFramework::XmlNamespace;
using DWFXmlFramework::XmlPrefixMapping;
using DWFXmlObjects::XmlStringAttribute;

namespace {
// The table is keyed by namespace name, and the prefix is what gets written. The schema location
// plays no part in these tests and stays empty.
PrefixTable TableMapping(const char* namespaceName, const char* prefix) {
    PrefixTable table;
    table.insert(namespaceName, MakeRef<XmlPrefixMapping>(namespaceName, prefix, ""));
    return table;
}
}  // namespace

TEST(XmlName, PrefixedNameUsesTheMappedPrefix) {
    const XmlName name("dwf", "Section", "");
    EXPECT_EQ(name.GetLocalName(), "Section");
    // The prefix comes from the table, not from the name's own namespace text, so dwf is written
    // as aa. Without an entry for the namespace the bare local name is used.
    EXPECT_EQ(name.PrefixedName(TableMapping("dwf", "aa")), "aa:Section");
    EXPECT_EQ(name.PrefixedName(TableMapping("other", "aa")), "Section");
    EXPECT_EQ(name.PrefixedName(PrefixTable()), "Section");
}

TEST(XmlName, RawNameIsNeverPrefixed) {
    const XmlName name(String("objectId"));
    EXPECT_EQ(name.GetLocalName(), "objectId");
    // A name made from raw text alone has no namespace. Even a table entry for the empty namespace
    // must not give it a prefix.
    EXPECT_EQ(name.PrefixedName(TableMapping("", "aa")), "objectId");
    EXPECT_EQ(name.PrefixedName(TableMapping("dwf", "aa")), "objectId");
}

TEST(XmlName, NameReadFromADocumentIsLookedUpByItsLocalPart) {
    const XmlName name("dwf", "Manifest", "dwf:Manifest");
    EXPECT_EQ(name.GetLocalName(), "Manifest");
    EXPECT_EQ(name.RawName(), "dwf:Manifest");
    // The new prefix goes before the local part and replaces the one read from the document;
    // building on the raw name would give x:dwf:Manifest.
    EXPECT_EQ(name.QualifiedName("x"), "x:Manifest");
}

TEST(XmlName, EmptyNameHasNoQualifiedName) {
    const XmlName name(String(""));
    EXPECT_TRUE(name.IsEmpty());
    // An empty name stays empty instead of turning into a lone "x:".
    EXPECT_TRUE(name.QualifiedName("x").IsEmpty());
    EXPECT_TRUE(name.PrefixedName(TableMapping("", "x")).IsEmpty());
}

TEST(XmlName, DefaultNamespaceMappingAddsNoPrefix) {
    const XmlName name("urn:a", "Item");
    // An empty prefix stands for the default namespace and must not leave a leading colon, as in
    // ":Item".
    EXPECT_EQ(name.PrefixedName(TableMapping("urn:a", "")), "Item");
}

TEST(XmlName, AssignmentCopiesTheTextsButNotTheCount) {
    ObjectRef<XmlName> target(new XmlName("ns", "a", "ns:a"));
    *target = XmlName("other", "b");
    EXPECT_EQ(target->NamespaceName(), "other");
    EXPECT_EQ(target->GetLocalName(), "b");
    EXPECT_TRUE(target->RawName().IsEmpty());
    // The count belongs to the object and its holders, not to its value. Taking over the
    // temporary's count would make the object die too early or not at all.
    EXPECT_EQ(target->ReferenceCount(), 1);
}

TEST(XmlNamespace, LookupOfAnUnregisteredNameGivesAFreshEmptyName) {
    XmlNamespace ns("urn:a", "http://www.tavro.example/a.xsd");
    const ObjectRef<XmlName> first = ns.Lookup("Missing");
    const ObjectRef<XmlName> second = ns.Lookup("Missing");
    // A miss gives an empty name and not null, so a caller can use the result but has to ask
    // IsEmpty to notice the miss.
    ASSERT_FALSE(first.IsNull());
    EXPECT_TRUE(first->IsEmpty());
    EXPECT_NE(first, second);  // not stored in the table
}

TEST(XmlNamespace, FirstRegistrationOfALocalNameStays) {
    XmlNamespace ns("urn:a");
    const ObjectRef<XmlName> first(new XmlName("urn:a", "Item"));
    ns.Register(first);
    // Only the local name is the key: this name from urn:b meets the entry for Item and is
    // ignored. Names already handed out thus stay the shared ones.
    ns.Register(new XmlName("urn:b", "Item"));
    EXPECT_EQ(ns.RegisterLocalName("Item"), first);
    EXPECT_EQ(ns.Lookup("Item"), first);
}

TEST(XmlNamespace, ResolveFindsTheSharedNameByLocalName) {
    XmlNamespace ns("urn:a");
    const ObjectRef<XmlName> shared = ns.RegisterLocalName("Item");
    EXPECT_EQ(shared->NamespaceName(), "urn:a");
    EXPECT_EQ(ns.Resolve(new XmlName(String("Item"))), shared);
    // The prefix p and the raw text are ignored; the local part alone leads to the shared name.
    EXPECT_EQ(ns.Resolve(new XmlName("p", "Item", "p:Item")), shared);
    // A null name resolves to an empty one, the same answer as for an unknown name.
    const ObjectRef<XmlName> fromNull = ns.Resolve(ObjectRef<XmlName>());
    ASSERT_FALSE(fromNull.IsNull());
    EXPECT_TRUE(fromNull->IsEmpty());
}

TEST(XmlNamedEntity, SetNameKeepsAnExistingName) {
    XmlStringAttribute attribute("Item");
    // SetName only fills a gap: the attribute already has a name, so the new one is dropped.
    attribute.SetName(new XmlName(String("Other")));
    EXPECT_EQ(attribute.GetName()->GetLocalName(), "Item");
}

TEST(XmlNamedEntity, SetNameReplacesAnEmptyName) {
    XmlStringAttribute attribute("");
    attribute.SetName(new XmlName(String("Other")));
    EXPECT_EQ(attribute.GetName()->GetLocalName(), "Other");
}

TEST(XmlNamedEntity, ResolvingTakesTheSharedNameOrLosesTheName) {
    const ObjectRef<XmlNamespace> ns(new XmlNamespace("urn:a"));
    const ObjectRef<XmlName> shared = ns->RegisterLocalName("href");
    XmlStringAttribute registered("href");
    XmlStringAttribute unregistered("title");
    EXPECT_TRUE(registered.ResolveNamespace(ns));
    // The call returns true although title is not registered, and the attribute loses its name.
    // The result therefore does not tell whether the name was found; only a null namespace gives
    // false.
    EXPECT_TRUE(unregistered.ResolveNamespace(ns));
    EXPECT_EQ(registered.GetName(), shared);
    EXPECT_TRUE(unregistered.GetName()->IsEmpty());
    EXPECT_FALSE(registered.ResolveNamespace(ObjectRef<XmlNamespace>()));
}
