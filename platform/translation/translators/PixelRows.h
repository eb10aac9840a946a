// Conversions of one run of pixels into the bitmap layouts: B, G, R, A bytes per pixel,
// colour premultiplied by alpha for B_RGBA32, alpha 255 for B_RGB32.
#pragma once

#include <cstddef>

#include "SupportDefs.h"

namespace pellorin::translation {

// c * a / 255, rounded to nearest.
inline uint8 MultiplyAlpha(uint32 c, uint32 a)
{
    const uint32 t = c * a + 128;
    return uint8((t + (t >> 8)) >> 8);
}

// Straight R, G, B, A to premultiplied B, G, R, A. source and target may be the same.
void RgbaToPremultipliedBgra(const uint8* source, uint8* target, size_t count);
// R, G, B to B, G, R, 255.
void RgbToBgrx(const uint8* source, uint8* target, size_t count);

}   // namespace pellorin::translation
