#include "xml/xml_writer.h"

#include "util/allocation.h"
#include "util/dwf_result.h"

#include <new>
#include <string>
#include <string_view>
#include <utility>

namespace DWFXmlObjects {

using DWFUtil::ObjectRef;
using DWFUtil::String;
using DWFXmlFramework::XmlName;
using DWFXmlFramework::XmlPrefixMapping;

const char* const XmlSchemaInstanceNamespace = "http://www.w3.org/2000/10/XMLSchema-instance";

namespace {

void AppendQuoted(std::string& out, std::string_view name, std::string_view value) {
    out += name;
    out += "=\"";
    out += value;
    out += '"';
}

}  // namespace

XmlWriter::XmlWriter(DWFUtil::IOHandler& output) : output_(output) {}

void XmlWriter::OpenElement(const ObjectRef<XmlName>& name) {
    String written = PrefixedName(name);
    Write(DWFUtil::Allocating([&] {
        std::string text(startTagOpen_ ? "><" : "<");
        text += written.NarrowView();
        return text;
    }));
    startTagOpen_ = true;
    openElements_.push_back(std::move(written));
}

void XmlWriter::OpenElementWithDeclarations(const ObjectRef<XmlName>& name,
                                            const PrefixMappings& mappings) {
    AddToPrefixTable(mappings);
    OpenElement(name);
    const std::string declarations = Declarations(mappings);
    if (!declarations.empty()) Write(declarations);
}

bool XmlWriter::OpenObject(const XmlObject& object) {
    OpenElementWithDeclarations(object.GetName(), object.GetPrefixMappings());
    return true;
}

void XmlWriter::WriteAttribute(const XmlAttributeObject& attribute) {
    if (!startTagOpen_ || !attribute.IsSet()) return;
    const String name = PrefixedName(attribute.GetName());
    // An attribute whose name was lost to an unregistered namespace cannot be written.
    if (name.IsEmpty()) return;
    Write(DWFUtil::Allocating([&] {
        std::string text(" ");
        text += name.NarrowView();
        text += "=\"";
        return text;
    }));
    WriteUtf8(attribute.GetValue().EscapeXml(true));
    output_.WriteNarrow("\"");
}

void XmlWriter::WriteText(const String& text) {
    if (text.IsEmpty()) return;
    if (startTagOpen_) {
        output_.WriteNarrow(">");
        startTagOpen_ = false;
    }
    WriteUtf8(text);
}

void XmlWriter::CloseElement() {
    if (openElements_.empty()) return;
    if (startTagOpen_) {
        output_.WriteNarrow(" />");
        startTagOpen_ = false;
        openElements_.pop_back();
        return;
    }
    const String name = openElements_.back();
    openElements_.pop_back();
    Write(DWFUtil::Allocating([&] {
        std::string text("</");
        text += name.NarrowView();
        text += '>';
        return text;
    }));
}

void XmlWriter::CloseScoped() {
    CloseElement();
    prefixTable_.clear();
}

void XmlWriter::AddToPrefixTable(const PrefixMappings& mappings) {
    for (const ObjectRef<XmlPrefixMapping>& mapping : mappings) {
        if (!mapping.IsNull()) prefixTable_.insert(mapping->NamespaceName(), mapping);
    }
}

std::string XmlWriter::Declarations(const PrefixMappings& mappings) {
    return DWFUtil::Allocating([&] {
        std::string declarations;
        std::string schemaLocations;
        std::string noNamespaceLocation;
        for (const ObjectRef<XmlPrefixMapping>& mapping : mappings) {
            if (mapping.IsNull() || mapping->Prefix() == "xsi") continue;
            const std::string_view ns = mapping->NamespaceName().NarrowView();
            const std::string_view location = mapping->SchemaLocation().NarrowView();
            if (!ns.empty()) {
                declarations += " xmlns";
                if (!mapping->Prefix().IsEmpty()) {
                    declarations += ':';
                    declarations += mapping->Prefix().NarrowView();
                }
                AppendQuoted(declarations, "", ns);
                if (!location.empty()) {
                    if (!schemaLocations.empty()) schemaLocations += ' ';
                    schemaLocations += ns;
                    schemaLocations += ' ';
                    schemaLocations += location;
                }
            } else if (!location.empty() && noNamespaceLocation.empty()) {
                AppendQuoted(noNamespaceLocation, "xsi:noNamespaceSchemaLocation", location);
            }
        }
        if (schemaLocations.empty() && noNamespaceLocation.empty()) return declarations;
        if (!schemaInstanceDeclared_) {
            declarations += ' ';
            AppendQuoted(declarations, "xmlns:xsi", XmlSchemaInstanceNamespace);
            schemaInstanceDeclared_ = true;
        }
        if (!noNamespaceLocation.empty()) {
            declarations += ' ';
            declarations += noNamespaceLocation;
        }
        if (!schemaLocations.empty()) {
            declarations += ' ';
            AppendQuoted(declarations, "xsi:schemaLocation", schemaLocations);
        }
        return declarations;
    });
}

String XmlWriter::PrefixedName(const ObjectRef<XmlName>& name) const {
    return name.IsNull() ? String() : name->PrefixedName(prefixTable_);
}

void XmlWriter::Write(const std::string& text) { output_.WriteString(String::FromUtf8(text)); }

void XmlWriter::WriteUtf8(const String& text) {
    // Text that carries its UTF-8 form keeps a growing document in one form, so a handler
    // that collects it appends in linear time.
    text.NarrowView();
    output_.WriteString(text);
}

}  // namespace DWFXmlObjects
