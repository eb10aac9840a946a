// Colours and pixel layouts.
#pragma once

#include "SupportDefs.h"

struct rgb_color {
    uint8 red;
    uint8 green;
    uint8 blue;
    uint8 alpha;   // 255 is opaque

    constexpr bool operator==(const rgb_color& o) const
    {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
    constexpr bool operator!=(const rgb_color& o) const { return !(*this == o); }
};

// Pixel layouts of bitmaps. Both 32-bit layouts are B, G, R, A bytes in memory (a
// little-endian 0xAARRGGBB word), which is what cairo draws without conversion.
enum color_space : uint32 {
    B_NO_COLOR_SPACE = 0,
    B_RGB32 = 0x0008,   // alpha byte ignored
    B_RGBA32 = 0x2008,   // alpha premultiplied into the colour bytes
    B_CMAP8 = 0x0004,
    B_GRAY8 = 0x0002,
};

// Bytes per pixel of a layout, 0 for none.
size_t bytes_per_pixel(color_space space);
