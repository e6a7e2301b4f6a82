/*
 * Looks up built-in resources by type, number and language, and checks that each hit has plausible
 * content and each near miss finds nothing.
 */
#include "platform/module_resources.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(ModuleResources, BuiltInResourcesInBothLanguages) {
    struct Row {
        const char* type;
        int number;
        const char* start;
    };
    const Row rows[] = {{"W2D", 202, "(W2D V06.00)"}, {"PNG", 203, "\x89PNG"}, {"FNT", 201, ""}};
    for (const Row& row : rows) {
        for (int language : {1033, 2052}) {
            const unsigned char* data = nullptr;
            std::size_t size = 0;
            ASSERT_TRUE(Platform::FindModuleResource(row.type, row.number, language, &data, &size))
                << row.type << " " << language;
            EXPECT_GT(size, 100u);
            EXPECT_EQ(std::memcmp(data, row.start, std::strlen(row.start)), 0) << row.type;
        }
    }
    const unsigned char* data = nullptr;
    // Starts at 1 so that the final check proves a failed lookup resets it to zero.
    std::size_t size = 1;
    EXPECT_FALSE(Platform::FindModuleResource("W2D", 202, 1031, &data, &size));
    // Number 203 exists as PNG and 202 as W2D, so type and number must match together.
    EXPECT_FALSE(Platform::FindModuleResource("W2D", 203, 1033, &data, &size));
    EXPECT_FALSE(Platform::FindModuleResource("PNG", 202, 1033, &data, &size));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
}
