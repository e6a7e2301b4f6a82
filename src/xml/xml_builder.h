// Builders turn the parser's events back into trees of XML objects: one builder per
// element being read, kept on a stack by the driver.
//
// Writing a builder for an element:
//
//     class SectionsBuilder : public XmlBuilder {
//     public:
//         explicit SectionsBuilder(const ObjectRef<XmlName>& name) : XmlBuilder(name) {
//             RegisterChild<SectionBuilder>("Section");  // one factory per child element
//         }
//         void SetAttributes(const Vector<XmlParser::Attribute>& attributes) override {
//             ReadAttribute(count_, attributes);  // one call per typed attribute
//         }
//         void Finish() override { sections_->SetCount(count_); }  // the element is complete
//         ChildHandlerTable GetChildHandlers() const override {
//             static const ChildHandler handlers[] = {HandleChild<&SectionsBuilder::Add>()};
//             return handlers;
//         }
//         ObjectRef<Sections> sections_;
//
//     private:
//         bool Add(SectionBuilder& child) { return sections_->Add(child.Section()); }
//         XmlLongAttribute count_{"count", false};
//     };
//
// A child reaches a handler only when its builder is exactly the handler's class: a
// builder derived from a listed class is not taken for it. Children that no handler
// takes, and elements that no factory is registered for, are read and dropped.
#pragma once

#include "platform/com.h"
#include "util/dwf_error.h"
#include "util/dwf_result.h"
#include "util/make_ref.h"
#include "util/map.h"
#include "util/ref_count.h"
#include "util/string.h"
#include "util/vector.h"
#include "xml/xml_name.h"
#include "xml/xml_object.h"
#include "xml/xml_parser.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <typeinfo>
#include <utility>

namespace DWFXmlBuilder {

class XmlBuilder;

using BuilderRef = DWFUtil::ObjectRef<XmlBuilder>;
using NameRef = DWFUtil::ObjectRef<DWFXmlFramework::XmlName>;
using ParserAttributes = DWFUtil::Vector<DWFUtil::XmlParser::Attribute>;
using AttributeTable = DWFUtil::Map<DWFUtil::String, DWFUtil::String>;
// Makes the builder for a child element; it is given the element's name as read.
using ChildFactory = std::function<BuilderRef(const NameRef& name)>;

// One entry of a builder class's table: children of exactly childClass go to handle,
// which is called with the owning builder and the finished child.
struct ChildHandler {
    const std::type_info* childClass;
    bool (*handle)(XmlBuilder& owner, XmlBuilder& child);
};

// A view of a class's static array of handlers.
class ChildHandlerTable {
public:
    ChildHandlerTable() = default;
    template <size_t N>
    ChildHandlerTable(const ChildHandler (&entries)[N]) : entries_(entries), count_(N) {}  // NOLINT

    const ChildHandler* begin() const { return entries_; }
    const ChildHandler* end() const { return entries_ + count_; }

private:
    const ChildHandler* entries_ = nullptr;
    size_t count_ = 0;
};

namespace Detail {
template <class Method>
struct HandlerMethod;
template <class Owner, class Child>
struct HandlerMethod<bool (Owner::*)(Child&)> {
    using OwnerClass = Owner;
    using ChildClass = Child;
};
}  // namespace Detail

// The entry for a member `bool Owner::Method(Child& child)`: the child's class is the
// parameter's class.
template <auto Method>
ChildHandler HandleChild() {
    using Owner = typename Detail::HandlerMethod<decltype(Method)>::OwnerClass;
    using Child = typename Detail::HandlerMethod<decltype(Method)>::ChildClass;
    return ChildHandler{&typeid(Child), [](XmlBuilder& owner, XmlBuilder& child) {
                            return (static_cast<Owner&>(owner).*Method)(static_cast<Child&>(child));
                        }};
}

// The base of every builder. Used as it is, it collects an element's name, text,
// namespace declarations and raw attributes and builds nothing.
class XmlBuilder : public DWFUtil::RefCount {
public:
    explicit XmlBuilder(const NameRef& name);
    explicit XmlBuilder(const DWFUtil::String& rawName);

    // The element is complete: text, attributes and children have all arrived. Derived
    // builders move what they collected into their object here. The base does nothing.
    virtual void Finish();
    // Hands a finished child to the handler of this class's table registered for
    // exactly the child's class; false when there is none or the handler refuses.
    virtual bool AttachChild(XmlBuilder& child);
    virtual void AppendText(const DWFUtil::String& text);
    // The builder the registered factory makes for a child element: looked up under
    // the name's GetLocalName(), then under its local name field (its raw name when
    // that is empty). Empty when none is registered; Invalid_Argument_Error is thrown
    // for an empty handle.
    virtual BuilderRef CreateChildBuilder(const NameRef& name);
    // Receives the element's attributes, raw. The base files each in the attribute
    // table, the first occurrence of a name winning. Derived builders read their typed
    // attributes here with ReadAttribute (calling the base too when they want the table).
    virtual void SetAttributes(const ParserAttributes& attributes);
    // The class's handlers for children; the base has none.
    virtual ChildHandlerTable GetChildHandlers() const;

    // A factory for a child element's local name; a name registered before keeps its
    // first factory. Called from the constructors of derived builders.
    void RegisterChild(const DWFUtil::String& localName, const ChildFactory& factory);
    void RegisterChild(const NameRef& name, const ChildFactory& factory);
    // Registers a factory that makes a Child from the element's name.
    template <class Child>
    void RegisterChild(const DWFUtil::String& localName) {
        RegisterChild(localName, [](const NameRef& name) -> BuilderRef {
            return DWFUtil::MakeRef<Child>(name);
        });
    }

