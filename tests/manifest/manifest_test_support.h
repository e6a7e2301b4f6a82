// What the manifest tests share for building manifests by hand.
#pragma once

#include "manifest/manifest.h"
#include "util/make_ref.h"

#include <initializer_list>

namespace ManifestTest {

// A section whose table of contents lists the resources in order.
inline DWFUtil::ObjectRef<DWFManifest::Section> MakeSection(
    const char* name, const DWFUtil::ObjectRef<DWFManifest::Source>& source,
    std::initializer_list<DWFUtil::ObjectRef<DWFManifest::Resource>> resources) {
    using DWFUtil::MakeRef;
    DWFUtil::ObjectRef<DWFManifest::Toc> toc = MakeRef<DWFManifest::Toc>();
    for (const auto& resource : resources) toc->Add(resource);
    return MakeRef<DWFManifest::Section>(name, source, toc);
}

}  // namespace ManifestTest
