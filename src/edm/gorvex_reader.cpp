#include "edm/gorvex_reader.h"

#include "edm/edm_document.h"
#include "xml/xml_parser.h"

namespace DWFEDM {

using DWF::DwfResult;

DWFUtil::ObjectRef<EDMPackageData> GorvexReader::ReadPackageData(const DWFUtil::String& entryName) {
    EDMDocumentReader document;
    const DwfResult::Enum result = ReadEntryWith(entryName, [&](IStream& stream) {
        DWFUtil::XmlParser parser(&document);
        return parser.Parse(&stream);
    });
    if (result != DwfResult::Success) throw result;
    return document.Result();
}

}  // namespace DWFEDM
