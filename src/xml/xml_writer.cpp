/*
 * Turns a sequence of open, attribute, text and close calls into XML text in buffer_, which is
 * drained to the sink as it fills. A start tag is left without its closing bracket, with
 * startTagOpen_ set, so that attributes can still follow and the next call decides how the tag
 * ends. Names go through prefixTable_, which the declarations of scoped elements fill and
 * CloseScoped empties, and the name as written is kept in openNames_ for the end tag. The first
 * nonzero error stays in error_, and from then on text is still composed but no longer handed out.
 */
#include "xml/xml_writer.h"

#include "util/allocation.h"
#include "util/dwf_result.h"

#include <cstring>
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

constexpr size_t kBlockSize = 64 * 1024;

void AppendQuoted(std::string& out, std::string_view name, std::string_view value) {
    out += name;
    out += "=\"";
    out += value;
    out += '"';
}

}  // namespace

XmlWriter::XmlWriter(DWFUtil::ByteSink& output) : output_(output) {
    // Draining happens after an append, so the buffer can pass kBlockSize. The extra 1024 bytes
    // take a short overshoot without growing it: 65,535 buffered bytes plus 500 make 66,035, below
    // the 66,560 reserved.
    DWFUtil::Allocating([&] { buffer_.reserve(kBlockSize + 1024); });
}

XmlWriter::~XmlWriter() {
    try {
        Flush();
    } catch (...) {
        // A writer that goes cannot report: Flush first to learn how the output went.
    }
}

int XmlWriter::Flush() {
    Drain();
    // The output is flushed only when nothing has failed, so the first error is the one kept and
    // every later call answers it again.
    if (error_ == 0) error_ = DWFUtil::Allocating([&] { return output_.Flush(); });
    return error_;
}

void XmlWriter::Drain() {
    if (buffer_.empty()) return;
    HandOut(buffer_);
    // Cleared even when the write failed or was skipped, so that text after an error does not pile
    // up in memory.
    buffer_.clear();
}

void XmlWriter::HandOut(std::string_view text) {
    if (error_ != 0 || text.empty()) return;
    error_ = DWFUtil::Allocating([&] { return output_.Write(text.data(), text.size()); });
}

void XmlWriter::FlushWhenFull() {
    if (buffer_.size() >= kBlockSize) Drain();
}

void XmlWriter::Append(std::string_view text) {
    DWFUtil::Allocating([&] { buffer_.append(text); });
    FlushWhenFull();
}

void XmlWriter::AppendPrefixedName(const ObjectRef<XmlName>& name) {
    if (name.IsNull()) return;
    // A name of no namespace is written as it is whatever the table holds.
    if (!name->NamespaceName().IsEmpty()) dependsOnPrefixes_ = true;
    // With an empty table a name with a namespace goes out as its local name alone. It has still
    // set the flag above, since other mappings in force could have given it a prefix.
    if (name->NamespaceName().IsEmpty() || prefixTable_.empty()) {
        buffer_ += name->GetLocalName().NarrowView();
        return;
    }
    buffer_ += name->PrefixedName(prefixTable_).NarrowView();
}

void XmlWriter::OpenElement(const ObjectRef<XmlName>& name) {
    DWFUtil::Allocating([&] {
        buffer_ += startTagOpen_ ? "><" : "<";
        // The name is copied back out of the buffer, so nothing may drain between here and the
        // append to openNames_. With "a" and then "p:bc" open, openNames_ holds "ap:bc" and
        // openNameStarts_ holds 0 and 1.
        const size_t at = buffer_.size();
        AppendPrefixedName(name);
        openNameStarts_.push_back(static_cast<uint32_t>(openNames_.size()));
        openNames_.append(buffer_, at, std::string::npos);
    });
    startTagOpen_ = true;
    FlushWhenFull();
}

void XmlWriter::OpenElementWithDeclarations(const ObjectRef<XmlName>& name,
                                            const PrefixMappings& mappings) {
    // Registered before the element is opened, so that its own name can use a prefix it declares.
    // The declarations come after the name because they are attributes of the same start tag.
    AddToPrefixTable(mappings);
    OpenElement(name);
    if (!mappings.empty()) {
        dependsOnPrefixes_ = true;
        DWFUtil::Allocating([&] { AppendDeclarations(mappings); });
        FlushWhenFull();
    }
}

bool XmlWriter::OpenObject(const XmlObject& object) {
    OpenElementWithDeclarations(object.GetName(), object.GetPrefixMappings());
    return true;
}

void XmlWriter::WriteAttribute(const XmlAttributeObject& attribute) {
    if (!startTagOpen_ || !attribute.IsSet()) return;
    const ObjectRef<XmlName>& name = attribute.GetName();
    // An attribute whose name was lost to an unregistered namespace cannot be written.
    if (name.IsNull() || name->IsEmpty()) return;
    // Held in a local so that the view taken from it stays valid while it is escaped.
    const String value = attribute.GetValue();
    DWFUtil::Allocating([&] {
        buffer_ += ' ';
        AppendPrefixedName(name);
        buffer_ += "=\"";
        DWFUtil::AppendEscapedXml(value.NarrowView(), true, buffer_);
        buffer_ += '"';
    });
    FlushWhenFull();
}

// The name is written without consulting the prefix table, so this overload leaves
// dependsOnPrefixes_ alone.
void XmlWriter::WriteAttribute(std::string_view name, std::string_view value) {
    if (!startTagOpen_ || name.empty()) return;
    DWFUtil::Allocating([&] {
        buffer_ += ' ';
        buffer_ += name;
        buffer_ += "=\"";
        DWFUtil::AppendEscapedXml(value, true, buffer_);
        buffer_ += '"';
    });
    FlushWhenFull();
}

