#include "edm/gorvex_reader.h"

#include "edm/edm_builders.h"
#include "xml/xml_builder.h"

namespace DWFEDM {

using DWF::DwfResult;

DWFUtil::ObjectRef<EDMPackageData> GorvexReader::ReadPackageData(const DWFUtil::String& entryName) {
    const DWFXmlBuilder::BuilderRef root = MakePackageDataBuilder();
    const DwfResult::Enum result = ReadEntryWith(entryName, [&](IStream& document) {
        return DWFXmlBuilder::BuildDocument(&document, root);
    });
    if (result == DwfResult::Building_XML_Object_Error) return DWFUtil::ObjectRef<EDMPackageData>();
    if (result != DwfResult::Success) throw result;
    return BuiltPackageData(*root);
}

}  // namespace DWFEDM
