// Numbers stored most significant byte first, as the PNG and ICC formats hold them.
#pragma once

#include "SupportDefs.h"

namespace pellorin::translation {

inline uint32 Big32(const uint8* p)
{
    return uint32(p[0]) << 24 | uint32(p[1]) << 16 | uint32(p[2]) << 8 | p[3];
}

}   // namespace pellorin::translation
