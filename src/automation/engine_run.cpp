#include "automation/engine_run.h"

#include "automation/package_identity.h"
#include "eplot/eplot_interface.h"
#include "eplot/resource_roles.h"
#include "package/resource_handler.h"
#include "platform/module_resources.h"
#include "util/dwf_error.h"
#include "util/make_ref.h"
#include "util/object_id.h"
#include "util/temporary_directory.h"

#include <filesystem>
#include <new>
#include <system_error>

namespace DWFAutomation {

using DWF::DwfResult;
using DWFUtil::MakeRef;
using DWFUtil::ObjectRef;
using DWFUtil::String;
using DWFUtil::Vector;

namespace {

using PackageIdentity::kDwfProductVersion;
using PackageIdentity::kProductName;
using PackageIdentity::kProductVersion;
using PackageIdentity::kVendor;
const char* const kSourceProvider = "GorvexWrapper";
const char* const kInitialPageTitle = "Initial Page for TavroEDM";
const char* const kInitialPageSource = "DWFfile";
const char* const kStoredFileRole = "Package File";
const char* const kStoredFileMime = "Attachment File";
const int kResourceLanguage = 1033;

String NewPackagePath() {
    // The 32 digits of a new GUID as its registry text writes them, without braces and
    // hyphens.
    String digits;
    const String id = DWFUtil::NewObjectId(false);
    for (const char c : id.NarrowView()) {
        if (c != '-') {
            const char text[2] = {c, 0};
            digits += text;
        }
    }
    return DWFUtil::TemporaryDirectory() + digits + "_Gorvex.dwf";
}

template <size_t N>
Vector<double> Values(const double (&values)[N]) {
    Vector<double> vector;
    for (double v : values) vector.push_back(v);
    return vector;
}

// A built-in resource as a resource of the page; a resource missing from the module gives
// an empty entry.
ObjectRef<DWFWriter::ResourceHandler> BuiltIn(const char* type, int number, const char* fileName,
                                              const char* extension, const String& role,
                                              const char* mime) {
    const unsigned char* data = nullptr;
    size_t size = 0;
    Platform::FindModuleResource(type, number, kResourceLanguage, &data, &size);
    return MakeRef<DWFWriter::MemoryResourceHandler>(data, size, String(fileName),
                                                     String(extension), role, String(mime));
}

void Store(DWFEPlot::EPlotPageDescriptor& page, const ObjectRef<DWFEPlot::EPlotResource>& entry,
           const ObjectRef<DWFWriter::ResourceHandler>& handler) {
    const DwfResult::Enum result = page.AddResource(entry, handler);
    if (result != DwfResult::Success) throw DWF::DwfError(result);
}

void FillInitialPage(DWFEPlot::EPlotPageDescriptor& descriptor) {
    using namespace DWFEPlot;
    EPlotPage& page = *descriptor.Page();
    EPlotResources& resources = page.Resources();

    const ObjectRef<EPlotGraphicResource> graphic = resources.CreateGraphicResource();
    graphic->SetObjectId(DWFUtil::NewObjectId(false));
    const double transform[] = {0.0045625, 0, 0, 0, 0, 0.0045625, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    graphic->SetTransform(Values(transform));
    Store(descriptor, graphic,
          BuiltIn("W2D", 202, "W2D.w2d", "w2d", EPlotRole::Graphics2d.Text(),
                  EPlotMimeType::Graphics2d));

    const ObjectRef<EPlotImageResource> image = resources.CreateImageResource(graphic);
    image->SetColorDepth(0x1000000);
    const double extents[] = {0, 0, 220, 170};
    image->SetExtents(Values(extents));
    Store(descriptor, image,
          BuiltIn("PNG", 203, "PNG.png", "png", EPlotRole::Thumbnail.Text(), EPlotMimeType::Png));

    const ObjectRef<EPlotFontResource> font = resources.CreateFontResource();
    font->SetRequest(5);
    font->SetPrivilege(2);
    font->SetCharacterCode(1);
    font->SetCanonicalName(String("Trebuchet MS"));
    font->SetLogfontName(String("Trebuchet MS"));
    Store(descriptor, font,
          BuiltIn("FNT", 201, "FNT.fnt", "fnt", EPlotRole::Font.Text(), EPlotMimeType::Font));

    page.SetPlotOrder(0);
    EPlotPaper& paper = page.Paper();
    const double clip[] = {0, 0, 297, 210};
    paper.SetClip(Values(clip));
    paper.SetUnits(1);
    paper.SetHeight(210);
    paper.SetWidth(297);
    paper.SetShow(false);
}

// The initial page: an ePlot page made from the module's built-in graphics stream,
// thumbnail and font. A page that cannot be completed is kept open in the run, so that
// finishing the package reports it; running out of memory on it ends the run at once.
void AddInitialPage(EngineRun& run) {
    std::unique_ptr<DWFEPlot::EPlotPageDescriptor> page = run.manager->CreateEDMPage(
        run.writer.get(), String(kInitialPageTitle), String(kInitialPageSource), String());
    try {
        FillInitialPage(*page);
    } catch (const DWF::DwfError& failure) {
        if (failure == DwfResult::Out_Of_Memory_Error) throw;
        run.unfinishedPage = std::move(page);
        return;
    }
    // A page whose descriptor could not be stored is reported when the run finishes.
    const DWF::DwfError finished = page->Finish();
    if (finished == DwfResult::Out_Of_Memory_Error) throw finished;
    run.pageFailure = finished;
}

// Takes down the run's objects, the last made first. The package is not written further.
void DropCreation(EngineRun& run) {
    if (run.writer) run.writer->Discard();
    run.pageFailure = DwfResult::Success;
    run.edmSection.reset();
    run.unfinishedPage.reset();
    run.writer.reset();
    run.manager.reset();
}

// The package properties a package of this component carries at positions 2, 3 and 4.
const char* const kRequiredProperties[] = {kVendor, kProductName, kProductVersion};
constexpr uint32_t kDwfProductVersionPosition = 6;
const char* const kDwfProductVersions = "0.2 or 0.3";

// The entry of the EDM document by the DWF product version at position 6; empty for any
// other version.
String EdmDocumentEntry(const String& dwfProductVersion) {
    if (dwfProductVersion == "0.2") return String("TavroEDM\\descriptor.xml");
    if (dwfProductVersion == "0.3") return String("TavroEDM\\EDMdata.xml");
    return String();
}

// The simple property at a 1-based position; null when there is none.
const DWFManifest::SimpleProperty* PropertyAt(const DWFManifest::Manifest& manifest,
                                              uint32_t position) {
    const ObjectRef<DWFManifest::Properties> properties = manifest.GetProperties();
    if (properties.IsNull() || properties->Count() < position) return nullptr;
    return dynamic_cast<const DWFManifest::SimpleProperty*>(
        properties->Items()[position - 1].Object());
}

// Best effort: a file that cannot be deleted stays in the temporary directory.
void DeleteFile(const String& path) noexcept {
    std::error_code error;
    try {
        std::filesystem::remove(std::filesystem::u8path(path.NarrowView()), error);
    } catch (const std::bad_alloc&) {}
}

String StartCreation(EngineRun& run, const ObjectRef<DWFEDM::EDMPackageData>& data) {
    run.outputPath = NewPackagePath();
    run.manager = std::make_unique<DWFEDM::EDMSectionManager>(
        String(kVendor), String(kProductName), String(kProductVersion), String(kVendor),
        String(kDwfProductVersion));
    run.writer = std::make_unique<DWFWriter::DwfWriter>(run.outputPath, *run.manager, String(),
                                                        DWFWriter::DwfWriter::kPackageVersion);
    run.writer->AddInterface(String(DWFEPlot::EPlotInterface::ObjectId),
                             String(DWFEPlot::EPlotInterface::Name),
                             String(DWFEPlot::EPlotInterface::Href));
    AddInitialPage(run);
    run.edmSection = run.manager->CreateEDMSection(run.writer.get(), String(kSourceProvider));
    run.edmSection->SetData(data);
    return run.outputPath;
}

}  // namespace

String OpenCreation(EngineRun& run, const ObjectRef<DWFEDM::EDMPackageData>& data) {
    DropCreation(run);
    try {
        return StartCreation(run, data);
    } catch (...) {
        AbandonCreation(run);
        throw;
    }
}

void AbandonCreation(EngineRun& run) noexcept {
    DropCreation(run);
    if (!run.outputPath.IsEmpty()) DeleteFile(run.outputPath);
    run.outputPath = String();
}

uint64_t StoredSize(EngineRun& run, const String& entry) {
    if (!run.writer) throw DWF::DwfError(DwfResult::Toolkit_Usage_Error);
    return run.writer->GetResourceSize(entry);
}

String StoreFile(EngineRun& run, const String& path) {
    if (!run.edmSection) throw DWF::DwfError(DwfResult::Toolkit_Usage_Error);
    const String title = DWFWriter::FileNameOfPath(path);
    const String entry = run.edmSection->AddFile(path, String(kStoredFileRole), title, String(),
                                                 String(kStoredFileMime));
    if (entry.IsEmpty()) throw DWF::DwfError(run.edmSection->LastError());
    return entry;
}

// The first failure wins; everything is taken down in any case, and the package is
// completed as far as it can be, so that what was written stays a readable archive.
DWF::DwfError FinishCreation(EngineRun& run) {
    DWF::DwfError result = run.pageFailure;
    const auto keep = [&result](const DWF::DwfError& failure) {
        if (!result.Failed()) result = failure;
    };
    try {
        if (run.edmSection) keep(run.edmSection->Finish());
    } catch (const DWF::DwfError& failure) {
        keep(failure);
    }
    run.edmSection.reset();
    try {
        if (run.writer) keep(run.writer->Finish());
    } catch (const DWF::DwfError& failure) {
        keep(failure);
    }
    run.unfinishedPage.reset();
    run.writer.reset();
    run.manager.reset();
    run.pageFailure = DwfResult::Success;
    return result;
}

ProductCheck CheckProduct(const DWFManifest::Manifest& manifest) {
    ProductCheck check;
    const auto expect = [&](uint32_t position, const char* required,
                            bool (*accepts)(const String&, const char*)) {
        const DWFManifest::SimpleProperty* property = PropertyAt(manifest, position);
        if (property != nullptr && accepts(property->Value(), required)) return;
        check.mismatches.push_back({position, required, property != nullptr,
                                    property != nullptr ? property->Name() : String(),
                                    property != nullptr ? property->Value() : String()});
    };
    for (uint32_t i = 0; i < 3; ++i)
        expect(i + 2, kRequiredProperties[i],
               [](const String& value, const char* required) { return value == required; });
    expect(kDwfProductVersionPosition, kDwfProductVersions,
           [](const String& value, const char*) { return !EdmDocumentEntry(value).IsEmpty(); });
    if (const DWFManifest::SimpleProperty* version =
            PropertyAt(manifest, kDwfProductVersionPosition))
        check.edmEntry = EdmDocumentEntry(version->Value());
    if (check.edmEntry.IsEmpty()) check.edmEntry = EdmDocumentEntry(String(kDwfProductVersion));
    return check;
}

ObjectRef<DWFEDM::EDMPackageData> OpenParsing(EngineRun& run, const String& path) {
    // A package that cannot be opened leaves the open one as it was; one that opens
    // replaces it, and the old reader takes its temporary files with it.
    run.reader = std::make_unique<DWFEDM::GorvexReader>(path, String());
    const ObjectRef<DWFManifest::Manifest> manifest = run.reader->GetManifest();
    const ProductCheck check = CheckProduct(*manifest);
    if (!check.mismatches.empty()) throw DWF::DwfError(kForeignPackage);
    const String& entry = check.edmEntry;
    const ObjectRef<DWFEDM::EDMPackageData> tree = run.reader->ReadPackageData(entry);
    if (tree.IsNull())
        throw DWF::DwfError(DwfResult::Building_XML_Object_Error,
                            std::string(entry.NarrowView()) + ": the document holds no element");
    return tree;
}

String ExtractFile(EngineRun& run, const String& entryName) {
    if (!run.reader) throw DWF::DwfError(DwfResult::Toolkit_Usage_Error);
    return run.reader->ExtractEntry(entryName);
}

void FinishParsing(EngineRun& run) { run.reader.reset(); }

}  // namespace DWFAutomation