void XmlWriter::WriteAttributes(const std::string_view* fragments, const std::string_view* values,
                                uint32_t count) {
    if (!startTagOpen_ || count == 0) return;
    size_t length = 0;
    // The 1 is the closing quote: a four-byte fragment and the value "xy" need 7 bytes. Escaping
    // can make a value longer than counted, and the buffer then grows as it is appended.
    for (uint32_t i = 0; i < count; ++i) length += fragments[i].size() + values[i].size() + 1;
    DWFUtil::Allocating([&] {
        buffer_.reserve(buffer_.size() + length);
        for (uint32_t i = 0; i < count; ++i) {
            buffer_.append(fragments[i]);
            const std::string_view value = values[i];
            // Bytes before this index are copied unchanged, and only the rest goes through the
            // escaper.
            const size_t plain = DWFUtil::UnescapedXmlPrefix(value, true);
            buffer_.append(value.data(), plain);
            if (plain < value.size()) DWFUtil::AppendEscapedXml(value.substr(plain), true, buffer_);
            buffer_ += '"';
        }
    });
    FlushWhenFull();
}

void XmlWriter::WriteText(const String& text) {
    // Leaving before the start tag is ended lets an element given only empty text still close in
    // the empty-element form.
    if (text.IsEmpty()) return;
    if (startTagOpen_) {
        Append(">");
        startTagOpen_ = false;
    }
    Append(text.NarrowView());
}

void XmlWriter::CloseElement() {
    if (openNameStarts_.empty()) return;
    const uint32_t start = openNameStarts_.back();
    openNameStarts_.pop_back();
    // An open start tag can only be that of the innermost element. With "a" and "b" open and
    // nothing in "b", closing both gives "<a><b /></a>".
    if (startTagOpen_) {
        Append(" />");
        startTagOpen_ = false;
    } else {
        DWFUtil::Allocating([&] {
            buffer_ += "</";
            buffer_.append(openNames_, start, std::string::npos);
            buffer_ += '>';
        });
        FlushWhenFull();
    }
    // Cut only now, because the end tag above reads the name from here.
    openNames_.resize(start);
}

void XmlWriter::CloseScoped() {
    CloseElement();
    prefixTable_.clear();
    closedScope_ = true;
}

void XmlWriter::WriteMarkup(std::string_view markup, bool closedScope) {
    if (startTagOpen_) {
        Append(">");
        startTagOpen_ = false;
    }
    if (closedScope) {
        prefixTable_.clear();
        closedScope_ = true;
    }
    // Markup of 65,536 bytes or more skips the buffer, which saves copying it and growing the
    // buffer to its size.
    if (markup.size() < kBlockSize) {
        Append(markup);
        return;
    }
    // A large text goes to the output as it is, after what is buffered.
    Drain();
    HandOut(markup);
}

void XmlWriter::AddToPrefixTable(const PrefixMappings& mappings) {
    for (const ObjectRef<XmlPrefixMapping>& mapping : mappings) {
        if (!mapping.IsNull()) prefixTable_.insert(mapping->NamespaceName(), mapping);
    }
}

void XmlWriter::AppendDeclarations(const PrefixMappings& mappings) {
    // An element can carry an attribute name only once, so the locations of all mappings are
    // gathered into one value of space-separated pairs. Namespaces urn:a and urn:b with locations
    // a.xsd and b.xsd give "urn:a a.xsd urn:b b.xsd".
    std::string schemaLocations;
    std::string noNamespaceLocation;
    for (const ObjectRef<XmlPrefixMapping>& mapping : mappings) {
        // The xsi prefix is declared further down when a location needs it; writing it here too
        // could repeat the attribute in one tag.
        if (mapping.IsNull() || mapping->Prefix() == "xsi") continue;
        const std::string_view ns = mapping->NamespaceName().NarrowView();
        const std::string_view location = mapping->SchemaLocation().NarrowView();
        if (!ns.empty()) {
            buffer_ += " xmlns";
            if (!mapping->Prefix().IsEmpty()) {
                buffer_ += ':';
                buffer_ += mapping->Prefix().NarrowView();
            }
            // The attribute name is already in the buffer, so the empty name adds just the equals
            // sign and the quoted value.
            AppendQuoted(buffer_, "", ns);
            if (!location.empty()) {
                if (!schemaLocations.empty()) schemaLocations += ' ';
                schemaLocations += ns;
                schemaLocations += ' ';
                schemaLocations += location;
            }
        } else if (!location.empty() && noNamespaceLocation.empty()) {
            // Only the first location without a namespace is kept; later ones are passed over.
            AppendQuoted(noNamespaceLocation, "xsi:noNamespaceSchemaLocation", location);
        }
    }
    if (schemaLocations.empty() && noNamespaceLocation.empty()) return;
    if (!schemaInstanceDeclared_) {
        buffer_ += ' ';
        AppendQuoted(buffer_, "xmlns:xsi", XmlSchemaInstanceNamespace);
        schemaInstanceDeclared_ = true;
    }
    if (!noNamespaceLocation.empty()) {
        buffer_ += ' ';
        buffer_ += noNamespaceLocation;
    }
    if (!schemaLocations.empty()) {
        buffer_ += ' ';
        AppendQuoted(buffer_, "xsi:schemaLocation", schemaLocations);
    }
}

}  // namespace DWFXmlObjects
