#include "util/dwf_error.h"

#include <gtest/gtest.h>

#include <stdexcept>

using DWF::DwfError;
using DWF::DwfResult;

// A failure thrown anywhere in the layers is taken by a catch of std::exception, and what()
// tells it as Text() does, with or without a detail, after Within and after a copy.
TEST(DwfError, IsAStdExceptionWhoseWhatIsItsText) {
    const DwfError withDetail(DwfResult::Corrupt_File_Error, "a.xml: cut short");
    const DwfError placed = DwfError(DwfResult::File_Not_In_DWF).Within("notes.txt");
    DwfError assigned;
    assigned = withDetail;
    struct Case {
        DwfError error;
        const char* text;
    };
    const Case cases[] = {
        {DwfError(DwfResult::Out_Of_Memory_Error), "Out_Of_Memory_Error"},
        {withDetail, "Corrupt_File_Error: a.xml: cut short"},
        {placed, "File_Not_In_DWF: notes.txt"},
        {withDetail.Within("package.dwf"), "Corrupt_File_Error: package.dwf: a.xml: cut short"},
        {assigned, "Corrupt_File_Error: a.xml: cut short"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.error.Text(), c.text);
        try {
            throw c.error;
        } catch (const std::exception& caught) {
            EXPECT_STREQ(caught.what(), c.text);
        }
    }
}
