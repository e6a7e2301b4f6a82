/*
 * Collects what a package contains while it is being written and turns it into the manifest text.
 * AddSection files a record under the section's name, and later calls for resources and
 * dependencies find that record through RecordOf, so they fail for a section that was not added
 * first. Manifest sections have a fixed source and table of contents, so changing either swaps a
 * rebuilt section into the record. GetManifestText belongs at the end, because it empties the
 * records.
 */
#include "eplot/eplot_section_manager.h"

#include "manifest/manifest_namespace.h"
#include "util/dwf_error.h"
#include "util/make_ref.h"
#include "util/object_id.h"

#include <new>

namespace DWFEPlot {

using DWF::DwfResult;
using DWFUtil::MakeRef;
using DWFUtil::ObjectRef;
using DWFUtil::String;
using DWFWriter::SectionDescriptor;

namespace DM = DWFManifest;

namespace {

// A manifest section cannot change its source or table of contents, so one that changes
// is made anew.
ObjectRef<DM::Section> Remade(const DM::Section& section, const ObjectRef<DM::Source>& source,
                              const ObjectRef<DM::Toc>& toc) {
    const ObjectRef<DM::Section> copy = MakeRef<DM::Section>(section.Name(), source, toc);
    // The constructor takes neither title nor type, so both are carried over by hand; without this
    // a rebuilt section would lose them.
    copy->SetTitle(section.Title());
    copy->SetType(section.Type());
    return copy;
}

// Takes the descriptor's values as they are now; a later change to the descriptor does not reach
// the record until RefreshSource runs.
ObjectRef<DM::Source> SourceOf(const SectionDescriptor& section) {
    return MakeRef<DM::Source>(section.SourceProvider(), section.SourceHref(),
                               section.SourceObjectId());
}

// The table of contents without its last resource under the entry name; null when no
// resource is listed under it.
ObjectRef<DM::Toc> WithoutLastResource(const DM::Toc& toc, const String& entryName) {
    const auto& resources = toc.Items();
    // Counts one past the index, so that 0 can mean "not found" with an unsigned type. For entries
    // a, b, a the search for a stops at 3, for b at 2, and for c it runs down to 0.
    uint32_t last = resources.size();
    while (last > 0 && resources[last - 1]->Href() != entryName) --last;
    if (last == 0) return ObjectRef<DM::Toc>();
    const ObjectRef<DM::Toc> remaining = MakeRef<DM::Toc>();
    for (uint32_t i = 0; i < resources.size(); ++i) {
        // Only the match at index last - 1 is left out; earlier resources under the same name
        // stay, and the order is kept.
        if (i != last - 1) remaining->Add(resources[i]);
    }
    return remaining;
}

// An empty section name selects the constructor without one, which leaves the naming to the
// manager. Running out of memory, in the allocation or inside the constructor, becomes a DwfError;
// other exceptions pass through unchanged.
std::unique_ptr<EPlotPageDescriptor> NewPageDescriptor(DWFWriter::DwfWriter* writer,
                                                       const String& title,
                                                       const String& sourceHref,
                                                       const String& sourceProvider,
                                                       const String& sectionName) {
    try {
        if (sectionName.IsEmpty()) {
            return std::make_unique<EPlotPageDescriptor>(writer, title, sourceHref, sourceProvider);
        }
        return std::make_unique<EPlotPageDescriptor>(writer, title, sourceHref, sourceProvider,
                                                     sectionName);
    } catch (const std::bad_alloc&) {
        throw DWF::DwfError(DwfResult::Out_Of_Memory_Error);
    }
}

}  // namespace

EPlotSectionManager::EPlotSectionManager(const String& sourceProductVendor,
                                         const String& sourceProductName,
                                         const String& sourceProductVersion,
                                         const String& dwfProductVendor,
                                         const String& dwfProductVersion)
    : sourceProductVendor_(sourceProductVendor),
      sourceProductName_(sourceProductName),
      sourceProductVersion_(sourceProductVersion),
      dwfProductVendor_(dwfProductVendor),
      dwfProductVersion_(dwfProductVersion),
      interfaces_(MakeRef<DM::Interfaces>()),
      properties_(MakeRef<DM::Properties>()) {}

EPlotSectionManager::~EPlotSectionManager() = default;

// Does not look the name up among the recorded sections; AddSection is where a duplicate is
// refused.
bool EPlotSectionManager::MakeSectionName(const String& type, String& name) {
    name = type + "_" + DWFUtil::NewObjectId(true);
    return true;
}

bool EPlotSectionManager::AddSection(SectionDescriptor& section) {
    const String& name = section.Name();
    // Checked before anything changes, so a refused section uses up no index and leaves no trace.
    if (name.IsEmpty() || sections_.find(name) != sections_.end()) return false;
    SectionRecord record;
    // The first section gets 1. This index is how dependencies refer to the section, both as the
    // dependent and as the one depended on.
    record.index = ++sectionCounter_;
    record.dependencies = MakeRef<DM::Dependencies>(record.index);
    // The table of contents starts empty and is filled by RegisterResource.
    record.section = MakeRef<DM::Section>(name, SourceOf(section), MakeRef<DM::Toc>());
    record.section->SetTitle(section.Title());
    record.section->SetType(section.Type());
    record.descriptor = &section;
    sections_.insert(name, record);
    // The map is ordered by name, so this list preserves the order of adding, which the manifest
    // follows.
    sectionOrder_.push_back(name);
    return true;
}

bool EPlotSectionManager::AddInterface(const String& objectId, const String& name,
                                       const String& href) {
    interfaces_->Add(MakeRef<DM::Interface>(objectId, name, href));
    return true;
}

bool EPlotSectionManager::AddProperty(const String& name, const String& value) {
    return properties_->Add(MakeRef<DM::Property>(name, value));
}

bool EPlotSectionManager::AddProperty(const String& name, const VARIANT& value) {
    return properties_->Add(MakeRef<DM::Property>(name, value));
}

// When the section is unknown, both output strings keep their old values.
bool EPlotSectionManager::GetSectionSource(const String& sectionName, String& sourceHref,
                                           String& title) {
    const auto found = sections_.find(sectionName);
    if (found == sections_.end()) return false;
    const DM::Section& section = *found->second.section;
    sourceHref = section.GetSource()->Href();
    title = section.Title();
    return true;
}

bool EPlotSectionManager::FindSectionBySource(const String& sourceHref, const String& title,
                                              String& provider, String& sectionName) {
    for (const auto& entry : sections_) {
        const DM::Section& section = *entry.second.section;
        if (section.GetSource()->Href() != sourceHref) continue;
        // An empty title matches any section with the right source; otherwise both must agree.
        if (!title.IsEmpty() && section.Title() != title) continue;
        provider = section.GetSource()->Provider();
        sectionName = entry.first;
        return true;
    }
    return false;
}

// If section 2 depends on section 1, a dependency on index 1 goes into the record of section 2;
// the record of section 1 is unchanged. Both descriptors must be recorded, or nothing is added.
bool EPlotSectionManager::AddDependency(SectionDescriptor& dependent,
                                        SectionDescriptor& dependedOn) {
    SectionRecord* from = RecordOf(dependent);
    const SectionRecord* to = RecordOf(dependedOn);
    if (from == nullptr || to == nullptr) return false;
    from->dependencies->Add(MakeRef<DM::Dependency>(to->index));
    return true;
}

// The section plays no part in the name. The extension is passed without its dot: "png" gives the
// identifier followed by ".png".
bool EPlotSectionManager::MakeResourceName(SectionDescriptor&, const String& extension,
                                           String& name) {
    name = DWFUtil::NewObjectId(true);
    if (!extension.IsEmpty()) {
        name += ".";
        name += extension;
    }
    return true;
}

bool EPlotSectionManager::RegisterResource(SectionDescriptor& section, const String& entryName,
                                           const String& role, const String& mime) {
    const SectionRecord* record = RecordOf(section);
    if (record == nullptr) return false;
    // The entry name becomes the resource's href, which is what UnregisterResource later compares.
    record->section->GetToc()->Add(MakeRef<DM::Resource>(role, mime, entryName));
    return true;
}

bool EPlotSectionManager::UnregisterResource(SectionDescriptor& section, const String& entryName) {
    SectionRecord* record = RecordOf(section);
    if (record == nullptr) return false;
    const DM::Section& listed = *record->section;
    const ObjectRef<DM::Toc> toc = WithoutLastResource(*listed.GetToc(), entryName);
    if (toc.IsNull()) return false;
    // The old section is fully read before the assignment replaces it; the reference listed must
    // not be used after this line, as its section may be gone.
    record->section = Remade(listed, listed.GetSource(), toc);
    return true;
}

// Goes through AddProperty, so these values land in the same list as the callers' own properties,
// behind those added earlier.
void EPlotSectionManager::AddPackageProperties() {
    AddProperty(String("DwfFrameworkVersion"), String("2.1"));
    AddProperty(String("SourceProductVendor"), sourceProductVendor_);
    AddProperty(String("SourceProductName"), sourceProductName_);
    AddProperty(String("SourceProductVersion"), sourceProductVersion_);
    AddProperty(String("DwfProductVendor"), dwfProductVendor_);
    AddProperty(String("DwfProductVersion"), dwfProductVersion_);
    AddProperty(String("DwfToolkitVersion"), String("6.0.1.15"));
}

String EPlotSectionManager::GetManifestText() {
    const ObjectRef<DM::Sections> sections = MakeRef<DM::Sections>();
    AddPackageProperties();
    // The manifest receives the section list while it is still empty; the loop below fills it
    // through the shared reference.
    const ObjectRef<DM::Manifest> manifest = MakeRef<DM::Manifest>(properties_, sections);
    manifest->SetInterfaces(interfaces_);
    for (const String& name : sectionOrder_) {
        const auto found = sections_.find(name);
        // sectionOrder_ keeps its names when the records are cleared, so on a second call each old
        // name has no record and is skipped.
        if (found == sections_.end()) continue;
        const SectionRecord& record = found->second;
        sections->Add(record.section);
        // A section that depends on nothing adds no dependencies entry to the manifest.
        if (record.dependencies->Count() != 0) manifest->AddDependencies(record.dependencies);
    }
    // The manifest holds its own references, so the text can still be made. From here on RecordOf
    // finds none of these sections, and registering a resource or dependency for them returns
    // false.
    sections_.clear();
    manifest->SetNamespace(MakeRef<DM::ManifestNamespace>(), String("dwf"));
    return manifest->ToXmlString();
}

std::unique_ptr<EPlotPageDescriptor> EPlotSectionManager::CreatePage(
    DWFWriter::DwfWriter* writer, const String& title, const String& sourceHref,
    const String& sourceProvider, const String& sourceObjectId, const String& sectionName) {
    std::unique_ptr<EPlotPageDescriptor> descriptor =
        NewPageDescriptor(writer, title, sourceHref, sourceProvider, sectionName);
    descriptor->SetSourceObjectId(sourceObjectId);
    // The section was recorded while the descriptor was made, before it had the object id.
    if (!sourceObjectId.IsEmpty()) RefreshSource(*descriptor);
    const ObjectRef<EPlotPage> page = MakeRef<EPlotPage>();
    page->SetPageName(title);
    const DwfResult::Enum installed = descriptor->SetPage(page);
    // A refused page is reported by exception with the same result code, so the caller never
    // receives a descriptor without its page.
    if (installed != DwfResult::Success) throw DWF::DwfError(installed);
    return descriptor;
}

void EPlotSectionManager::RefreshSource(const SectionDescriptor& section) {
    SectionRecord* record = RecordOf(section);
    if (record == nullptr) return;
    // Only the source is new. The table of contents is passed on as the same object, so resources
    // registered so far are kept.
    record->section = Remade(*record->section, SourceOf(section), record->section->GetToc());
}

EPlotSectionManager::SectionRecord* EPlotSectionManager::RecordOf(
    const SectionDescriptor& section) {
    const auto found = sections_.find(section.Name());
    // The name alone is not enough: a second descriptor whose name was refused by AddSection would
    // otherwise change the first one's record. The returned pointer leads into sections_, so it
    // must not be kept past GetManifestText, which clears the map.
    if (found == sections_.end() || found->second.descriptor != &section) return nullptr;
    return &found->second;
}

}  // namespace DWFEPlot
