/*
 * Translates between what a client writes to a property and what the document stores. For a rule
 * with fixed values, StoredValue walks that rule's table and returns the spelling of the first key
 * that matches. Unique identifiers gain an underscore on writing and lose it in ReadValue, while
 * other stored values are read back unchanged.
 */
#include "automation/normalisation.h"

#include <cstddef>
#include <string_view>

namespace DWFAutomation {

namespace {

// MatchesKey lowers only the client's text, so a capital among a key's first four letters would
// never match.
struct Choice {
    const char* key;  // lower case
    const char* stored;
};

// Keys must differ within their first four letters, as "prot" and "prod" do here; otherwise the
// earlier entry would hide the later one. The null key ends the walk.
const Choice kLifeCyclePhases[] = {
    {"design", "Design"},           {"preliminary", "Preliminary"},
    {"prototype", "Prototype"},     {"pilot", "Pilot"},
    {"conditional", "Conditional"}, {"production", "Production"},
    {"pending", "Pending"},         {"inactive", "Inactive"},
    {"unqualified", "Unqualified"}, {"disqualified", "Disqualified"},
    {"obsolete", "Obsolete"},       {nullptr, nullptr},
};

const Choice kMakeBuy[] = {
    {"make", "Make"},
    {"buy", "Buy"},
    {"consigned", "Consigned"},
    {"vendormanaged", "VendorManaged"},
    {"subcontracted", "Subcontracted"},
    {"unspecified", "Unspecified"},
    {nullptr, nullptr},
};

const Choice kBillOfMaterialTypes[] = {
    {"directmaterial", "DirectMaterial"},
    {"indirectmaterial", "IndirectMaterial"},
    {"subassembly", "Subassembly"},
    {"phantomsubassembly", "PhantomSubassembly"},
    {"endproduct", "EndProduct"},
    {"kit", "Kit"},
    {"setup", "Setup"},
    {"asneeded", "AsNeeded"},
    {"reference", "Reference"},
    {"nontangible", "Nontangible"},
    {nullptr, nullptr},
};

const Choice kPartStatuses[] = {
    {"approved", "Approved"},
    {"qualityhold", "QualityHold"},
    {"underqualification", "UnderQualification"},
    {"unqualified", "Unqualified"},
    {"disqualified", "Disqualified"},
    {"obsolete", "Obsolete"},
    {"conditional", "Conditional"},
    {"reference", "Reference"},
    {nullptr, nullptr},
};

const Choice kDataTypes[] = {
    {"string", "String"}, {"boolean", "Boolean"},           {"float", "Float"},
    {"double", "Double"}, {"decimal", "Decimal"},           {"datetime", "DateTime"},
    {"binary", "Binary"}, {"urireference", "UriReference"}, {nullptr, nullptr},
};

// StoredValue deals with Plain and UniqueId before it calls this, since its loop dereferences the
// result. A new rule with fixed values needs a case here.
const Choice* ChoicesFor(PropertyRule rule) {
    switch (rule) {
        case PropertyRule::LifeCyclePhase: return kLifeCyclePhases;
        case PropertyRule::MakeBuy: return kMakeBuy;
        case PropertyRule::BillOfMaterialType: return kBillOfMaterialTypes;
        case PropertyRule::PartStatus: return kPartStatuses;
        case PropertyRule::DataType: return kDataTypes;
        case PropertyRule::Plain:
        case PropertyRule::UniqueId: break;
    }
    return nullptr;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Up to four letters are compared, ignoring ASCII case; both texts must reach that far
// or end together, so "buy" matches only "buy" while "production" matches "prod...".
bool MatchesKey(std::string_view text, std::string_view key) {
    // For "production" the length is 4: "PRODUCT" matches, while "pro" is too short.
    const size_t length = key.size() < 4 ? key.size() : 4;
    if (text.size() < length) return false;
    // A key under four letters must match whole, so "buyer" is not "buy".
    if (key.size() < 4 && text.size() != key.size()) return false;
    for (size_t i = 0; i < length; ++i)
        if (Lower(text[i]) != key[i]) return false;
    return true;
}

}  // namespace

// The result may view written, scratch or a constant, so the first two must outlive its use. The
// written text must not itself lie in scratch, which is overwritten.
std::string_view StoredValue(PropertyRule rule, std::string_view written, std::string& scratch) {
    if (rule == PropertyRule::Plain) return written;
    if (rule == PropertyRule::UniqueId) {
        // The underscore is added even if one is there: "_a" is stored as "__a" and reads back as
        // "_a".
        scratch.assign("_");
        scratch.append(written);
        return scratch;
    }
    for (const Choice* choice = ChoicesFor(rule); choice->key != nullptr; ++choice)
        if (MatchesKey(written, choice->key)) return choice->stored;
    // Unknown and empty texts both end here.
    return "Other";
}

std::string_view ReadValue(PropertyRule rule, std::string_view stored) {
    if (rule == PropertyRule::UniqueId && !stored.empty() && stored[0] == '_')
        return stored.substr(1);
    return stored;
}

}  // namespace DWFAutomation
