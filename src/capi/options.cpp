#include "capi/options.h"

#include "capi/failure.h"
#include "inspect/table_export.h"
#include "util/settings.h"

#include <cstdint>

namespace PlintaryCEntry {

namespace {

// Threads: a count of threads. Number: decimal digits. Size: decimal bytes, or K, M or G
// of them. TableKind: a kind of table, as the inspect layer names them. Folder, Path: not
// empty. Delimiter: one character that can part the cells of a table. Text: any text.
enum class OptionKind {
    Flag,
    Threads,
    Number,
    Size,
    Name,
    TableKind,
    Folder,
    Path,
    Delimiter,
    Text
};

struct OptionInfo {
    const char* key;
    OptionKind kind;
    const char* names;  // the values a Name takes, each followed by a space
};

// clang-format off
const OptionInfo kOptions[] = {
    {"omit-initial", OptionKind::Flag,      nullptr},
    {"compact",      OptionKind::Flag,      nullptr},
    {"strict",       OptionKind::Flag,      nullptr},
    {"json",         OptionKind::Flag,      nullptr},
    {"threads",      OptionKind::Threads,   nullptr},
    {"of",           OptionKind::TableKind, nullptr},
    {"format",       OptionKind::Name,      "csv tsv "},
    {"initial",      OptionKind::Flag,      nullptr},
    {"root",         OptionKind::Text,      nullptr},
    {"item",         OptionKind::Text,      nullptr},
    {"leaves",       OptionKind::Flag,      nullptr},
    {"roots",        OptionKind::Flag,      nullptr},
    {"depth",        OptionKind::Number,    nullptr},
    {"max-rows",     OptionKind::Number,    nullptr},
    {"flat",         OptionKind::Flag,      nullptr},
    {"against",      OptionKind::Path,      nullptr},
    {"max-file",     OptionKind::Size,      nullptr},
    {"max-embedded", OptionKind::Size,      nullptr},
    {"tmpdir",       OptionKind::Folder,    nullptr},
    {"delimiter",    OptionKind::Delimiter, nullptr},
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

// The value of the leading decimal digits, or false when there are none or they pass limit.
bool LeadingNumber(const std::string& text, uint64_t limit, uint64_t& value, size_t& digits) {
    value = 0;
    for (digits = 0; digits < text.size() && text[digits] >= '0' && text[digits] <= '9'; ++digits) {
        const uint64_t digit = static_cast<uint64_t>(text[digits] - '0');
        if (value > (limit - digit) / 10) return false;
        value = value * 10 + digit;
    }
    return digits != 0;
}

std::string Number(const OptionInfo& info, const std::string& value) {
    uint64_t number = 0;
    size_t digits = 0;
    if (!LeadingNumber(value, INT64_MAX, number, digits) || digits != value.size())
        Refuse(info.key, "expected a count, not \"" + value + "\"");
    return std::to_string(number);
}

// The size in bytes.
std::string Size(const OptionInfo& info, const std::string& value) {
    uint64_t number = 0;
    size_t digits = 0;
    const bool numeric = LeadingNumber(value, UINT64_MAX, number, digits);
    const std::string unit = value.substr(digits);
    const int shift = unit.empty()  ? 0
                      : unit == "K" ? 10
                      : unit == "M" ? 20
                      : unit == "G" ? 30
                                    : -1;
    if (!numeric || shift < 0 || number > (UINT64_MAX >> shift))
        Refuse(info.key, "expected a size (such as 512K or 4M), not \"" + value + "\"");
    return std::to_string(number << shift);
}

// The canonical form of the value: "0"/"1" for flags.
std::string Checked(const OptionInfo& info, const std::string& value) {
    switch (info.kind) {
        case OptionKind::Flag:
            if (value == "1" || value == "true") return "1";
            if (value == "0" || value == "false") return "0";
            Refuse(info.key, "expected 0 or 1, not \"" + value + "\"");
        case OptionKind::Threads:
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
        case OptionKind::Number: return Number(info, value);
        case OptionKind::Size: return Size(info, value);
        case OptionKind::TableKind: {
            DWFInspect::TableOf of;
            if (!DWFInspect::TableOfName(value, of))
                Refuse(info.key,
                       "expected one of" + DWFInspect::TableOfNames() + ", not \"" + value + "\"");
            return value;
        }
        case OptionKind::Folder:
            if (value.empty()) Refuse(info.key, "expected a folder, not the empty text");
            return value;
        case OptionKind::Path:
            if (value.empty()) Refuse(info.key, "expected a path, not the empty text");
            return value;
        case OptionKind::Delimiter:
            if (value.size() != 1 || value == "\"" || value == "\r" || value == "\n")
                Refuse(info.key,
                       "expected one character other than a quote or a line break, not \"" + value +
                           "\"");
            return value;
        case OptionKind::Text: return value;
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

uint64_t OptionNumber(const plintary_options* options, const std::string& key, uint64_t fallback) {
    const std::string text = OptionText(options, key);
    return text.empty() ? fallback : std::stoull(text);
}

}  // namespace PlintaryCEntry
