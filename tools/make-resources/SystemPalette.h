// The platform's 256-colour system palette, which 8-bit icon data indexes one byte a pixel.
// Every entry is opaque and no two are alike: there is no transparent index.
//
//   0-215    a 6 x 6 x 6 colour cube: index 36 r + 6 g + b for levels r, g, b from 0 to 5,
//            a level worth 51 (0, 51, 102, 153, 204, 255); index 0 is black, 215 white
//   216-255  40 greys strictly between black and white, darkest first: grey k (0-39) at
//            index 216 + k has the value 10 + 6 k (10 to 244), never one of the cube's greys
#pragma once

#include "GraphicsDefs.h"

namespace pellorin {

inline constexpr int kPaletteCubeLevels = 6;
inline constexpr int kPaletteGreys = 40;
inline constexpr int kPaletteFirstGrey = kPaletteCubeLevels * kPaletteCubeLevels * kPaletteCubeLevels;

// Levels outside 0-5 are a caller's error.
constexpr uint8 PaletteCubeIndex(int red, int green, int blue)
{
    return uint8((red * kPaletteCubeLevels + green) * kPaletteCubeLevels + blue);
}

// k outside 0-39 is a caller's error.
constexpr uint8 PaletteGreyIndex(int k)
{
    return uint8(kPaletteFirstGrey + k);
}

constexpr rgb_color SystemPaletteColor(uint8 index)
{
    if (index >= kPaletteFirstGrey) {
        const uint8 value = uint8(10 + 6 * (index - kPaletteFirstGrey));
        return rgb_color{value, value, value, 255};
    }
    const int levels = kPaletteCubeLevels;
    return rgb_color{uint8(51 * (index / (levels * levels))), uint8(51 * (index / levels % levels)),
        uint8(51 * (index % levels)), 255};
}

}   // namespace pellorin
