// The closed set of result codes of the library, with their message texts and the COM
// failure codes the automation layer reports for them.
#pragma once

#include "platform/com.h"

#include <cstdint>

namespace DWF {

class DwfResult {
public:
    enum Enum : int32_t {
        Success = 0,
        Corrupt_File_Error = -1,
        Building_XML_Object_Error = -2,
        File_Not_In_DWF = -3,
        FILE_OPEN_Error = -4,
        File_Read_Error = -5,
        File_Write_Error = -6,
        Internal_Error = -7,
        Invalid_Argument_Error = -8,
        Invalid_XML_Content_Error = -9,
        Invalid_DWF_Version_Error = -10,
        Not_A_DWF_Package_Error = -11,
        Open_Section_Descriptor_Error = -12,
        Out_Of_Memory_Error = -13,
        Stream_Write_Error = -14,
        Temp_File_Error = -15,
        Toolkit_Usage_Error = -16,
        ZipLib_Error = -17,
        Bad_Password_Error = -18,
        Resource_Handler_Not_Specified_Error = -19,
        Not_Implemented = -20,
        Stream_In_Progress = -21,
        User_Requested_Abort = -22,
        Unsupported_File_Type_Error = -23,
        Temp_Path_Error = -24,
        Incompatable_XML_Version_Error = -25,
        Failure = -26,
        Undefined = -27,
    };

    // The enumerator's name, which is also its message text. Values outside the set
    // answer "Undefined".
    static const char* MessageText(Enum code);

    // The COM failure code reported to automation clients; S_OK for Success and the code
    // of Undefined for values outside the set.
    static HRESULT ComCode(Enum code);

    DwfResult() = delete;
};

}  // namespace DWF
