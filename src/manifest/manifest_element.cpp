/*
 * Frames the content a derived class writes with the start tag, text and end tag, and binds a
 * namespace to the element's name and content alike.
 */
#include "manifest/manifest_element.h"

namespace DWFManifest {

using DWFUtil::ObjectRef;
using DWFXmlFramework::XmlNamespace;

ManifestElement::ManifestElement(const char* elementName) {
    SetDefaultName(DWFXmlFramework::SharedName(elementName));
}

void ManifestElement::Serialize(DWFXmlObjects::XmlWriter& writer) const {
    writer.OpenElement(GetName());
    WriteContent(writer);
    writer.WriteText(GetText());
    writer.CloseElement();
}

bool ManifestElement::ResolveNamespace(const ObjectRef<XmlNamespace>& ns) {
    const bool ownName = XmlObject::ResolveNamespace(ns);
    // Runs even when the name failed; joining the calls with && would skip it.
    const bool content = ResolveContent(ns);
    return ownName && content;
}

}  // namespace DWFManifest
