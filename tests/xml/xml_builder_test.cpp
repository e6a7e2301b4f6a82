/*
 * Checks how a tree of builders is made from an XML document. The driver receives the parser's
 * events, has the open builder create a child for each element it knows, hands that child its
 * attributes and text, finishes it and offers it to its parent. The small builders below record
 * what reaches them as text, so that a whole tree can be compared with one string. Some tests run
 * whole documents, while others call a builder or the driver directly to see one step alone. A
 * failure in a builder ends the parse and becomes the outcome.
 */
#include "text_stream.h"
#include "util/make_ref.h"
#include "xml/xml_builder.h"
#include "xml/xml_name.h"
#include "xml/xml_object.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <string>
#include <typeinfo>
#include <vector>

using DWF::DwfResult;
using DWFUtil::MakeRef;
using DWFUtil::ObjectRef;
using DWFUtil::String;
using DWFUtil::XmlParser;
using DWFXmlBuilder::BuildDocument;
using DWFXmlBuilder::BuilderRef;
using DWFXmlBuilder::ChildHandler;
using DWFXmlBuilder::ChildHandlerTable;
using DWFXmlBuilder::HandleChild;
using DWFXmlBuilder::NameRef;
using DWFXmlBuilder::ParserAttributes;
using DWFXmlBuilder::XmlBuilder;
using DWFXmlFramework::XmlName;
using DWFXmlObjects::XmlStringAttribute;

namespace {

std::string Narrow(const String& text) { return std::string(text.NarrowView()); }

// Gives each mapping as "{prefix location}". One without a schema location keeps the space, as in
// "{q }".
std::string Prefixes(const XmlBuilder& builder) {
    std::string prefixes;
    for (const auto& mapping : builder.GetPrefixMappings()) {
        prefixes += "{" + Narrow(mapping->Prefix()) + " " + Narrow(mapping->SchemaLocation()) + "}";
    }
    return prefixes;
}

// SetAttributes replaces the base's version, which would fill the attribute table, so the id is
// what an item keeps of its attributes.
class ItemBuilder : public XmlBuilder {
public:
    explicit ItemBuilder(const NameRef& name) : XmlBuilder(name) {}
    void SetAttributes(const ParserAttributes& attributes) override {
        ReadAttribute(id, attributes);
    }

    XmlStringAttribute id{"objectId"};
};

// Adds nothing but a class of its own, to offer a ListBuilder a child that is an ItemBuilder by
// inheritance but not by exact class.
class DerivedItemBuilder : public ItemBuilder {
public:
    using ItemBuilder::ItemBuilder;
};

// Fails when its element is finished, which lets a test place a builder's failure at a chosen
// point of the document.
class FailingBuilder : public XmlBuilder {
public:
    using XmlBuilder::XmlBuilder;
    void Finish() override { throw DWF::DwfError(DwfResult::Out_Of_Memory_Error); }
};

// Lists of items, which may nest. Each attached child is recorded as text: an item as
// its id and the prefixes its element declared, a nested list as "[...]".
class ListBuilder : public XmlBuilder {
public:
    // The name may be empty because the root is made before its element is read. Registering a
    // class makes no builder yet; otherwise a ListBuilder, which registers its own class here,
    // would construct lists without end.
    explicit ListBuilder(const NameRef& name = NameRef()) : XmlBuilder(name) {
        RegisterChild<ItemBuilder>("Item");
        RegisterChild<DerivedItemBuilder>("Derived");
        RegisterChild<ListBuilder>("List");
        RegisterChild<FailingBuilder>("Fails");
    }
    void Finish() override { finished = true; }
    // Only ItemBuilder and ListBuilder have a handler. "Derived" and "Fails" are registered too,
    // so their builders are created, but a list does not take them as children. The array is
    // static so that it outlives the call that returns a table over it.
    ChildHandlerTable GetChildHandlers() const override {
        static const ChildHandler handlers[] = {HandleChild<&ListBuilder::AddItem>(),
                                                HandleChild<&ListBuilder::AddList>()};
        return handlers;
    }

