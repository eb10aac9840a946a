// Type codes of message fields.
#pragma once

#include "SupportDefs.h"

// Each code packs its four letters into a uint32, first letter in the top byte: "BOOL" becomes
// 0x424F4F4C.
enum : type_code {
    B_ANY_TYPE = FourCC("ANYT"),
    B_BOOL_TYPE = FourCC("BOOL"),
    B_INT32_TYPE = FourCC("LONG"),
    B_INT64_TYPE = FourCC("LLNG"),
    B_FLOAT_TYPE = FourCC("FLOT"),
    B_STRING_TYPE = FourCC("CSTR"),
    B_POINTER_TYPE = FourCC("PNTR"),
    B_REF_TYPE = FourCC("RREF"),
    B_MIME_TYPE = FourCC("MIME"),
};
