/*
 * Checks how an XML object takes its name and prefix mappings from a namespace, and how a string
 * attribute keeps a set value apart from its default. The tests build a small element with one
 * attribute, bind it to a namespace that has registered some local names, then read back the name,
 * the order of the mappings and the written text. What the element ends up with depends on which
 * names were registered before the binding.
 */
#include "util/make_ref.h"
#include "xml/xml_name.h"
#include "xml/xml_object.h"
#include "xml/xml_writer.h"

#include <gtest/gtest.h>

using DWFUtil::MakeRef;
using DWFUtil::ObjectRef;
using DWFUtil::String;
using DWFXmlFramework::XmlName;
using DWFXmlFramework::XmlNamespace;
using DWFXmlFramework::XmlPrefixMapping;
using DWFXmlObjects::PrefixMappings;
using DWFXmlObjects::XmlObject;
using DWFXmlObjects::XmlStringAttribute;
using DWFXmlObjects::XmlWriter;

namespace {
// An element with one attribute, written with its declarations.
class Element : public XmlObject {
public:
    explicit Element(const char* name) { SetDefaultName(name); }
    bool IsValid() const override { return id.IsValid(); }
    // Passes the namespace to id as well as to the base class, so that the attribute gets the
    // prefix too, as in a:id. The answer is that of the base class alone.
    bool ResolveNamespace(const ObjectRef<XmlNamespace>& ns) override {
        id.ResolveNamespace(ns);
        return XmlObject::ResolveNamespace(ns);
    }
    // The element must be opened first, since an attribute is written only while a start tag is
    // open.
    void Serialize(XmlWriter& writer) const override {
        writer.OpenObject(*this);
        writer.WriteAttribute(id);
        writer.CloseScoped();
    }

    XmlStringAttribute id{"id"};
};

ObjectRef<XmlNamespace> NamespaceWith(const char* location, const char* localName) {
    ObjectRef<XmlNamespace> ns = MakeRef<XmlNamespace>("urn:a", location);
    ns->RegisterLocalName(localName);
    // Without this registration id would lose its name on being resolved and would be missing from
    // the written element.
    ns->RegisterLocalName("id");
    return ns;
}

// Joins the prefixes in list order, so that one comparison such as "a;b;" checks both the content
// and the order.
String PrefixesOf(const XmlObject& object) {
    String prefixes;
    for (const ObjectRef<XmlPrefixMapping>& mapping : object.GetPrefixMappings())
        prefixes += mapping->Prefix() + ";";
    return prefixes;
}
}  // namespace

TEST(XmlObject, NameFallsBackToTheDefaultName) {
    Element element("Items");
    EXPECT_EQ(element.GetName()->GetLocalName(), "Items");
    EXPECT_TRUE(element.GetName()->NamespaceName().IsEmpty());
    EXPECT_EQ(element.ToXmlString(), "<Items />");
}

TEST(XmlObject, SetNamespaceBindsTheSharedNameAndPutsItsMappingFirst) {
    const ObjectRef<XmlNamespace> ns = NamespaceWith("http://www.tavro.example/a.xsd", "Items");
    Element element("Items");
    PrefixMappings earlier;
    earlier.push_back(new XmlPrefixMapping("urn:b", "b", ""));
    earlier.push_back(ObjectRef<XmlPrefixMapping>());  // empty handles are skipped
    element.AddPrefixMappings(earlier);
    EXPECT_TRUE(element.SetNamespace(ns, "a"));
    EXPECT_EQ(element.GetName(), ns->Lookup("Items"));
    EXPECT_EQ(PrefixesOf(element), "a;b;");
    element.id.SetValue("7");
    // urn:b has no schema location, so it is declared but adds no pair to xsi:schemaLocation.
    EXPECT_EQ(element.ToXmlString(),
              "<a:Items xmlns:a=\"urn:a\" xmlns:b=\"urn:b\""
              " xmlns:xsi=\"http://www.w3.org/2000/10/XMLSchema-instance\""
              " xsi:schemaLocation=\"urn:a http://www.tavro.example/a.xsd\" a:id=\"7\" />");
}

