// The fast paths that the slide benchmark led to give exactly the results of the plain
// ones: straight R, G, B, A to premultiplied B, G, R, A four pixels at a time, and bitmap
// memory reused from a picture of another size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "Bitmap.h"

#include "translation/translators/PixelRows.h"

namespace {

using pellorin::translation::MultiplyAlpha;
using pellorin::translation::RgbaToPremultipliedBgra;

// Every colour value under every alpha, in every channel and at every position of a group
// of four, with a count that leaves a remainder for the pixel-at-a-time tail; converted
// into another buffer and in place.
TEST(FastPath, PremultipliedBgraMatchesMultiplyAlphaEverywhere)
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

// A slide show's sizes: each bitmap takes the memory the one before gave back, cut or grown,
// and starts out zero and writable to its last byte whatever that memory held.
TEST(FastPath, BitmapMemoryReusedAcrossSizesStartsZero)
{
    const BRect sizes[] = {BRect(0, 0, 5999, 3999), BRect(0, 0, 3999, 2999), BRect(0, 0, 1151, 863),
        BRect(0, 0, 3999, 2999), BRect(0, 0, 5999, 3999), BRect(0, 0, 6143, 4095)};
    std::unique_ptr<BBitmap> previous;
    for (const BRect& bounds : sizes) {
        auto bitmap = std::make_unique<BBitmap>(bounds, B_RGB32);
        ASSERT_EQ(bitmap->InitCheck(), B_OK);
        previous.reset();   // the show deletes the old picture once the new one is made
        auto* bits = static_cast<uint8*>(bitmap->Bits());
        const size_t length = size_t(bitmap->BitsLength());
        ASSERT_TRUE(std::all_of(bits, bits + length, [](uint8 b) { return b == 0; })) << bounds.right + 1;
        memset(bits, 0xA5, length);
        previous = std::move(bitmap);
    }
}

}   // namespace