    std::string Contents() const {
        std::string text;
        for (const std::string& child : children) text += (text.empty() ? "" : " ") + child;
        return text;
    }

    std::vector<std::string> children;
    bool finished = false;

private:
    bool AddItem(ItemBuilder& item) {
        children.push_back(Narrow(item.id.GetValue()) + Prefixes(item));
        return true;
    }
    // Copies the nested list's contents as they stand at this moment, so its own children must
    // have been attached before.
    bool AddList(ListBuilder& list) {
        children.push_back("[" + list.Contents() + "]");
        return true;
    }
};

// Returns the root after a failure as well, so that a test can see what had been attached by then.
// The check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
ObjectRef<ListBuilder> Build(const std::string& document,
                             DwfResult::Enum expected = DwfResult::Success) {
    ObjectRef<ListBuilder> root = MakeRef<ListBuilder>();
    TextStream stream(document);
    EXPECT_EQ(BuildDocument(&stream, root), expected) << document;
    return root;
}

}  // namespace

TEST(XmlBuilder, NamesTheRootAsReadAndFindsChildrenByLocalName) {
    const ObjectRef<ListBuilder> root =
        Build("<dwf:Manifest><dwf:Item objectId=\"1\"/><Item objectId=\"2\"/></dwf:Manifest>");
    const NameRef& name = root->GetName();
    EXPECT_EQ(name->NamespaceName(), "dwf");
    EXPECT_EQ(name->LocalNameField(), "Manifest");
    EXPECT_EQ(name->RawName(), "dwf:Manifest");
    EXPECT_EQ(root->Contents(), "1 2");
    EXPECT_TRUE(root->finished);
}

TEST(XmlBuilder, ElementNameSplitsAtTheFirstColon) {
    struct Case {
        const char* raw;
        const char* ns;
        const char* local;
    };
    // With no colon both parts stay empty and only the raw name holds "Manifest"; lookups by local
    // name therefore need the raw name to fall back on.
    const Case cases[] = {
        {"dwf:Manifest", "dwf", "Manifest"}, {"Manifest", "", ""}, {"a:b:c", "a", "b:c"}};
    for (const Case& c : cases) {
        const NameRef name = DWFXmlBuilder::ElementName(c.raw);
        EXPECT_EQ(name->NamespaceName(), c.ns) << c.raw;
        EXPECT_EQ(name->LocalNameField(), c.local) << c.raw;
        EXPECT_EQ(name->RawName(), c.raw);
    }
}

TEST(XmlBuilder, DropsUnknownElementsWithEverythingInside) {
    const ObjectRef<ListBuilder> root = Build(
        "<List><Other a=\"1\"><Item objectId=\"lost\"/><List><Item objectId=\"lost\"/></List>"
        "</Other><Item objectId=\"kept\"/></List>");
    // The names inside Other are registered ones, yet they belong to an element that has no
    // builder, so they do not reach the root.
    EXPECT_EQ(root->Contents(), "kept");
}

TEST(XmlBuilder, JoinsTextSplitByChildrenAndKeepsItRaw) {
    const ObjectRef<ListBuilder> root = Build("<List>a<Item/>b&amp;<Item/> c</List>");
    // The three stretches "a", "b&amp;" and " c" are joined in order, with the space before c
    // kept. The entity stays as written, unlike in ReadAttribute, which decodes.
    EXPECT_EQ(root->GetText(), "ab&amp; c");
}

TEST(XmlBuildDriver, PrefixMappingsReachTheElementTheyBelongTo) {
    const ObjectRef<ListBuilder> root = Build(
        "<List xmlns:p=\"urn:p\" xsi:schemaLocation=\"urn:p p.xsd\">"
        "<Item objectId=\"1\" xmlns:q=\"urn:q\"/><Item objectId=\"2\"/>"
        "<Item objectId=\"3\" xmlns:r=\"urn:r\"></Item></List>");
    // The schema location is a list of pairs, namespace then location, and p gets the location
    // paired with its namespace. Nothing is paired with q or r, so theirs is empty. Item 3 has a
    // separate end tag and keeps its own r.
    EXPECT_EQ(Prefixes(*root), "{p p.xsd}");
    // An empty-element tag's declarations come after its start and so reach the next element.
    EXPECT_EQ(root->Contents(), "1 2{q } 3{r }");
}

