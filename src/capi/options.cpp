#include "capi/options.h"

#include "capi/failure.h"
#include "inspect/table_export.h"
#include "util/settings.h"

namespace PlintaryCEntry {

namespace {

// Name: one of the names given; TableKind: a kind of table, as the inspect layer names them.
enum class OptionKind { Flag, Count, Name, TableKind, Path };

struct OptionInfo {
    const char* key;
    OptionKind kind;
    const char* names;  // the values a Name takes, each followed by a space
};

// clang-format off
const OptionInfo kOptions[] = {
    {"omit-initial", OptionKind::Flag,  nullptr},
    {"compact",      OptionKind::Flag,  nullptr},
    {"strict",       OptionKind::Flag,  nullptr},
    {"json",         OptionKind::Flag,  nullptr},
    {"threads",      OptionKind::Count, nullptr},
    {"of",           OptionKind::TableKind, nullptr},
    {"format",       OptionKind::Name,  "csv tsv "},
    {"tmpdir",       OptionKind::Path,  nullptr},
};
// clang-format on

const OptionInfo* Find(const std::string& key) {
    for (const OptionInfo& info : kOptions)
        if (key == info.key) return &info;
    return nullptr;
}

bool Among(const char* names, const std::string& value) {
    return !value.empty() && value.find(' ') == std::string::npos &&
           (std::string(" ") + names).find(" " + value + " ") != std::string::npos;
}

[[noreturn]] void Refuse(const std::string& key, const std::string& why) {
    throw Failure(E_INVALIDARG, key + ": " + why);
}

// The canonical form of the value: "0"/"1" for flags.
std::string Checked(const OptionInfo& info, const std::string& value) {
    switch (info.kind) {
        case OptionKind::Flag:
            if (value == "1" || value == "true") return "1";
            if (value == "0" || value == "false") return "0";
            Refuse(info.key, "expected 0 or 1, not \"" + value + "\"");
        case OptionKind::Count:
            if (value.empty() || value.size() > 2 ||
                value.find_first_not_of("0123456789") != std::string::npos ||
                std::stoul(value) > DWFUtil::kMaxThreads)
                Refuse(info.key, "expected a count from 0 to " +
                                     std::to_string(DWFUtil::kMaxThreads) + ", not \"" + value +
                                     "\"");
            return std::to_string(std::stoul(value));
        case OptionKind::Name: {
            if (Among(info.names, value)) return value;
            std::string names(info.names);
            names.pop_back();
            Refuse(info.key, "expected one of " + names + ", not \"" + value + "\"");
        }
        case OptionKind::TableKind: {
            DWFInspect::TableOf of;
            if (!DWFInspect::TableOfName(value, of))
                Refuse(info.key,
                       "expected one of" + DWFInspect::TableOfNames() + ", not \"" + value + "\"");
            return value;
        }
        case OptionKind::Path:
            if (value.empty()) Refuse(info.key, "expected a folder, not the empty text");
            return value;
    }
    return value;
}

}  // namespace

void SetOption(plintary_options& options, const std::string& key, const char* value) {
    const OptionInfo* info = Find(key);
    if (info == nullptr) throw Failure(E_INVALIDARG, "unknown option \"" + key + "\"");
    if (value == nullptr) {
        options.values.erase(key);
        return;
    }
    options.values[key] = Checked(*info, value);
}

std::string OptionText(const plintary_options* options, const std::string& key,
                       const std::string& fallback) {
    if (options == nullptr) return fallback;
    const auto found = options->values.find(key);
    return found != options->values.end() ? found->second : fallback;
}

bool OptionFlag(const plintary_options* options, const std::string& key) {
    return OptionText(options, key) == "1";
}

int OptionCount(const plintary_options* options, const std::string& key) {
    const std::string text = OptionText(options, key);
    return text.empty() ? -1 : std::stoi(text);
}

}  // namespace PlintaryCEntry
