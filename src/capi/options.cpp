/*
 * Checks option values as they are set, so that the readers can convert them without checking
 * again. SetOption looks the key up in the table of options, and Checked turns the text into one
 * canonical form by the row's kind before it enters the map. A key that is not in the map is
 * unset, and the readers answer it with a fallback. OptionFlag, OptionCount and OptionNumber
 * depend on that canonical form, so values must enter the map through SetOption.
 */
#include "capi/options.h"

#include "capi/failure.h"
#include "inspect/table_export.h"
#include "util/decimal.h"
#include "util/settings.h"

#include <cstdint>
#include <optional>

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

// For a Name row, names must be non-null and end in a space: Among searches it for whole words and
// Checked drops its last character untested. Rows of other kinds leave it null, and it is not read
// for them.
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
    {"stored-sizes", OptionKind::Flag,      nullptr},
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
    {"input",        OptionKind::Name,      "package data "},
    {"name",         OptionKind::Text,      nullptr},
    {"against-name", OptionKind::Text,      nullptr},
    {"recursive",    OptionKind::Flag,      nullptr},
    {"jobs",         OptionKind::Number,    nullptr},
    {"delimiter",    OptionKind::Delimiter, nullptr},
    {"extract",      OptionKind::Folder,    nullptr},
    {"overwrite",    OptionKind::Flag,      nullptr},
    {"skip-existing", OptionKind::Flag,     nullptr},
};
// clang-format on

const OptionInfo* Find(const std::string& key) {
    for (const OptionInfo& info : kOptions)
        if (key == info.key) return &info;
    return nullptr;
}

// Matches whole words by putting spaces around both sides: "tsv" is found as " tsv " in " csv tsv
// ", while "sv" is not. A value with a space in it is refused first, since "csv tsv" would
// otherwise match as one name.
bool Among(const char* names, const std::string& value) {
    return !value.empty() && value.find(' ') == std::string::npos &&
           (std::string(" ") + names).find(" " + value + " ") != std::string::npos;
}

// Puts the key before the reason, as in "threads: expected a count ...". As it never returns,
// callers may use an optional right after testing it, and the cases in Checked cannot run on into
// the next.
[[noreturn]] void Refuse(const std::string& key, const std::string& why) {
    throw Failure(E_INVALIDARG, key + ": " + why);
}

std::string Number(const OptionInfo& info, const std::string& value) {
    // The bound keeps the number within a signed 64-bit integer, although it is held unsigned.
    const std::optional<uint64_t> number = DWFUtil::ParseDecimal(value, INT64_MAX);
    if (!number) Refuse(info.key, "expected a count, not \"" + value + "\"");
    return std::to_string(*number);
}

// The size in bytes.
std::string Size(const OptionInfo& info, const std::string& value) {
    const std::optional<uint64_t> size = DWFUtil::ParseDecimal(value, UINT64_MAX, "KMG");
    if (!size) Refuse(info.key, "expected a size (such as 512K or 4M), not \"" + value + "\"");
    // Stored as plain digits because OptionNumber reads with std::stoull, which stops at a letter:
    // "4M" kept as written would be read as 4.
    return std::to_string(*size);
}

// A count from 0 to kMaxThreads in at most two digits: "07" is taken, "007" is not.
std::string Threads(const OptionInfo& info, const std::string& value) {
    // The length is tested before parsing, so extra leading zeros are refused even where the
    // number itself is in range. What is stored has no leading zero: "07" becomes "7".
    const std::optional<uint64_t> count =
        value.size() <= 2 ? DWFUtil::ParseDecimal(value, DWFUtil::kMaxThreads) : std::nullopt;
    if (!count)
        Refuse(info.key, "expected a count from 0 to " + std::to_string(DWFUtil::kMaxThreads) +
                             ", not \"" + value + "\"");
    return std::to_string(*count);
}

// The canonical form of the value: "0"/"1" for flags.
std::string Checked(const OptionInfo& info, const std::string& value) {
    // Each case either returns the text to store or throws through Refuse.
    switch (info.kind) {
        case OptionKind::Flag:
            // Both spellings end up as "1", the only text that OptionFlag takes as true.
            if (value == "1" || value == "true") return "1";
            if (value == "0" || value == "false") return "0";
            Refuse(info.key, "expected 0 or 1, not \"" + value + "\"");
        case OptionKind::Threads: return Threads(info, value);
        case OptionKind::Name: {
            if (Among(info.names, value)) return value;
            std::string names(info.names);
            // Drops the space that ends the list, so that the message reads "expected one of csv
            // tsv, not ...".
            names.pop_back();
            Refuse(info.key, "expected one of " + names + ", not \"" + value + "\"");
        }
        case OptionKind::Number: return Number(info, value);
        case OptionKind::Size: return Size(info, value);
        case OptionKind::TableKind: {
            // Only whether the name is known matters here; the kind found is dropped and the name
            // itself is stored.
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
            // The size counts bytes, so a character that takes several bytes in UTF-8 is refused,
            // while a tab or a semicolon is taken.
            if (value.size() != 1 || value == "\"" || value == "\r" || value == "\n")
                Refuse(info.key,
                       "expected one character other than a quote or a line break, not \"" + value +
                           "\"");
            return value;
        case OptionKind::Text: return value;
    }
    // Reached only by a kind outside the enumeration.
    return value;
}

}  // namespace

// The key is looked up before the value is tested for null, so even clearing an unknown key
// throws.
void SetOption(plintary_options& options, const std::string& key, const char* value) {
    const OptionInfo* info = Find(key);
    if (info == nullptr) throw Failure(E_INVALIDARG, "unknown option \"" + key + "\"");
    if (value == nullptr) {
        // Erasing rather than storing an empty text lets each reader's own fallback apply again; a
        // key that was not set is no error.
        options.values.erase(key);
        return;
    }
    // Checked runs before the map is touched, so a refused value leaves the earlier setting in
    // place.
    options.values[key] = Checked(*info, value);
}

// The other readers go through this one, so null options and unset keys are handled here for them
// too. A Text option set to the empty text is returned as empty, not as the fallback.
std::string OptionText(const plintary_options* options, const std::string& key,
                       const std::string& fallback) {
    if (options == nullptr) return fallback;
    const auto found = options->values.find(key);
    return found != options->values.end() ? found->second : fallback;
}

bool OptionFlag(const plintary_options* options, const std::string& key) {
    // An unset flag gives the empty text and so counts as false, the same as "0".
    return OptionText(options, key) == "1";
}

int OptionCount(const plintary_options* options, const std::string& key) {
    const std::string text = OptionText(options, key);
    // -1 keeps "not set" apart from a count of 0. A Threads value has at most two digits and fits
    // an int; a Number may reach INT64_MAX, which std::stoi cannot hold but OptionNumber can.
    return text.empty() ? -1 : std::stoi(text);
}

uint64_t OptionNumber(const plintary_options* options, const std::string& key, uint64_t fallback) {
    const std::string text = OptionText(options, key);
    // std::stoull covers the full range that Size accepts, up to UINT64_MAX.
    return text.empty() ? fallback : std::stoull(text);
}

}  // namespace PlintaryCEntry