TEST(XmlBuilder, AttributeTableKeepsTheFirstOccurrenceRaw) {
    XmlBuilder builder(String("e"));
    ParserAttributes attributes;
    attributes.push_back({"a", "1"});
    attributes.push_back({"a", "2"});
    attributes.push_back({"b", "x&amp;y"});
    builder.SetAttributes(attributes);
    ASSERT_EQ(builder.GetAttributes().size(), 2u);
    EXPECT_EQ(builder.GetAttributes().find("a")->second, "1");
    EXPECT_EQ(builder.GetAttributes().find("b")->second, "x&amp;y");
}

// The prefix is not compared: "x:objectId" satisfies a wanted "dwf:objectId". The first match in
// document order wins, so "dwf:objectId" with 2 is taken before the plainer "objectId" with 3.
// "objectId:" does not match, though it begins with the name.
TEST(XmlBuilder, ReadAttributeMatchesWithOrWithoutPrefixAndDecodes) {
    struct Case {
        NameRef name;
        std::vector<XmlParser::Attribute> written;
        const char* value;  // null: no match, the attribute stays unset
    };
    const NameRef objectId = MakeRef<XmlName>(String("objectId"));
    const NameRef prefixed = MakeRef<XmlName>(String("dwf:objectId"));
    const NameRef registered = MakeRef<XmlName>(String("urn:dwf"), String("objectId"));
    const Case cases[] = {
        {objectId, {{"objectId", "a"}}, "a"},
        {objectId, {{"dwf:objectId", "b"}}, "b"},
        {prefixed, {{"objectId", "c"}}, "c"},
        {prefixed, {{"x:objectId", "d"}}, "d"},
        {registered, {{"dwf:objectId", "e"}}, "e"},
        {objectId, {{"objectIdx", "-"}, {"id", "-"}, {"objectId:", "-"}, {"", "-"}}, nullptr},
        {objectId, {{"objectId", "a&amp;b"}}, "a&b"},
        {objectId, {{"objectId", "1"}, {"objectId", "2"}}, "1"},
        {objectId, {{"other", "1"}, {"dwf:objectId", "2"}, {"objectId", "3"}}, "2"},
        {objectId, {{"objectId", "😀 &#x1F600; ü &lt;"}}, "😀 😀 ü <"},
    };
    for (const Case& c : cases) {
        XmlStringAttribute attribute(c.name, false);
        ParserAttributes written;
        for (const XmlParser::Attribute& a : c.written) written.push_back(a);
        EXPECT_EQ(XmlBuilder::ReadAttribute(attribute, written), c.value != nullptr)
            << Narrow(c.name->RawName()) << " " << c.written[0].name;
        // The answer and the state must agree: without a match the attribute stays unset instead
        // of becoming empty.
        EXPECT_EQ(attribute.IsSet(), c.value != nullptr);
        if (c.value != nullptr) {
            EXPECT_EQ(Narrow(attribute.GetValue()), c.value);
        }
    }
}

TEST(XmlBuilder, ReadsNonAsciiAttributeTextThroughTheWholeChain) {
    const ObjectRef<ListBuilder> root =
        Build("<List><Item objectId=\"Grüße 😀 &#x1F680;\"/><Item objectId='日本'/></List>");
    EXPECT_EQ(root->Contents(), "Grüße 😀 🚀 日本");
}

// The handler is chosen by the exact class of the child, not by its name or its base class. The
// plain builder is refused though it is named Item, and it refuses the item in turn since it lists
// no handlers.
TEST(XmlBuilder, AttachesOnlyChildrenOfExactlyAListedClass) {
    ListBuilder list;
    ItemBuilder item(MakeRef<XmlName>(String("Item")));
    DerivedItemBuilder derived(MakeRef<XmlName>(String("Derived")));
    XmlBuilder plain(String("Item"));
    EXPECT_TRUE(list.AttachChild(item));
    EXPECT_FALSE(list.AttachChild(derived));
    EXPECT_FALSE(list.AttachChild(plain));
    EXPECT_FALSE(plain.AttachChild(item));

    // In a whole parse the refusal is no failure: the Derived element is built and left out, and
    // the parse goes on to the next item.
    const ObjectRef<ListBuilder> root =
        Build("<List><Derived objectId=\"s\"/><Item objectId=\"i\"/></List>");
    EXPECT_EQ(root->Contents(), "i");
}

