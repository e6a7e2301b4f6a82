// Streams XML text for a tree of XML objects into an output handler: tags, the empty-
// element form, namespace prefixes and declarations, and escaped attribute values. The
// text has no declaration, indentation or line breaks.
#pragma once

#include "util/io_handler.h"
#include "util/ref_count.h"
#include "util/string.h"
#include "util/vector.h"
#include "xml/xml_name.h"
#include "xml/xml_object.h"

#include <string>

namespace DWFXmlObjects {

// The schema-instance namespace declared with the "xsi" prefix.
extern const char* const XmlSchemaInstanceNamespace;

class XmlWriter {
public:
    // The output is not owned and must outlive the writer.
    explicit XmlWriter(DWFUtil::IOHandler& output);
    XmlWriter(const XmlWriter&) = delete;
    XmlWriter& operator=(const XmlWriter&) = delete;

    void OpenElement(const DWFUtil::ObjectRef<DWFXmlFramework::XmlName>& name);
    // Registers the mappings' prefixes, opens the element and writes the mappings'
    // namespace and schema-location declarations. Pair with CloseScoped.
    void OpenElementWithDeclarations(const DWFUtil::ObjectRef<DWFXmlFramework::XmlName>& name,
                                     const PrefixMappings& mappings);
    // Opens the object's element with its own declarations; always true.
    bool OpenObject(const XmlObject& object);
    // Writes the attribute into the open start tag; nothing when no start tag is open or
    // the attribute has not been set.
    void WriteAttribute(const XmlAttributeObject& attribute);
    // Character content, written as given: element content is never escaped.
    void WriteText(const DWFUtil::String& text);
    void CloseElement();
    // Closes the element and forgets every prefix registered so far, also those of
    // enclosing elements: names written after it carry no prefix until the next
    // declarations.
    void CloseScoped();

private:
    void AddToPrefixTable(const PrefixMappings& mappings);
    std::string Declarations(const PrefixMappings& mappings);
    DWFUtil::String PrefixedName(const DWFUtil::ObjectRef<DWFXmlFramework::XmlName>& name) const;
    void Write(const std::string& text);
    void WriteUtf8(const DWFUtil::String& text);

    DWFUtil::IOHandler& output_;
    // Each open element's name as its start tag wrote it, so that the end tag matches
    // even when the prefixes in force have changed since.
    DWFUtil::Vector<DWFUtil::String> openElements_;
    bool startTagOpen_ = false;
    bool schemaInstanceDeclared_ = false;
    DWFXmlFramework::PrefixTable prefixTable_;
};

}  // namespace DWFXmlObjects
