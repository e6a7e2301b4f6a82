/*
 * Builds XML objects from parser events. BuildDocument parses a stream with a driver as callback;
 * the driver keeps one builder on a stack for each open element it does not skip, and at the
 * element's end gives it its text, finishes it and offers it to the builder below. Prefix
 * declarations wait in the callback until a named element starts. A DwfError or failed allocation
 * is stored and stops the parse, and Outcome puts it before the parser's own result.
 */
#include "xml/xml_builder.h"

#include "util/dwf_error.h"

#include <new>
#include <utility>

namespace DWFXmlBuilder {

using DWF::DwfResult;
using DWFUtil::MakeRef;
using DWFUtil::ObjectRef;
using DWFUtil::String;
using DWFUtil::XmlParser;
using DWFXmlFramework::XmlName;
using DWFXmlFramework::XmlPrefixMapping;
using DWFXmlObjects::PrefixMappings;
using DWFXmlObjects::XmlAttributeObject;

namespace {

std::string_view AfterFirstColon(std::string_view name) {
    const size_t colon = name.find(':');
    return colon == std::string_view::npos ? std::string_view() : name.substr(colon + 1);
}

// An empty written name is refused first, or it would equal an empty raw or local name. With raw
// "objectId", a written "dwf:objectId" fails the direct comparisons and matches once its prefix is
// cut.
bool Names(std::string_view written, std::string_view raw, std::string_view local) {
    if (written.empty()) return false;
    if (written == raw || written == local) return true;
    const std::string_view unprefixed = AfterFirstColon(written);
    if (unprefixed.empty()) return false;
    return (!raw.empty() && unprefixed == raw) || (!local.empty() && unprefixed == local);
}

}  // namespace

NameRef ElementName(std::string_view rawName) {
    const size_t colon = rawName.find(':');
    const String raw = String::FromUtf8(rawName);
    if (colon == std::string_view::npos) return MakeRef<XmlName>(String(), String(), raw);
    return MakeRef<XmlName>(String::FromUtf8(rawName.substr(0, colon)),
                            String::FromUtf8(rawName.substr(colon + 1)), raw);
}

XmlBuilder::XmlBuilder(const NameRef& name) : name_(name) {}

XmlBuilder::XmlBuilder(const String& rawName) : name_(MakeRef<XmlName>(rawName)) {}

void XmlBuilder::Finish() {}

bool XmlBuilder::AttachChild(XmlBuilder& child) {
    // On a reference to a polymorphic object typeid gives the child's actual class, which keeps
    // the static_cast in the handler valid. The first matching entry decides, even when it
    // refuses.
    const std::type_info& childClass = typeid(child);
    for (const ChildHandler& entry : GetChildHandlers()) {
        if (*entry.childClass == childClass) return entry.handle(*this, child);
    }
    return false;
}

void XmlBuilder::AppendText(const String& text) { text_ += text; }

BuilderRef XmlBuilder::CreateChildBuilder(const NameRef& name) {
    if (name.IsNull()) throw DWF::DwfError(DwfResult::Invalid_Argument_Error);
    auto found = childFactories_.find(name->GetLocalName());
    if (found == childFactories_.end()) {
        // This second lookup matters for a name such as "dwf:", which has a namespace name but an
        // empty local name: the first lookup uses the empty text, this one the raw "dwf:".
        const String& fallback =
            name->LocalNameField().IsEmpty() ? name->RawName() : name->LocalNameField();
        found = childFactories_.find(fallback);
    }
    if (found == childFactories_.end()) return BuilderRef();
    return found->second(name);
}

void XmlBuilder::SetAttributes(const ParserAttributes& attributes) {
    for (const XmlParser::Attribute& attribute : attributes) {
        attributes_.insert(String::FromUtf8(attribute.name), String::FromUtf8(attribute.value));
    }
}

ChildHandlerTable XmlBuilder::GetChildHandlers() const { return ChildHandlerTable(); }

void XmlBuilder::RegisterChild(const String& localName, const ChildFactory& factory) {
    childFactories_.insert(localName, factory);
}

void XmlBuilder::RegisterChild(const NameRef& name, const ChildFactory& factory) {
    if (!name.IsNull()) RegisterChild(name->GetLocalName(), factory);
}

void XmlBuilder::AddPrefixMappings(const PrefixMappings& mappings) {
    for (const ObjectRef<XmlPrefixMapping>& mapping : mappings) {
        if (!mapping.IsNull()) prefixMappings_.push_back(mapping);
    }
}

bool XmlBuilder::ReadAttribute(XmlAttributeObject& attribute, const ParserAttributes& attributes) {
    const NameRef& name = attribute.GetName();
    if (name.IsNull()) return false;
    const std::string_view raw = name->RawName().NarrowView();
    std::string_view local = name->LocalNameField().NarrowView();
    const size_t colon = raw.find(':');
    // An attribute named by raw text alone has no stored local name, so it is cut from the raw
    // one: "dwf:objectId" gives "objectId", and a plain objectId in the document then matches.
    if (local.empty() && colon != std::string_view::npos && colon > 0) {
        local = raw.substr(colon + 1);
    }
    for (const XmlParser::Attribute& candidate : attributes) {
        if (Names(candidate.name, raw, local)) {
            // The first match settles the result: if the attribute refuses this text, later
            // candidates are not tried.
            return attribute.SetValue(String::FromUtf8(candidate.value).UnescapeXml());
        }
    }
    return false;
}

bool BuildingCallback::StartPrefixMapping(const String& namespaceName, const String& prefix,
                                          const String& schemaLocation) {
    return Attempt([&] {
        pending_.push_back(MakeRef<XmlPrefixMapping>(namespaceName, prefix, schemaLocation));
    });
}

PrefixMappings BuildingCallback::TakePrefixMappings() {
    return PrefixMappings(std::move(pending_));
}

bool BuildingCallback::Stop(DWF::DwfError failure) {
    if (!failure_.Failed()) failure_ = std::move(failure);
    return false;
}

XmlBuildDriver::XmlBuildDriver(const BuilderRef& root) : root_(root) {}

bool XmlBuildDriver::StartElement(XmlParser::Node& node) {
    // Only the text of elements read into builders that may use it is gathered.
    node.keepText = XmlParser::TextKept::None;
    // A nameless element leaves pending declarations for the next named one. EndElement passes
    // over it too, which keeps pushes and pops paired.
    if (node.name.empty()) return true;
    return Attempt([&] { Start(node); });
}

void XmlBuildDriver::Start(XmlParser::Node& node) {
    // Whatever the element, the mappings met before it are its own.
    const PrefixMappings mappings = TakePrefixMappings();
    if (topIsUnknown_) {
        // For an unknown x holding y and z, only x has a builder: y raises the count to 1 and its
        // end lowers it to 0, z does the same, and the end of x, met at 0, pops the stack.
        ++skippedDepth_;
        return;
    }
    // BuilderFor may set topIsUnknown_, so the flag is tested again below.
    const BuilderRef builder = BuilderFor(ElementName(node.name));
    builder->AddPrefixMappings(mappings);
    // An element no one expects keeps nothing, its attributes neither.
    if (!topIsUnknown_) {
        while (!attributes_.empty()) attributes_.pop_back();  // keeps the capacity
        for (uint32_t i = 0; i < node.attributeCount; ++i)
            attributes_.push_back(node.attributes[i]);
        builder->SetAttributes(attributes_);
    }
    stack_.push_back(builder);
    if (!topIsUnknown_) node.keepText = XmlParser::TextKept::All;
}

bool XmlBuildDriver::EndElement(XmlParser::Node& node) {
    if (node.name.empty()) return true;
    if (skippedDepth_ > 0) {
        --skippedDepth_;
        return true;
    }
    if (stack_.empty()) return true;
    return Attempt([&] { End(node); });
}

void XmlBuildDriver::End(XmlParser::Node& node) {
    const BuilderRef builder = stack_.back();
    stack_.back() = BuilderRef();  // a popped slot would keep its value alive
    stack_.pop_back();
    topIsUnknown_ = false;  // an unknown element's parent is always a known one
    // Text arrives here after the children were attached, so a parent's handlers cannot count on
    // the parent's own text. Finish precedes AttachChild because handlers take what the finished
    // child built.
    builder->AppendText(node.Text());
    builder->Finish();
    if (!stack_.empty()) stack_.back()->AttachChild(*builder);
}

// The root builder for the document element, the parent's choice for any other, and a
// plain builder that keeps nothing for elements no one expects, among them any top-level
// element after the first: the first one is the document.
BuilderRef XmlBuildDriver::BuilderFor(const NameRef& name) {
    if (stack_.empty()) {
        // Without a root builder rootStarted_ stays false: top-level elements are dropped, and
        // Outcome reports Building_XML_Object_Error even after a successful parse.
        if (!rootStarted_ && !root_.IsNull()) {
            rootStarted_ = true;
            root_->SetName(name);
            return root_;
        }
    } else if (BuilderRef child = stack_.back()->CreateChildBuilder(name)) {
        return child;
    }
    BuilderRef unknown = MakeRef<XmlBuilder>(name);
    topIsUnknown_ = true;
    return unknown;
}

DwfResult::Enum XmlBuildDriver::Outcome(DwfResult::Enum parsed) const {
    if (Status() != DwfResult::Success) return Status();
    if (parsed != DwfResult::Success) return parsed;
    return rootStarted_ ? DwfResult::Success : DwfResult::Building_XML_Object_Error;
}

DwfResult::Enum BuildDocument(IStream* stream, const BuilderRef& root) {
    // The driver is declared first so that it outlives the parser, which is given its address. The
    // caller reaches the built object through its own handle to root.
    XmlBuildDriver driver(root);
    DWFUtil::XmlParser parser(&driver);
    return driver.Outcome(parser.Parse(stream));
}

}  // namespace DWFXmlBuilder
