#include "PixelRows.h"

namespace pellorin::translation {

void PremultiplyBgra(uint8* pixels, size_t count)
{
    for (uint8* p = pixels; p < pixels + 4 * count; p += 4) {
        const uint32 a = p[3];
        if (a == 255)
            continue;
        p[0] = MultiplyAlpha(p[0], a);
        p[1] = MultiplyAlpha(p[1], a);
        p[2] = MultiplyAlpha(p[2], a);
    }
}

void RgbaToPremultipliedBgra(const uint8* source, uint8* target, size_t count)
{
    for (size_t i = 0; i < count; i++, source += 4, target += 4) {
        const uint32 r = source[0], g = source[1], b = source[2], a = source[3];
        target[0] = MultiplyAlpha(b, a);
        target[1] = MultiplyAlpha(g, a);
        target[2] = MultiplyAlpha(r, a);
        target[3] = uint8(a);
    }
}

void RgbToBgrx(const uint8* source, uint8* target, size_t count)
{
    for (size_t i = 0; i < count; i++, source += 3, target += 4) {
        target[0] = source[2];
        target[1] = source[1];
        target[2] = source[0];
        target[3] = 255;
    }
}

}   // namespace pellorin::translation
