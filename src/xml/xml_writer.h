// Streams XML text for a tree of XML objects into a byte sink: tags, the empty-element
// form, namespace prefixes and declarations, and escaped attribute values, as UTF-8. The
// text has no declaration, indentation or line breaks.
//
// The text is gathered in a buffer of the writer's own and handed to the sink in blocks:
// when the buffer fills, on Flush, and when the writer goes. Attribute values are escaped
// in one pass from their UTF-8 bytes straight into the buffer. After a failed write the
// rest is dropped; Flush and Error tell.
#pragma once

#include "util/byte_sink.h"
#include "util/ref_count.h"
#include "util/string.h"
#include "util/vector.h"
#include "xml/xml_name.h"
#include "xml/xml_object.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace DWFXmlObjects {

// The schema-instance namespace declared with the "xsi" prefix.
extern const char* const XmlSchemaInstanceNamespace;

class XmlWriter {
public:
    // The output is not owned and must outlive the writer.
    explicit XmlWriter(DWFUtil::ByteSink& output);
    // Hands what is still buffered to the output; a failure there is not reported (see
    // Flush).
    ~XmlWriter();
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
    // A set attribute by its name, which carries no namespace, and its UTF-8 value.
    void WriteAttribute(std::string_view name, std::string_view value);
    // Several set attributes at once, into the open start tag: fragments[i] is the text
    // before value i, a space, the name and `="`. The space is reserved once for all of
    // them, and a value that needs no escaping is copied as it is.
    void WriteAttributes(const std::string_view* fragments, const std::string_view* values,
                         uint32_t count);
    // Character content, written as given: element content is never escaped.
    void WriteText(const DWFUtil::String& text);
    void CloseElement();
    // Closes the element and forgets every prefix registered so far, also those of
    // enclosing elements: names written after it carry no prefix until the next
    // declarations.
    void CloseScoped();

    // Markup of complete elements made by another writer that started with no prefixes
    // and no open start tag, written here as if this writer had made it: the open start
    // tag is ended first, and when the markup closed a scoped element (ClosedScope of its
    // writer) the prefixes are forgotten as CloseScoped does.
    void WriteMarkup(std::string_view markup, bool closedScope);
    // What this writer's text depends on beyond its own calls: true once it has written a
    // namespace declaration or a name with a namespace, whose text depends on the prefixes
    // and declarations that came before.
    bool DependsOnPrefixes() const { return dependsOnPrefixes_; }
    // True once an element was closed with CloseScoped.
    bool ClosedScope() const { return closedScope_; }

    // Hands the buffered text to the output and flushes the output. Returns 0, or the
    // errno of the first failed write or flush. Call it when the document is complete: the
    // destructor flushes too, but cannot report a failure. An output that runs out of
    // memory throws Out_Of_Memory_Error.
    int Flush();
    // 0, or the errno of the first failure so far.
    int Error() const { return error_; }

private:
    void AddToPrefixTable(const PrefixMappings& mappings);
    void AppendDeclarations(const PrefixMappings& mappings);
    void AppendPrefixedName(const DWFUtil::ObjectRef<DWFXmlFramework::XmlName>& name);
    void Append(std::string_view text);
    void HandOut(std::string_view text);
    void Drain();
    void FlushWhenFull();

    DWFUtil::ByteSink& output_;
    int error_ = 0;
    std::string buffer_;
    // The names of the open elements as their start tags wrote them, one after the other,
    // so that an end tag matches even when the prefixes in force have changed since.
    std::string openNames_;
    std::vector<uint32_t> openNameStarts_;
    bool startTagOpen_ = false;
    bool schemaInstanceDeclared_ = false;
    bool dependsOnPrefixes_ = false;
    bool closedScope_ = false;
    DWFXmlFramework::PrefixTable prefixTable_;
};

}  // namespace DWFXmlObjects
