#include "automation/normalisation.h"

#include <gtest/gtest.h>

using DWFAutomation::PropertyRule;
using DWFAutomation::ReadValue;
using DWFAutomation::StoredValue;
using DWFUtil::String;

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
    for (const Case& c : cases) {
        EXPECT_EQ(StoredValue(c.rule, String(c.written)), c.stored) << c.written;
        EXPECT_EQ(ReadValue(c.rule, String(c.stored)), c.stored);
    }
}

TEST(Normalisation, UniqueIdentifiersCarryAnUnderscore) {
    EXPECT_EQ(StoredValue(PropertyRule::UniqueId, String("A-100")), "_A-100");
    EXPECT_EQ(ReadValue(PropertyRule::UniqueId, String("_A-100")), "A-100");
    EXPECT_EQ(StoredValue(PropertyRule::UniqueId, String("_x")), "__x");
    EXPECT_EQ(ReadValue(PropertyRule::UniqueId, String("__x")), "_x");
    EXPECT_EQ(StoredValue(PropertyRule::UniqueId, String()), "_");
    EXPECT_EQ(ReadValue(PropertyRule::UniqueId, String("_")), String());
    EXPECT_EQ(ReadValue(PropertyRule::UniqueId, String("ItemUniqueID")), "ItemUniqueID");
}
