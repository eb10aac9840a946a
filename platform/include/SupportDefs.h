// Integer types, status codes and the four-character code helper shared by every kit.
#pragma once

#include <cstddef>
#include <cstdint>

typedef int8_t int8;
typedef uint8_t uint8;
typedef int16_t int16;
typedef uint16_t uint16;
typedef int32_t int32;
typedef uint32_t uint32;
typedef int64_t int64;
typedef uint64_t uint64;
typedef unsigned char uchar;

typedef int32 status_t;
typedef int64 bigtime_t;   // microseconds
typedef int32 thread_id;
typedef int32 team_id;
typedef int32 port_id;
typedef uint32 type_code;

#include "Errors.h"

// A four-character code: the first character lands in the most significant byte.
constexpr uint32 FourCC(const char (&s)[5])
{
    return (uint32(uchar(s[0])) << 24) | (uint32(uchar(s[1])) << 16) | (uint32(uchar(s[2])) << 8) | uint32(uchar(s[3]));
}

#define B_INFINITE_TIMEOUT INT64_MAX
