// The bytes as a package file, read as a client of the module reads one: InitParser, the
// tree's JSON form, GetAttachmentFile for every attachment the data objects list (by its
// universalResourceID and by its fileName), then FinishParser. A copy that
// GetAttachmentFile hands out (an empty path: the package holds no such entry) must exist
// until FinishParser and be gone after it.
#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

using PlintaryClient::Bstr;
using PlintaryClient::ComRef;
using PlintaryFuzz::Succeeded;

// Entries asked for per input, so that a package listing thousands stays quick.
constexpr size_t kMaxAttachments = 64;

void Collect(IEDMAttachments* attachments, std::set<std::string>& names) {
    LONG count = 0;
    if (attachments == nullptr ||
        !Succeeded(attachments->GetEDMAttachmentCount(&count), "GetEDMAttachmentCount"))
        return;
    for (LONG i = 1; i <= count && names.size() < kMaxAttachments; ++i) {
        ComRef<IEDMAttachment> attachment;
        if (!Succeeded(attachments->GetEDMAttachment(i, attachment.Out()), "GetEDMAttachment") ||
            !attachment)
            continue;
        Bstr resource, file;
        if (Succeeded(attachment->get_universalResourceID(resource.Out()),
                      "get_universalResourceID"))
            names.insert(resource.Utf8());
        if (Succeeded(attachment->get_fileName(file.Out()), "get_fileName"))
            names.insert(file.Utf8());
    }
}

void CollectFromBillOfMaterial(IEDMItem& item, std::set<std::string>& names) {
    ComRef<IEDMBillOfMaterial> bill;
    LONG count = 0;
    if (!Succeeded(item.GetEDMBillOfMaterial(bill.Out()), "GetEDMBillOfMaterial") || !bill ||
        !Succeeded(bill->GetEDMBillOfMaterialItemCount(&count), "GetEDMBillOfMaterialItemCount"))
        return;
    for (LONG i = 1; i <= count && names.size() < kMaxAttachments; ++i) {
        ComRef<IEDMBillOfMaterialItem> line;
        ComRef<IEDMAttachments> attachments;
        if (Succeeded(bill->GetEDMBillOfMaterialItem(i, line.Out()), "GetEDMBillOfMaterialItem") &&
            line && Succeeded(line->GetEDMAttachments(attachments.Out()), "GetEDMAttachments"))
            Collect(attachments.get(), names);
    }
}

// Every attachment of the package, of its items and of their bills of material.
std::set<std::string> AttachmentNames(IEDMPackageData& data) {
    std::set<std::string> names;
    ComRef<IEDMAttachments> attachments;
    if (Succeeded(data.GetEDMAttachments(attachments.Out()), "GetEDMAttachments"))
        Collect(attachments.get(), names);
    ComRef<IEDMItems> items;
    LONG count = 0;
    if (!Succeeded(data.GetEDMItems(items.Out()), "GetEDMItems") || !items ||
        !Succeeded(items->GetEDMItemCount(&count), "GetEDMItemCount"))
        return names;
    for (LONG i = 1; i <= count && names.size() < kMaxAttachments; ++i) {
        ComRef<IEDMItem> item;
        if (!Succeeded(items->GetEDMItem(i, item.Out()), "GetEDMItem") || !item) continue;
        ComRef<IEDMAttachments> own;
        if (Succeeded(item->GetEDMAttachments(own.Out()), "GetEDMAttachments"))
            Collect(own.get(), names);
        CollectFromBillOfMaterial(*item, names);
    }
    return names;
}

void Parse(IGorvexWrapper& wrapper, const std::string& package) {
    const Bstr path(package);
    ComRef<IEDMPackageData> data;
    if (Succeeded(wrapper.InitParser(path.get(), data.Out()), "InitParser") && data) {
        PlintaryFuzz::TreeJson(*data);
        std::vector<std::string> copies;
        for (const std::string& name : AttachmentNames(*data)) {
            const Bstr entry(name);
            Bstr copy;
            // An empty path answers a name that the package does not hold.
            if (!Succeeded(wrapper.GetAttachmentFile(entry.get(), copy.Out()),
                           "GetAttachmentFile") ||
                copy.Utf8().empty())
                continue;
            if (!PlintaryFuzz::FileExists(copy.Utf8()))
                PlintaryFuzz::Finding("GetAttachmentFile(" + name + ") answers " + copy.Utf8() +
                                      ", which is missing");
            copies.push_back(copy.Utf8());
        }
        Succeeded(wrapper.FinishParser(), "FinishParser");
        for (const std::string& copy : copies)
            if (PlintaryFuzz::FileExists(copy))
                PlintaryFuzz::Finding(copy + " is left after FinishParser");
    }
    Succeeded(wrapper.FinishParser(), "FinishParser");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string package = PlintaryFuzz::ScratchPath("parse.dwf");
    static const ComRef<IGorvexWrapper> wrapper = PlintaryClient::CreateObject<IGorvexWrapper>();
    if (PlintaryFuzz::WriteFile(package, data, size)) Parse(*wrapper, package);
    std::remove(package.c_str());
    return 0;
}