TEST(XmlObject, SetNamespaceTwiceLeavesOneMapping) {
    const ObjectRef<XmlNamespace> ns = NamespaceWith("http://www.tavro.example/a.xsd", "Items");
    Element element("Items");
    element.SetNamespace(ns, "a");
    // Binding the same namespace again replaces its mapping, so the list holds "c;" and not
    // "c;a;".
    element.SetNamespace(ns, "c");
    EXPECT_EQ(PrefixesOf(element), "c;");
}

TEST(XmlObject, NamespaceWithoutSchemaLocationAddsNoMappingButResolves) {
    const ObjectRef<XmlNamespace> ns = NamespaceWith("", "Items");
    Element element("Items");
    EXPECT_TRUE(element.SetNamespace(ns, "a"));
    EXPECT_TRUE(element.GetPrefixMappings().empty());
    EXPECT_EQ(element.GetName(), ns->Lookup("Items"));
}

TEST(XmlObject, UnregisteredElementKeepsItsDefaultName) {
    const ObjectRef<XmlNamespace> ns = NamespaceWith("http://www.tavro.example/a.xsd", "Other");
    Element element("Items");
    // Success does not mean that the name was found: only "Other" and "id" are registered, yet the
    // call answers true.
    EXPECT_TRUE(element.SetNamespace(ns, "a"));
    EXPECT_EQ(element.GetName()->GetLocalName(), "Items");
    EXPECT_TRUE(element.GetName()->NamespaceName().IsEmpty());
}

TEST(XmlObject, RemovePrefixMappingRemovesTheFirstMatchOnly) {
    Element element("Items");
    PrefixMappings mappings;
    mappings.push_back(new XmlPrefixMapping("urn:a", "first", ""));
    mappings.push_back(new XmlPrefixMapping("", "nameless", ""));
    mappings.push_back(new XmlPrefixMapping("urn:a", "second", ""));
    element.AddPrefixMappings(mappings);
    // An empty namespace name removes nothing, not even the mapping whose own namespace is empty.
    element.RemovePrefixMapping("");
    EXPECT_EQ(PrefixesOf(element), "first;nameless;second;");
    element.RemovePrefixMapping("urn:a");
    EXPECT_EQ(PrefixesOf(element), "nameless;second;");
}

TEST(XmlStringAttribute, ValidityFollowsTheRequiredFlag) {
    XmlStringAttribute required("id", true);
    XmlStringAttribute optional("id");
    EXPECT_FALSE(required.IsValid());
    EXPECT_TRUE(optional.IsValid());
    EXPECT_TRUE(required.SetValue(""));  // an empty value counts as set
    EXPECT_TRUE(required.IsValid());
}

TEST(XmlStringAttribute, DefaultIsReadButNeverWritten) {
    Element element("Item");
    // A string literal converts to bool more readily than to a string class, so the checks below
    // make sure that "none" was not taken for the required flag.
    element.id = XmlStringAttribute("id", "none");  // a literal default, not a required flag
    EXPECT_TRUE(element.id.HasDefault());
    EXPECT_FALSE(element.id.IsRequired());
    EXPECT_EQ(element.id.GetValue(), "none");
    EXPECT_EQ(element.ToXmlString(), "<Item />");
    element.id.SetValue("a&b");
    EXPECT_EQ(element.ToXmlString(), "<Item id=\"a&amp;b\" />");
}

TEST(XmlAttributeObject, SetFromTakesOnlyASetValue) {
    XmlStringAttribute target("id");
    target.SetValue("kept");
    // GetValue would answer "default" here, but SetFrom goes by whether a value was set, so the
    // target keeps its own.
    const XmlStringAttribute unsetWithDefault("id", "default");
    EXPECT_FALSE(target.SetFrom(unsetWithDefault));
    EXPECT_EQ(target.GetValue(), "kept");

    XmlStringAttribute source("other");
    source.SetValue("taken");
    EXPECT_TRUE(target.SetFrom(source));
    EXPECT_EQ(target.GetValue(), "taken");
}
