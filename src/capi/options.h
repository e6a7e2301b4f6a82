// The options of the C entry's runs (plintary_options in plintary/api.h): one table of the
// keys the entry knows, each with the values it takes; a new ability adds rows, not
// parameters.
#pragma once

#include <plintary/com.h>

#pragma GCC visibility push(default)
#include <plintary/api.h>
#pragma GCC visibility pop

#include <cstdint>
#include <map>
#include <string>

struct plintary_options {
    std::map<std::string, std::string> values;  // only those set, each checked
    plintary_progress_callback progress = nullptr;
    void* progressState = nullptr;
};

namespace PlintaryCEntry {

// Checks and stores the value, or takes the key back to its default for null. Throws
// Failure (E_INVALIDARG naming the key) for an unknown key or a value it does not take.
void SetOption(plintary_options& options, const std::string& key, const char* value);

// The option's value as set, or fallback; options may be null.
std::string OptionText(const plintary_options* options, const std::string& key,
                       const std::string& fallback = std::string());
bool OptionFlag(const plintary_options* options, const std::string& key);
// -1 when not set.
int OptionCount(const plintary_options* options, const std::string& key);
// A number or a size in bytes, or fallback when not set.
uint64_t OptionNumber(const plintary_options* options, const std::string& key, uint64_t fallback);

}  // namespace PlintaryCEntry
