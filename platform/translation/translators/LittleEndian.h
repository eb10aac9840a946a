// Numbers stored least significant byte first, as the Windows and RIFF formats hold them.
#pragma once

#include "SupportDefs.h"

namespace pellorin::translation {

inline uint32 Little16(const uint8* p)
{
    return uint32(p[0]) | uint32(p[1]) << 8;
}

inline uint32 Little32(const uint8* p)
{
    return Little16(p) | Little16(p + 2) << 16;
}

}   // namespace pellorin::translation
