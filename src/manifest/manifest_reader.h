// A package reader that understands manifest.xml: it reads the manifest once, on first
// request, and keeps it for the reader's life, and it lists the interfaces the reader
// supports. Readers of the section kinds derive from it.
#pragma once

#include "manifest/manifest.h"
#include "package/dwf_reader.h"
#include "util/dwf_result.h"
#include "util/ref_count.h"
#include "util/string.h"

namespace DWFManifest {

class ManifestReader : public DWFReader::DwfReader {
public:
    ManifestReader(const DWFUtil::String& packagePath, const DWFUtil::String& password);

    // The package's manifest. Throws File_Not_In_DWF without manifest.xml, the entry's
    // code for a damaged entry, the parse's code for a document that cannot be read,
    // Building_XML_Object_Error when it holds no valid manifest.
    DWFUtil::ObjectRef<Manifest> GetManifest();

    void AddSupportedInterface(const DWFUtil::ObjectRef<Interface>& supportedInterface);
    const Interfaces& SupportedInterfaces() const { return *supported_; }

private:
    DWFUtil::ObjectRef<Manifest> manifest_;
    DWFUtil::ObjectRef<Interfaces> supported_;
};

}  // namespace DWFManifest
