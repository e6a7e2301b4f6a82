// The closed set of result codes of the library, with their message texts and the COM
// failure codes the automation layer reports for them.
#pragma once

#include "platform/com.h"

#include <cstdint>

// The one list of the result codes, R(name, number, COM failure code): the enumeration,
// the message texts (each code's name), the COM codes and the public plintary/results.h
// are expanded from it. The COM codes are not in enumeration order; they are the values
// clients have always seen. The last one is the wrapper's answer to InitParser of a
// package that another product wrote.
// clang-format off
#define PLINTARY_RESULT_CODES(R)                                           \
    R(Success, 0, 0x00000000)                                              \
    R(Corrupt_File_Error, -1, 0x80040201)                                  \
    R(Building_XML_Object_Error, -2, 0x80040202)                           \
    R(File_Not_In_DWF, -3, 0x80040203)                                     \
    R(FILE_OPEN_Error, -4, 0x80040204)                                     \
    R(File_Read_Error, -5, 0x80040205)                                     \
    R(File_Write_Error, -6, 0x80040206)                                    \
    R(Internal_Error, -7, 0x80040207)                                      \
    R(Invalid_Argument_Error, -8, 0x80040228)                              \
    R(Invalid_XML_Content_Error, -9, 0x80040229)                           \
    R(Invalid_DWF_Version_Error, -10, 0x80040208)                          \
    R(Not_A_DWF_Package_Error, -11, 0x80040209)                            \
    R(Open_Section_Descriptor_Error, -12, 0x8004020A)                      \
    R(Out_Of_Memory_Error, -13, 0x8004020B)                                \
    R(Stream_Write_Error, -14, 0x8004020C)                                 \
    R(Temp_File_Error, -15, 0x8004020D)                                    \
    R(Toolkit_Usage_Error, -16, 0x8004020E)                                \
    R(ZipLib_Error, -17, 0x8004020F)                                       \
    R(Bad_Password_Error, -18, 0x80042018)                                 \
    R(Resource_Handler_Not_Specified_Error, -19, 0x80040219)               \
    R(Not_Implemented, -20, 0x80040210)                                    \
    R(Stream_In_Progress, -21, 0x80040211)                                 \
    R(User_Requested_Abort, -22, 0x80040212)                               \
    R(Unsupported_File_Type_Error, -23, 0x80040213)                        \
    R(Temp_Path_Error, -24, 0x80040214)                                    \
    R(Incompatable_XML_Version_Error, -25, 0x80040215)                     \
    R(Failure, -26, 0x80040216)                                            \
    R(Undefined, -27, 0x8004023F)                                          \
    R(Target_Dwf_File_Format_Not_Match_GorvexWrapper, -28, 0x80040217)
// clang-format on

namespace DWF {

class DwfResult {
public:
#define PLINTARY_RESULT_ENUMERATOR(name, number, com) name = number,
    enum Enum : int32_t { PLINTARY_RESULT_CODES(PLINTARY_RESULT_ENUMERATOR) };
#undef PLINTARY_RESULT_ENUMERATOR

    // The enumerator's name, which is also its message text. Values outside the set
    // answer "Undefined".
    static const char* MessageText(Enum code);

    // The COM failure code reported to automation clients; S_OK for Success and the code
    // of Undefined for values outside the set.
    static HRESULT ComCode(Enum code);

    // The code whose COM failure code is com; Undefined for none.
    static Enum FromComCode(HRESULT com);

    // The number of codes, Success included: they run from 0 down to -(Count() - 1).
    static int32_t Count();

    DwfResult() = delete;
};

}  // namespace DWF
