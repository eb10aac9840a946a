// The pixel rows' fast path gives exactly the results of the plain one: straight R, G, B, A
// to premultiplied B, G, R, A four pixels at a time.
#include <gtest/gtest.h>

#include <vector>

#include "SupportDefs.h"

#include "translation/translators/PixelRows.h"

namespace {

using pellorin::translation::MultiplyAlpha;
using pellorin::translation::RgbaToPremultipliedBgra;

// Every colour value under every alpha, in every channel and at every position of a group
// of four, with a count that leaves a remainder for the pixel-at-a-time tail; converted
// into another buffer and in place.
TEST(PixelRows, PremultipliedBgraMatchesMultiplyAlphaEverywhere)
{
    std::vector<uint8> rgba;
    for (uint32 a = 0; a < 256; a++) {
        for (uint32 c = 0; c < 256; c++)
            rgba.insert(rgba.end(), {uint8(c), uint8(255 - c), uint8(c ^ 0x5a), uint8(a)});
    }
    rgba.resize(rgba.size() + 12, 0x80);   // three more pixels of alpha 128
    const size_t count = rgba.size() / 4;
    std::vector<uint8> converted(rgba.size());
    RgbaToPremultipliedBgra(rgba.data(), converted.data(), count);
    std::vector<uint8> inPlace = rgba;
    RgbaToPremultipliedBgra(inPlace.data(), inPlace.data(), count);
    EXPECT_EQ(inPlace, converted);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        const uint32 a = rgba[i + 3];
        ASSERT_EQ(converted[i + 3], a) << "pixel " << i / 4;
        for (size_t k = 0; k < 3; k++)
            ASSERT_EQ(converted[i + k], MultiplyAlpha(rgba[i + 2 - k], a)) << "pixel " << i / 4 << " channel " << k;
    }
}

}   // namespace
