/*
 * Pins the result table in both directions. One list of rows drives the test: a first pass goes
 * from value to text and COM code, the size of the list checks the count, and a second pass goes
 * from COM code back to value. Values and codes that appear in no row are checked to end up as
 * Undefined.
 */
#include "util/dwf_result.h"

#include <gtest/gtest.h>

#include <iterator>

using DWF::DwfResult;

TEST(DwfResult, CompleteTable) {
    struct Row {
        int value;
        const char* text;
        uint32_t com;
    };
    const Row rows[] = {
        {0, "Success", 0},
        {-1, "Corrupt_File_Error", 0x80040201},
        {-2, "Building_XML_Object_Error", 0x80040202},
        {-3, "File_Not_In_DWF", 0x80040203},
        {-4, "FILE_OPEN_Error", 0x80040204},
        {-5, "File_Read_Error", 0x80040205},
        {-6, "File_Write_Error", 0x80040206},
        {-7, "Internal_Error", 0x80040207},
        {-8, "Invalid_Argument_Error", 0x80040228},
        {-9, "Invalid_XML_Content_Error", 0x80040229},
        {-10, "Invalid_DWF_Version_Error", 0x80040208},
        {-11, "Not_A_DWF_Package_Error", 0x80040209},
        {-12, "Open_Section_Descriptor_Error", 0x8004020A},
        {-13, "Out_Of_Memory_Error", 0x8004020B},
        {-14, "Stream_Write_Error", 0x8004020C},
        {-15, "Temp_File_Error", 0x8004020D},
        {-16, "Toolkit_Usage_Error", 0x8004020E},
        {-17, "ZipLib_Error", 0x8004020F},
        {-18, "Bad_Password_Error", 0x80042018},
        {-19, "Resource_Handler_Not_Specified_Error", 0x80040219},
        {-20, "Not_Implemented", 0x80040210},
        {-21, "Stream_In_Progress", 0x80040211},
        {-22, "User_Requested_Abort", 0x80040212},
        {-23, "Unsupported_File_Type_Error", 0x80040213},
        {-24, "Temp_Path_Error", 0x80040214},
        {-25, "Incompatable_XML_Version_Error", 0x80040215},
        {-26, "Failure", 0x80040216},
        {-27, "Undefined", 0x8004023F},
        {-28, "Target_Dwf_File_Format_Not_Match_GorvexWrapper", 0x80040217},
    };
    for (const Row& row : rows) {
        const auto code = static_cast<DwfResult::Enum>(row.value);
        EXPECT_STREQ(DwfResult::MessageText(code), row.text) << row.value;
        // HRESULT is signed, so the code is compared as unsigned to match the literals, which have
        // the top bit set.
        EXPECT_EQ(static_cast<uint32_t>(DwfResult::ComCode(code)), row.com) << row.value;
    }
    // -99 and 5 lie beyond the two ends of the listed range, -28 to 0, so a lookup has to check
    // both bounds.
    EXPECT_STREQ(DwfResult::MessageText(static_cast<DwfResult::Enum>(-99)), "Undefined");
    EXPECT_STREQ(DwfResult::MessageText(static_cast<DwfResult::Enum>(5)), "Undefined");
    // A count that grows without a new row here fails, even if the 29 rows still pass.
    EXPECT_EQ(DwfResult::Count(), static_cast<int32_t>(std::size(rows)));
    for (const Row& row : rows) {
        // Success is left out, so the way back is checked for the failures only.
        if (row.value == 0) continue;
        EXPECT_EQ(DwfResult::FromComCode(static_cast<HRESULT>(row.com)), row.value) << row.text;
    }
    EXPECT_EQ(DwfResult::FromComCode(E_FAIL), DwfResult::Undefined);
}