TEST(XmlBuilder, CreateChildBuilderLooksUpTheLocalNameThenTheRawName) {
    ListBuilder list;
    list.RegisterChild<DerivedItemBuilder>("Item");  // too late: the first factory stays
    struct Case {
        NameRef name;
        const std::type_info* made;  // null: no builder
    };
    // The raw name is tried when the local name is empty, as in the third case. In the last one
    // the local name "Nothing" is present but unknown, and the raw name "Item" does not help it.
    const Case cases[] = {
        {MakeRef<XmlName>(String("Item")), &typeid(ItemBuilder)},
        {MakeRef<XmlName>(String("p"), String("Item"), String("p:Item")), &typeid(ItemBuilder)},
        {MakeRef<XmlName>(String("p"), String(), String("Item")), &typeid(ItemBuilder)},
        {MakeRef<XmlName>(String("p"), String("List")), &typeid(ListBuilder)},
        {MakeRef<XmlName>(String("p"), String("Nothing"), String("Item")), nullptr},
    };
    for (const Case& c : cases) {
        const BuilderRef made = list.CreateChildBuilder(c.name);
        if (c.made == nullptr) {
            EXPECT_TRUE(made.IsNull());
        } else {
            ASSERT_FALSE(made.IsNull());
            // typeid applied to a reference to a polymorphic object gives its real class, which
            // tells an ItemBuilder from a DerivedItemBuilder.
            const XmlBuilder& builder = *made;
            EXPECT_EQ(typeid(builder), *c.made);
            EXPECT_EQ(made->GetName(), c.name);
        }
    }
    // A missing name is an error and throws, whereas an unknown name merely gives a null builder.
    try {
        list.CreateChildBuilder(NameRef());
        ADD_FAILURE() << "an empty name was accepted";
    } catch (const DWF::DwfError& code) {
        EXPECT_EQ(code, DwfResult::Invalid_Argument_Error);
    }
}

TEST(XmlBuildDriver, AttachesNestedBuildersInnermostFirst) {
    const ObjectRef<ListBuilder> root =
        Build("<List><List><Item objectId=\"a\"/><List/></List><Item objectId=\"b\"/></List>");
    // AddList copies text when a list is attached, so attaching the outer list before its children
    // would have shown "[]" here.
    EXPECT_EQ(root->Contents(), "[a []] b");
}

TEST(XmlBuildDriver, SkipsAMillionDeepUnknownSubtree) {
    const size_t depth = 1000000;
    std::string document = "<List>";
    // Each level takes 7 bytes, 3 for "<x>" and 4 for "</x>"; the 64 more hold the List tags and
    // the item.
    document.reserve(depth * 7 + 64);
    for (size_t i = 0; i < depth; ++i) document += "<x>";
    for (size_t i = 0; i < depth; ++i) document += "</x>";
    document += "<Item objectId=\"after\"/></List>";
    // With no bound on the depth, which costs no recursion then.
    setenv("PLINTARY_MAX_XML_DEPTH", "0", 1);
    EXPECT_EQ(Build(document)->Contents(), "after");
    // The environment belongs to the whole process, so the setting has to go before later tests
    // create parsers. A mismatch in the EXPECT above does not return, so this line is still
    // reached.
    unsetenv("PLINTARY_MAX_XML_DEPTH");
}

TEST(XmlBuildDriver, StopsAtTheFirstFailureAndReportsIt) {
    EXPECT_EQ(Build("<List><Fails/><Item objectId=\"x\"/></List>", DwfResult::Out_Of_Memory_Error)
                  ->Contents(),
              "");
    Build("<List><Item objectId=\"x\"/><Item", DwfResult::Invalid_XML_Content_Error);
}

