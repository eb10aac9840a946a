// The JPEG XL translator turns pictures upright itself, as libjxl hands their stored rows
// over: the same 61 x 37 picture stored in each of the eight orientations must come out
// as the upright one turned and mirrored as the orientation's definition says.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TranslationSupport.h"

namespace {

#if PELLORIN_HAVE_JXL

Translation Stored(int orientation)
{
    return TranslateBytes(
        ReadBytes(PELLORIN_TEST_DATA "/jxl-orientation/orientation-" + std::to_string(orientation) + ".jxl"));
}

uint32 PixelAt(const BBitmap& bitmap, uint32 x, uint32 y)
{
    uint32 pixel;
    memcpy(&pixel, static_cast<const uint8*>(bitmap.Bits()) + size_t(y) * size_t(bitmap.BytesPerRow()) + x * 4, 4);
    return pixel;
}

class JxlOrientationTest : public testing::TestWithParam<int> {};

TEST_P(JxlOrientationTest, ComesOutAsTheStoredPictureTurned)
{
    const Translation upright = Stored(1);
    const Translation turned = Stored(GetParam());
    ASSERT_EQ(upright.status, B_OK);
    ASSERT_EQ(turned.status, B_OK);
    const uint32 w = BitmapWidth(*upright.bitmap), h = BitmapHeight(*upright.bitmap);
    const bool swaps = GetParam() >= 5;
    ASSERT_EQ(BitmapWidth(*turned.bitmap), swaps ? h : w);
    ASSERT_EQ(BitmapHeight(*turned.bitmap), swaps ? w : h);
    // Where stored pixel (x, y) appears, by the EXIF definition of each orientation.
    const auto placed = [&](uint32 x, uint32 y) -> std::pair<uint32, uint32> {
        switch (GetParam()) {
        case 2:
            return {w - 1 - x, y};
        case 3:
            return {w - 1 - x, h - 1 - y};
        case 4:
            return {x, h - 1 - y};
        case 5:
            return {y, x};
        case 6:
            return {h - 1 - y, x};
        case 7:
            return {h - 1 - y, w - 1 - x};
        case 8:
            return {y, w - 1 - x};
        default:
            return {x, y};
        }
    };
    uint32 wrong = 0;
    for (uint32 y = 0; y < h; y++) {
        for (uint32 x = 0; x < w; x++) {
            const auto [tx, ty] = placed(x, y);
            wrong += PixelAt(*turned.bitmap, tx, ty) != PixelAt(*upright.bitmap, x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(wrong, 0u);
}

INSTANTIATE_TEST_SUITE_P(Orientations, JxlOrientationTest, testing::Range(2, 9));

#endif

}   // namespace
