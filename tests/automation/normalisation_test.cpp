#include "automation/normalisation.h"

#include <gtest/gtest.h>

using DWFAutomation::PropertyRule;
using DWFAutomation::ReadValue;
using DWFAutomation::StoredValue;

namespace {

std::string Stored(PropertyRule rule, const char* written) {
    std::string scratch;
    return std::string(StoredValue(rule, written, scratch));
}

}  // namespace

TEST(Normalisation, FirstFourLettersOfTheKeysDecide) {
    struct Case {
        PropertyRule rule;
        const char* written;
        const char* stored;
    };
    const Case cases[] = {
        {PropertyRule::LifeCyclePhase, "PROD", "Production"},
        {PropertyRule::LifeCyclePhase, "Pro", "Other"},
        {PropertyRule::LifeCyclePhase, "protoX", "Prototype"},
        {PropertyRule::LifeCyclePhase, "", "Other"},
        {PropertyRule::LifeCyclePhase, "Obsolete", "Obsolete"},
        {PropertyRule::LifeCyclePhase, "disq", "Disqualified"},
        {PropertyRule::MakeBuy, "BUY", "Buy"},
        {PropertyRule::MakeBuy, "buyer", "Other"},
        {PropertyRule::MakeBuy, "bu", "Other"},
        {PropertyRule::MakeBuy, "Make-to-order", "Make"},
        {PropertyRule::MakeBuy, "vend", "VendorManaged"},
        {PropertyRule::BillOfMaterialType, "Kit", "Kit"},
        {PropertyRule::BillOfMaterialType, "kits", "Other"},
        {PropertyRule::BillOfMaterialType, "Sub", "Other"},
        {PropertyRule::BillOfMaterialType, "subs", "Other"},
        {PropertyRule::BillOfMaterialType, "suba", "Subassembly"},
        {PropertyRule::BillOfMaterialType, "phan", "PhantomSubassembly"},
        {PropertyRule::BillOfMaterialType, "Reference designator", "Reference"},
        {PropertyRule::PartStatus, "UNDER review", "UnderQualification"},
        {PropertyRule::PartStatus, "unqu", "Unqualified"},
        {PropertyRule::PartStatus, "qual", "QualityHold"},
        {PropertyRule::DataType, "DateTimeOffset", "DateTime"},
        {PropertyRule::DataType, "uri", "Other"},
        {PropertyRule::DataType, "URIReference", "UriReference"},
        {PropertyRule::DataType, "\xC3\xA9tat", "Other"},
        {PropertyRule::Plain, "as written", "as written"},
    };
    for (const Case& c : cases) EXPECT_EQ(Stored(c.rule, c.written), c.stored) << c.written;
}

TEST(Normalisation, UniqueIdentifiersCarryAnUnderscore) {
    EXPECT_EQ(Stored(PropertyRule::UniqueId, "A-100"), "_A-100");
    EXPECT_EQ(ReadValue(PropertyRule::UniqueId, "_A-100"), "A-100");
    EXPECT_EQ(Stored(PropertyRule::UniqueId, "_x"), "__x");
    EXPECT_EQ(ReadValue(PropertyRule::UniqueId, "__x"), "_x");
    EXPECT_EQ(Stored(PropertyRule::UniqueId, ""), "_");
    EXPECT_EQ(ReadValue(PropertyRule::UniqueId, "_"), "");
    EXPECT_EQ(ReadValue(PropertyRule::UniqueId, "ItemUniqueID"), "ItemUniqueID");
}