// A builder's failure stops the parse, which answers only that it was stopped; the
// outcome is the builder's failure, also over any failure the caller passes in (a malformed
// rest of the document is never read). Without one, the parse's answer decides.
TEST(XmlBuildDriver, TheOutcomeIsTheFailureABuilderRecorded) {
    struct Case {
        const char* document;
        DwfResult::Enum parsed;
        DwfResult::Enum outcome;
    };
    // "only text" parses without a fault, since text outside elements is passed over, but no root
    // element came, so the driver turns the parser's success into a failure to build.
    const Case cases[] = {
        {"<List><Fails/><Item objectId=\"x\"/></List>", XmlParser::kStopped,
         DwfResult::Out_Of_Memory_Error},
        {"<List><Fails/><Item objectId=\"x\"/></Wrong>", XmlParser::kStopped,
         DwfResult::Out_Of_Memory_Error},
        {"<List><Item objectId=\"x\"/></Wrong>", DwfResult::Invalid_XML_Content_Error,
         DwfResult::Invalid_XML_Content_Error},
        {"only text", DwfResult::Success, DwfResult::Building_XML_Object_Error},
        {"<List/>", DwfResult::Success, DwfResult::Success},
    };
    for (const Case& c : cases) {
        const ObjectRef<ListBuilder> root = MakeRef<ListBuilder>();
        // The parser and the driver are used separately here, so that the parse's own answer and
        // the driver's outcome can be compared. The driver is declared first because the parser
        // holds a pointer to it.
        DWFXmlBuilder::XmlBuildDriver driver(root);
        XmlParser parser(&driver);
        TextStream stream(c.document);
        const DwfResult::Enum parsed = parser.Parse(&stream);
        EXPECT_EQ(parsed, c.parsed) << c.document;
        EXPECT_EQ(driver.Outcome(parsed), c.outcome) << c.document;
        // For a stopped parse the parser answers with the reason its callback gives, here the
        // builder's failure. Any other result comes back unchanged, so for "only text" this stays
        // a success while the outcome is not.
        EXPECT_EQ(parser.Failure(parsed), c.parsed == XmlParser::kStopped ? c.outcome : parsed);
        if (driver.Status() != DwfResult::Success) {
            EXPECT_EQ(driver.Outcome(DwfResult::Invalid_XML_Content_Error), c.outcome);
            EXPECT_EQ(root->Contents(), "") << c.document;
        }
    }
}

// The parser gathers text only for builders that may use it: not for an element no
// factory knows, nor for anything inside it, a known name included.
TEST(XmlBuildDriver, AsksForTheTextOfBuiltElementsOnly) {
    struct Watcher : DWFXmlBuilder::XmlBuildDriver {
        using XmlBuildDriver::XmlBuildDriver;
        bool StartElement(XmlParser::Node& node) override {
            // The driver decides about the text inside this call, so keepText is read after it.
            // Its answer is passed on unchanged, or the watcher would alter the parse it observes.
            const bool answer = XmlBuildDriver::StartElement(node);
            const bool all = node.keepText == XmlParser::TextKept::All;
            settings += std::string(node.name) + (all ? ":all " : ":none ");
            return answer;
        }
        std::string settings;
    };
    const ObjectRef<ListBuilder> root = MakeRef<ListBuilder>();
    Watcher watcher(root);
    XmlParser parser(&watcher);
    TextStream stream(
        "<List>x<Other>a<Item/>b<List>c</List></Other><Item objectId='1'>t</Item>"
        "y</List><List/>");
    EXPECT_EQ(watcher.Outcome(parser.Parse(&stream)), DwfResult::Success);
    // The List inside Other and the second top-level List are both of a known name, but neither
    // gets a builder, so no text is asked for.
    EXPECT_EQ(watcher.settings, "List:all Other:none Item:none List:none Item:all List:none ");
    EXPECT_EQ(root->GetText(), "xy");
    EXPECT_EQ(root->Contents(), "1");
}
