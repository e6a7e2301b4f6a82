// The package reader that gives back the EDM tree of a package. It supports the ePlot
// interface, which every package of this component declares.
#pragma once

#include "edm/edm_model.h"
#include "manifest/manifest_reader.h"

namespace DWFEDM {

class GorvexReader : public DWFManifest::ManifestReader {
public:
    GorvexReader(const DWFUtil::String& packagePath, const DWFUtil::String& password);

    // The EDM tree of the document in the entry: File_Not_In_DWF (thrown) when there is
    // no such entry, the parse's or the entry's code (thrown) for a document that cannot
    // be read, and an empty result when the document holds no element.
    DWFUtil::ObjectRef<EDMPackageData> ReadPackageData(const DWFUtil::String& entryName);
};

}  // namespace DWFEDM
