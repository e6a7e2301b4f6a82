/*
 * Assembles the EDM section of a package: client files are handed over as they are added, while
 * the document and the descriptor wait for Finish. One page object is shared by AddFile and
 * WriteDocument, which append to its resource list, and by the descriptor handler, which writes it
 * out. AddFile and SetData therefore have to come before Finish, which stores the document, binds
 * the page to its namespace and then lets the base class write the descriptor. The destructor runs
 * Finish for a client that did not.
 */
#include "edm/edm_section.h"

#include "edm/edm_document.h"
#include "util/dwf_error.h"

#include "eplot/resource_roles.h"
#include "eplot/xml_object_resource_handler.h"
#include "package/dwf_writer.h"
#include "util/make_ref.h"
#include "xml/xml_writer.h"

namespace DWFEDM {

using DWF::DwfResult;
using DWFUtil::MakeRef;
using DWFUtil::ObjectRef;
using DWFUtil::String;

namespace {

const char* const kNamespaceName = "DWF-TavroEDM:0.3";
const char* const kSchemaLocation = "http://www.tavro.example/global/dwf/TavroEDM.xsd";
const char* const kNames[] = {
    "PackageData",
    "Items",
    "Item",
    "Attachments",
    "Attachment",
    "OtherAttributes",
    "BillOfMaterial",
    "BillOfMaterialItem",
    "AlternateIdentifier",
    "AlternateIdentifiers",
    "ApprovedManufacturerListItem",
    "ApprovedManufacturerList",
    "Package",
    "Property",
    "Properties",
    "Resource",
    "Resources",
};

// The name and extension are also joined with a dot for the title in the descriptor, giving
// "EDMdata.xml".
const char* const kDataName = "EDMdata";
const char* const kDataExtension = "xml";
const char* const kDataRole = "Package Data";
const char* const kPagePrefix = "aa";

}  // namespace

EDMNamespace::EDMNamespace() : XmlNamespace(String(kNamespaceName), String(kSchemaLocation)) {
    for (const char* name : kNames) RegisterLocalName(String(name));
}

EDMSectionPage::EDMSectionPage()
    : properties_(MakeRef<DWFEPlot::EPlotProperties>()),
      resources_(MakeRef<DWFEPlot::EPlotResources>()) {
    SetDefaultName("Package");
    version_.SetValue(String("0.3"));
}

void EDMSectionPage::Serialize(DWFXmlObjects::XmlWriter& writer) const {
    writer.OpenObject(*this);
    writer.WriteAttribute(version_);
    // Empty properties leave no element behind, but a valid resource list is written even when it
    // has no entries.
    if (properties_->IsValid() && !properties_->empty()) properties_->Serialize(writer);
    if (resources_->IsValid()) resources_->Serialize(writer);
    writer.WriteText(GetText());
    writer.CloseScoped();
}

// The children are bound to namespaces of their own under the prefix "aa"; since they
// are opened plainly, those bindings are never declared and their names take the prefix
// of the page's own namespace.
bool EDMSectionPage::ResolveNamespace(const ObjectRef<DWFXmlFramework::XmlNamespace>& ns) {
    // The result is dropped on purpose of the fixed answer below: resolving the page reports true
    // whether or not its own name was found.
    XmlObject::ResolveNamespace(ns);
    properties_->SetNamespace(MakeRef<EDMNamespace>(), String(kPagePrefix));
    resources_->SetNamespace(MakeRef<EDMNamespace>(), String(kPagePrefix));
    return true;
}

EDMDocumentResourceHandler::EDMDocumentResourceHandler(const ObjectRef<EDMPackageData>& data,
                                                       const String& name, const String& extension,
                                                       const String& role, const String& mime)
    : ResourceHandler(name, extension, role, mime), data_(data) {}

// Throws when no resource writer is available; a failure while writing is reported through the
// return value and Error() instead.
bool EDMDocumentResourceHandler::WriteContent() {
    const std::unique_ptr<DWFWriter::DwfResourceWriter> out = GetResourceWriter();
    if (!out) throw DWF::DwfError(DwfResult::Out_Of_Memory_Error);
    {
        // The inner scope ends the XML writer's life before the error state is read, and the flush
        // pushes out what it still holds, so a failure on the last bytes is seen too.
        DWFXmlObjects::XmlWriter writer(*out);
        WriteDocument(*data_, writer);
        writer.Flush();
    }
    SetError(out->Error());
    return !out->Failed();
}

const char* const EDMSectionDescriptor::SectionName = "TavroEDM";

EDMSectionDescriptor::EDMSectionDescriptor(DWFWriter::DwfWriter* writer,
                                           const String& sourceProvider)
    : SectionDescriptor(writer, String(SectionName), String(SectionName), String(SectionName),
                        sourceProvider, String(SectionName)),
      page_(MakeRef<EDMSectionPage>()),
      prefix_(SectionName) {
    // The handler is built on the page object itself, so resources listed later still reach the
    // descriptor, and page_ has to stay alive until that is written.
    SetDescriptorHandler(MakeRef<DWFEPlot::XmlObjectResourceHandler>(
        *page_, DWFEPlot::EPlotRole::Descriptor.Text()));
}

EDMSectionDescriptor::~EDMSectionDescriptor() {
    try {
        Finish();
    } catch (...) {
        // A destructor cannot report; the creation run finishes the section itself.
    }
    // A Finish cut short must not be completed by the base, from a page that is gone.
    DropDescriptor();
}

// Keeps a handle, not a copy, so changes to the tree up to Finish are written. A null handle is
// accepted and means that the section gets no document.
DwfResult::Enum EDMSectionDescriptor::SetData(const ObjectRef<EDMPackageData>& data) {
    data_ = data;
    return DwfResult::Success;
}

String EDMSectionDescriptor::AddFile(const String& path, const String& role, const String& title,
                                     const String& objectId, const String& mime) {
    String entry;
    const ObjectRef<DWFWriter::ResourceHandler> handler =
        MakeRef<DWFWriter::FileResourceHandler>(path, role, mime);
    // Returning before CreateResource keeps a file that was refused out of the descriptor's list.
    if (!AddResource(handler, &entry)) return String();
    const ObjectRef<DWFEPlot::EPlotResource> listed = page_->Resources().CreateResource();
    listed->SetHref(entry);
    listed->SetRole(role);
    listed->SetTitle(title);
    listed->SetObjectId(objectId);
    listed->SetMime(mime);
    return entry;
}

DWF::DwfError EDMSectionDescriptor::Finish() {
    if (finished_) return DwfResult::Success;
    // Set before any work, so that the destructor does not repeat a Finish that failed. A second
    // call answers Success whatever the first one gave, so the first result is the one to keep.
    finished_ = true;
    DWF::DwfError result;
    try {
        result = WriteDocument();
    } catch (const DWF::DwfError& error) {
        // Holding the error here instead of letting it pass lets the descriptor still be written.
        result = error;
    }
    // Still null when there was no data or when WriteDocument threw before making one; the page
    // needs a namespace in either case.
    if (namespace_.IsNull()) namespace_ = MakeRef<EDMNamespace>();
    // Has to precede the base Finish, which writes the page.
    page_->SetNamespace(namespace_, prefix_);
    const DWF::DwfError descriptor = SectionDescriptor::Finish();
    // The document's error wins: if both steps fail, the descriptor's error is not reported.
    return result.Failed() ? result : descriptor;
}

DWF::DwfError EDMSectionDescriptor::WriteDocument() {
    // Without data, no document is stored and nothing is listed, which counts as success.
    if (data_.IsNull()) return DwfResult::Success;
    const ObjectRef<DWFWriter::ResourceHandler> handler = MakeRef<EDMDocumentResourceHandler>(
        data_, String(kDataName), String(kDataExtension), String(kDataRole),
        String(DWFEPlot::EPlotMimeType::Xml));
    namespace_ = MakeRef<EDMNamespace>();
    String entry;
    const bool stored = AddResource(handler, &entry);
    const ObjectRef<DWFEPlot::EPlotResource> listed = page_->Resources().CreateResource();
    listed->SetRole(String(kDataRole));
    listed->SetHref(entry);
    listed->SetTitle(String(kDataName) + "." + kDataExtension);
    listed->SetObjectId(String());
    listed->SetMime(String(DWFEPlot::EPlotMimeType::Xml));
    return stored ? DwfResult::Success : LastError();
}

// The caller owns the section, and destroying it may still write, so the package writer has to
// outlive it.
std::unique_ptr<EDMSectionDescriptor> EDMSectionManager::CreateEDMSection(
    DWFWriter::DwfWriter* writer, const String& sourceProvider) {
    return std::make_unique<EDMSectionDescriptor>(writer, sourceProvider);
}

std::unique_ptr<DWFEPlot::EPlotPageDescriptor> EDMSectionManager::CreateEDMPage(
    DWFWriter::DwfWriter* writer, const String& title, const String& sourceHref,
    const String& sourceObjectId) {
    return CreatePage(writer, title, sourceHref, SourceProductName(), sourceObjectId, String());
}

}  // namespace DWFEDM
