// Numbers stored most significant byte first, as the PNG, ICC, ICNS and big-endian TIFF
// formats hold them.
#pragma once

#include "SupportDefs.h"

namespace pellorin::translation {

inline uint32 Big16(const uint8* p)
{
    return uint32(p[0]) << 8 | p[1];
}

inline uint32 Big32(const uint8* p)
{
    return Big16(p) << 16 | Big16(p + 2);
}

}   // namespace pellorin::translation
