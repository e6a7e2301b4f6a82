/*
 * Reads packages that declare the ePlot interface and turns one named entry into an EDM tree.
 */
#include "edm/gorvex_reader.h"

#include "edm/edm_document.h"
#include "eplot/eplot_interface.h"
#include "util/dwf_error.h"
#include "util/make_ref.h"

namespace DWFEDM {

using DWF::DwfResult;
using DWFUtil::String;

GorvexReader::GorvexReader(const String& packagePath, const String& password)
    : ManifestReader(packagePath, password) {
    namespace Plot = DWFEPlot::EPlotInterface;
    AddSupportedInterface(DWFUtil::MakeRef<DWFManifest::Interface>(
        String(Plot::ObjectId), String(Plot::Name), String(Plot::Href)));
}

DWFUtil::ObjectRef<EDMPackageData> GorvexReader::ReadPackageData(const String& entryName) {
    EDMDocumentReader document;
    // ReadDocument reports failure by value; throwing it here keeps a failed read apart from the
    // empty result of a document without elements.
    const DWF::DwfError read = ReadDocument(entryName, document, DocumentKind::Data);
    if (read.Failed()) throw read;
    return document.Result();
}

}  // namespace DWFEDM
