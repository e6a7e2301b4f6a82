// The XML vocabulary of manifest.xml.
#pragma once

#include "util/ref_count.h"
#include "util/string.h"
#include "xml/xml_name.h"

namespace DWFManifest {

class ManifestNamespace : public DWFXmlFramework::XmlNamespace {
public:
    static const char* const Uri;  // "DWF-Manifest:6.0"
    static const char* const SchemaUrl;

    // The vocabulary manifests are written in: the namespace name with its schema location
    // and the element and attribute names that take the "dwf" prefix.
    ManifestNamespace();

    // The vocabulary manifests are read with: the same names, without namespace name or
    // schema location. One instance for the process, made on first use and never changed;
    // neither it nor its names keep reference counts, so handles to them may be copied on
    // any thread.
    static DWFUtil::ObjectRef<ManifestNamespace> ForReading();

protected:
    using NameMaker = DWFUtil::ObjectRef<DWFXmlFramework::XmlName> (*)(
        const DWFUtil::String& namespaceName, const DWFUtil::String& localName);

    ManifestNamespace(const DWFUtil::String& namespaceName, const DWFUtil::String& schemaLocation,
                      NameMaker makeName);
};

}  // namespace DWFManifest
