// BBitmap: the memory layout the translators and the drawing rely on, and memory reused
// from a picture of another size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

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

// A slide show's sizes: each bitmap takes the memory the one before gave back, cut or grown,
// and starts out zero and writable to its last byte whatever that memory held.
TEST(Bitmap, MemoryReusedAcrossSizesStartsZero)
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
