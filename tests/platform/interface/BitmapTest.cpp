// BBitmap: the memory layout the translators and the drawing rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "Bitmap.h"

namespace {

struct Layout {
    BRect bounds;
    color_space space;
    int32 bytesPerRow;
    int32 bitsLength;
};

class BitmapLayoutTest : public testing::TestWithParam<Layout> {};

TEST_P(BitmapLayoutTest, RowsArePaddedAndBitsAlignedAndClear)
{
    const Layout& layout = GetParam();
    BBitmap bitmap(layout.bounds, layout.space);
    ASSERT_EQ(bitmap.InitCheck(), B_OK);
    EXPECT_TRUE(bitmap.IsValid());
    EXPECT_EQ(bitmap.BytesPerRow(), layout.bytesPerRow);
    EXPECT_EQ(bitmap.BitsLength(), layout.bitsLength);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(bitmap.Bits()) % 32, 0u);
    const auto* bits = static_cast<const uint8*>(bitmap.Bits());
    EXPECT_TRUE(std::all_of(bits, bits + bitmap.BitsLength(), [](uint8 b) { return b == 0; }));
}

INSTANTIATE_TEST_SUITE_P(Layouts, BitmapLayoutTest,
    testing::Values(Layout{BRect(0, 0, 99, 49), B_RGB32, 400, 20000}, Layout{BRect(0, 0, 0, 0), B_RGBA32, 4, 4},
        Layout{BRect(0, 0, 2, 1), B_GRAY8, 4, 8}, Layout{BRect(0, 0, 4, 2), B_CMAP8, 8, 24}));

TEST(Bitmap, RefusesBadBoundsAndImpossibleSizes)
{
    for (const BRect& bounds : {BRect(1, 0, 10, 10), BRect(0, 0, -1, 5), BRect(), BRect(0, 0, 1e30f, 1)}) {
        BBitmap bitmap(bounds, B_RGB32);
        EXPECT_NE(bitmap.InitCheck(), B_OK);
        EXPECT_EQ(bitmap.Bits(), nullptr);
        EXPECT_EQ(bitmap.BitsLength(), 0);
    }
    BBitmap noSpace(BRect(0, 0, 9, 9), B_NO_COLOR_SPACE);
    EXPECT_NE(noSpace.InitCheck(), B_OK);
    // 40000 x 40000 x 4 bytes is more than a bitmap can address.
    BBitmap huge(BRect(0, 0, 39999, 39999), B_RGBA32);
    EXPECT_EQ(huge.InitCheck(), B_NO_MEMORY);
    EXPECT_FALSE(huge.IsValid());
}

}   // namespace