    // Appends the non-empty handles.
    void AddPrefixMappings(const DWFXmlObjects::PrefixMappings& mappings);
    // The driver names the root builder after the document element it meets.
    void SetName(const NameRef& name) { name_ = name; }

    const NameRef& GetName() const { return name_; }
    const DWFUtil::String& GetText() const { return text_; }
    const DWFXmlObjects::PrefixMappings& GetPrefixMappings() const { return prefixMappings_; }
    const AttributeTable& GetAttributes() const { return attributes_; }

    // Sets the attribute from the first parser attribute that names it, with "prefix:"
    // ignored on either side (objectId takes dwf:objectId and the reverse), the value
    // decoded by UnescapeXml. False when none names it or the attribute refuses the
    // text; the attribute is then left as it was.
    static bool ReadAttribute(DWFXmlObjects::XmlAttributeObject& attribute,
                              const ParserAttributes& attributes);

private:
    NameRef name_;
    DWFUtil::String text_;
    DWFXmlObjects::PrefixMappings prefixMappings_;
    AttributeTable attributes_;
    DWFUtil::Map<DWFUtil::String, ChildFactory> childFactories_;
};

// The base of callbacks that build from the parser's events. It gathers the namespace
// declarations for the element they belong to, which takes them as it starts, and runs the
// building through Attempt: a failure there (a DWF::DwfError, or std::bad_alloc as
// Out_Of_Memory_Error) stops the parse, and the first one is the reason it tells.
class BuildingCallback : public DWFUtil::IXmlParserCallback {
public:
    bool StartPrefixMapping(const DWFUtil::String& namespaceName, const DWFUtil::String& prefix,
                            const DWFUtil::String& schemaLocation) override;
    // The failure that stopped the parse; Success while the building goes on.
    DWF::DwfError StopReason() const override { return failure_; }

protected:
    // The declarations gathered since the last call, for the element that starts now.
    DWFXmlObjects::PrefixMappings TakePrefixMappings();
    // Runs the work: true when it went well, else false with its failure kept.
    template <class Work>
    bool Attempt(Work&& work) {
        try {
            work();
            return true;
        } catch (DWF::DwfError& failure) {
            return Stop(std::move(failure));
        } catch (const std::bad_alloc&) {
            return Stop(DWF::DwfError(DWF::DwfResult::Out_Of_Memory_Error));
        }
    }
    const DWF::DwfError& Failure() const { return failure_; }

private:
    bool Stop(DWF::DwfError failure);

    DWFXmlObjects::PrefixMappings pending_;
    DWF::DwfError failure_;
};

// Feeds parser events to builders: the root builder receives the document element (the
// first top-level element; later ones are read and dropped), each other element the
// builder its parent's factory makes (a plain XmlBuilder when there is none), and every
// finished builder is handed to its parent. Namespace declarations of
// an element written with ">" reach its own builder; those of an element written with
// "/>" reach the next element that starts. The builders of open elements are kept on an
// explicit stack, and the content of an element no factory knows is counted over, not
// built, so neither depth nor the size of a dropped subtree costs recursion. The parser
// gathers the text only of elements read into builders that may use it: not that of
// elements no factory knows, nor of anything inside them. The first failure of a builder
// stops the parse.
class XmlBuildDriver : public BuildingCallback {
public:
    explicit XmlBuildDriver(const BuilderRef& root = BuilderRef());

    // Set before parsing; the caller takes the built object from it afterwards.
    void SetRootBuilder(const BuilderRef& root) { root_ = root; }
    const BuilderRef& GetRootBuilder() const { return root_; }
    // Success, or the code of the failure that stopped the parse (Out_Of_Memory_Error, or
    // a code a builder threw).
    DWF::DwfResult::Enum Status() const { return Failure().Code(); }
    // The root builder has received the document element.
    bool RootStarted() const { return rootStarted_; }
    // The result of the build, given what the parse answered: the driver's status when it
    // failed (the parse it stopped answers only that it was stopped), else the parse's
    // failure, else Building_XML_Object_Error when the document had no element for the
    // root builder (it is empty, or holds only text and nameless elements).
    DWF::DwfResult::Enum Outcome(DWF::DwfResult::Enum parsed) const;

    // Each answers false once a builder has failed.
    bool StartElement(DWFUtil::XmlParser::Node& node) override;
    bool EndElement(DWFUtil::XmlParser::Node& node) override;

private:
    BuilderRef BuilderFor(const NameRef& name);
    void Start(DWFUtil::XmlParser::Node& node);
    void End(DWFUtil::XmlParser::Node& node);

    BuilderRef root_;
    DWFUtil::Vector<BuilderRef> stack_;
    ParserAttributes attributes_;  // reused from element to element
    // Set while the top builder is one made for an unknown element; the elements inside
    // it are only counted.
    bool topIsUnknown_ = false;
    bool rootStarted_ = false;
    size_t skippedDepth_ = 0;
};

// The element name as read: "dwf:Manifest" gives namespace name "dwf", local name
// "Manifest" and the raw name; a name without colon sets only the raw name.
NameRef ElementName(std::string_view rawName);

// Parses the stream into the root builder; the driver's Outcome.
DWF::DwfResult::Enum BuildDocument(IStream* stream, const BuilderRef& root);

}  // namespace DWFXmlBuilder
