/*
 * Maps a result code to its message text and COM code through one constant table. Both public
 * functions go through Lookup, which negates the code to get an index, so the rows must keep the
 * order of the enumerators.
 */
#include "util/dwf_result.h"

namespace DWF {
namespace {

struct CodeInfo {
    const char* text;
    uint32_t comCode;
};

// Indexed by the negated code. The COM codes are not in enumeration order; they are the
// values clients have always seen.
const CodeInfo kCodes[] = {
    {"Success", 0x00000000},
    {"Corrupt_File_Error", 0x80040201},
    {"Building_XML_Object_Error", 0x80040202},
    {"File_Not_In_DWF", 0x80040203},
    {"FILE_OPEN_Error", 0x80040204},
    {"File_Read_Error", 0x80040205},
    {"File_Write_Error", 0x80040206},
    {"Internal_Error", 0x80040207},
    {"Invalid_Argument_Error", 0x80040228},
    {"Invalid_XML_Content_Error", 0x80040229},
    {"Invalid_DWF_Version_Error", 0x80040208},
    {"Not_A_DWF_Package_Error", 0x80040209},
    {"Open_Section_Descriptor_Error", 0x8004020A},
    {"Out_Of_Memory_Error", 0x8004020B},
    {"Stream_Write_Error", 0x8004020C},
    {"Temp_File_Error", 0x8004020D},
    {"Toolkit_Usage_Error", 0x8004020E},
    {"ZipLib_Error", 0x8004020F},
    {"Bad_Password_Error", 0x80042018},
    {"Resource_Handler_Not_Specified_Error", 0x80040219},
    {"Not_Implemented", 0x80040210},
    {"Stream_In_Progress", 0x80040211},
    {"User_Requested_Abort", 0x80040212},
    {"Unsupported_File_Type_Error", 0x80040213},
    {"Temp_Path_Error", 0x80040214},
    {"Incompatable_XML_Version_Error", 0x80040215},
    {"Failure", 0x80040216},
    {"Undefined", 0x8004023F},
};

const CodeInfo& Lookup(DwfResult::Enum code) {
    const int32_t index = -static_cast<int32_t>(code);
    const int32_t last = -static_cast<int32_t>(DwfResult::Undefined);
    // Corrupt_File_Error (-1) reads row 1. A code outside the set, such as 5 (index -5) or -40
    // (index 40), reads the last row instead. Undefined must therefore stay both the lowest
    // enumerator and the last row when a code is added.
    return (index >= 0 && index <= last) ? kCodes[index] : kCodes[last];
}

}  // namespace

const char* DwfResult::MessageText(Enum code) { return Lookup(code).text; }

HRESULT DwfResult::ComCode(Enum code) { return static_cast<HRESULT>(Lookup(code).comCode); }

}  // namespace DWF
