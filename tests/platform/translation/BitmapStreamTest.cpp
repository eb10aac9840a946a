// BBitmapStream: the header it accepts, the bitmap it builds from the rows written to it,
// and when it hands that bitmap over.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Bitmap.h"
#include "BitmapStream.h"

namespace {

// A header that is right in every field, with unpadded rows, for tests to use or to spoil. Bounds
// include their last pixel, hence the - 1: 3 x 2 in B_RGBA32 gives bounds (0, 0, 2, 1), 12 bytes a
// row and 24 in all.
TranslatorBitmap Header(uint32 width, uint32 height, color_space space = B_RGB32)
{
    const uint32 rowBytes = width * uint32(bytes_per_pixel(space));
    return TranslatorBitmap{
        B_TRANSLATOR_BITMAP, BRect(0, 0, float(width) - 1, float(height) - 1), rowBytes, space, rowBytes * height};
}

// Rows whose every byte tells its offset, so misplaced bytes show.
std::vector<uint8> Rows(size_t size)
{
    // As 7 is odd, the values repeat only after 256 bytes, so rows of 12 bytes that are swapped or
    // shifted do not match.
    std::vector<uint8> rows(size);
    for (size_t i = 0; i < size; i++)
        rows[i] = uint8(i * 7 + 3);
    return rows;
}

// The caller owns the bitmap that comes back. Where a refusal is expected, the callers compare the
// result with null, which also proves that DetachBitmap cleared the pointer.
std::unique_ptr<BBitmap> Detach(BBitmapStream& stream, status_t expected = B_OK)
{
    // NOLINTNEXTLINE(performance-no-int-to-ptr): a marker that DetachBitmap must overwrite
    BBitmap* bitmap = reinterpret_cast<BBitmap*>(uintptr_t(1));
    EXPECT_EQ(stream.DetachBitmap(&bitmap), expected);
    return std::unique_ptr<BBitmap>(bitmap);
}

struct BadHeader {
    const char* name;
    TranslatorBitmap header;
};

class BitmapStreamHeaderTest : public testing::TestWithParam<BadHeader> {};

// Each bad header goes in both ways, as written bytes and through BeginDirectWrite. After a
// refused write the stream must also turn down the rows, here the 64 bytes of a 4 x 4 picture, and
// have no bitmap to give.
TEST_P(BitmapStreamHeaderTest, IsRefused)
{
    BBitmapStream stream;
    const TranslatorBitmap header = GetParam().header;
    EXPECT_LT(stream.Write(&header, sizeof(header)), 0);
    const std::vector<uint8> rows = Rows(64);
    EXPECT_LT(stream.Write(rows.data(), rows.size()), 0);
    EXPECT_EQ(Detach(stream, B_ERROR), nullptr);

    BBitmapStream direct;
    EXPECT_EQ(direct.BeginDirectWrite(header), nullptr);
}

// Changes its own copy, so each case starts from a good header and differs only in what its
// function sets.
TranslatorBitmap With(TranslatorBitmap header, void (*change)(TranslatorBitmap&))
{
    change(header);
    return header;
}

// Most cases start from 4 x 4 pixels with 16 bytes a row and 64 in all. The size limits are passed
// by the least possible amount: 65536 is one over the longest side, and 32768 x 8192 is exactly
// 2^28 pixels, so 8193 rows are one too many while both sides remain allowed.
INSTANTIATE_TEST_SUITE_P(Headers, BitmapStreamHeaderTest,
    testing::Values(BadHeader{"WrongMagic", With(Header(4, 4), [](TranslatorBitmap& h) { h.magic = FourCC("BITS"); })},
        BadHeader{"NotAtOrigin", With(Header(4, 4), [](TranslatorBitmap& h) { h.bounds.OffsetBy(1, 0); })},
        BadHeader{"NoPixels", With(Header(4, 4), [](TranslatorBitmap& h) { h.bounds.right = -1; })},
        BadHeader{"FractionalEdge", With(Header(4, 4), [](TranslatorBitmap& h) { h.bounds.bottom = 2.5f; })},
        BadHeader{"SideOver65535", Header(65536, 1)}, BadHeader{"MoreThan2To28Pixels", Header(32768, 8193)},
        BadHeader{"RowBytesTooSmall",
            With(Header(4, 4),
                [](TranslatorBitmap& h) {
                    // One byte less than 4 pixels of 4 bytes need. The data size below is 4 rows
                    // of 15, so it agrees with the row length and cannot be the reason for the
                    // refusal.
                    h.rowBytes = 15;
                    h.dataSize = 60;
                })},
        BadHeader{"DataSizeTooSmall", With(Header(4, 4), [](TranslatorBitmap& h) { h.dataSize -= 1; })},
        BadHeader{"DataSizeTooLarge", With(Header(4, 4), [](TranslatorBitmap& h) { h.dataSize += 16; })},
        BadHeader{"NoColorSpace", With(Header(4, 4), [](TranslatorBitmap& h) { h.colors = B_NO_COLOR_SPACE; })}),
    [](const testing::TestParamInfo<BadHeader>& param) { return std::string(param.param.name); });

TEST(BitmapStream, BuildsTheBitmapFromRowsInAnyOrder)
{
    BBitmapStream stream;
    const TranslatorBitmap header = Header(3, 2, B_RGBA32);
    const std::vector<uint8> rows = Rows(header.dataSize);
    // The header in two pieces, then the second row before the first.
    ASSERT_EQ(stream.Write(&header, 10), 10);
    // The first 10 bytes end inside the bounds, so the stream has to collect the header before it
    // can judge it.
    ASSERT_EQ(
        stream.Write(reinterpret_cast<const uint8*>(&header) + 10, sizeof(header) - 10), ssize_t(sizeof(header) - 10));
    ASSERT_EQ(stream.WriteAt(sizeof(header) + 12, rows.data() + 12, 12), 12);
    // Only 12 of the 24 bytes are in. The refusal must not spoil the stream, since the missing row
    // is still accepted afterwards.
    EXPECT_EQ(Detach(stream, B_ERROR), nullptr) << "handed over before all rows were written";
    ASSERT_EQ(stream.WriteAt(sizeof(header), rows.data(), 12), 12);
    EXPECT_EQ(stream.Size(), off_t(sizeof(header) + rows.size()));

    const std::unique_ptr<BBitmap> bitmap = Detach(stream);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Bounds(), BRect(0, 0, 2, 1));
    EXPECT_EQ(bitmap->ColorSpace(), B_RGBA32);
    EXPECT_EQ(memcmp(bitmap->Bits(), rows.data(), rows.size()), 0);
    EXPECT_EQ(Detach(stream, B_ERROR), nullptr) << "handed over twice";
    // The bitmap now belongs to the caller, so the stream has no pixels left to write to.
    EXPECT_LT(stream.Write(rows.data(), 1), 0) << "written after the hand-over";
}

TEST(BitmapStream, RowsPaddedDifferentlyFromTheBitmap)
{
    // Grey rows of 3 pixels arrive unpadded; the bitmap pads its rows to 4 bytes.
    BBitmapStream stream;
    const TranslatorBitmap header = Header(3, 2, B_GRAY8);
    const uint8 rows[] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(stream.Write(&header, sizeof(header)), ssize_t(sizeof(header)));
    // One write covers both rows. Byte 3 of the data is the first pixel of the second row and has
    // to land at byte 4 of the bitmap.
    ASSERT_EQ(stream.Write(rows, sizeof(rows)), ssize_t(sizeof(rows)));
    uint8 readBack[sizeof(rows)] = {};
    // Reading goes the other way and must leave the padding out again.
    EXPECT_EQ(stream.ReadAt(sizeof(header), readBack, sizeof(readBack)), ssize_t(sizeof(readBack)));
    EXPECT_EQ(memcmp(readBack, rows, sizeof(rows)), 0);

    const std::unique_ptr<BBitmap> bitmap = Detach(stream);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_EQ(bitmap->BytesPerRow(), 4);
    const auto* bits = static_cast<const uint8*>(bitmap->Bits());
    // Bytes 3 and 7 are padding, and their values are not checked.
    EXPECT_EQ(std::vector<uint8>(bits, bits + 3), std::vector<uint8>({1, 2, 3}));
    EXPECT_EQ(std::vector<uint8>(bits + 4, bits + 7), std::vector<uint8>({4, 5, 6}));
}

TEST(BitmapStream, WritesBeyondTheDataAreRefused)
{
    BBitmapStream stream;
    const TranslatorBitmap header = Header(2, 2);
    ASSERT_EQ(stream.Write(&header, sizeof(header)), ssize_t(sizeof(header)));
    const std::vector<uint8> rows = Rows(header.dataSize + 1);
    // The data takes 16 bytes and 17 are offered: the write fails as a whole instead of being cut
    // short.
    EXPECT_LT(stream.Write(rows.data(), rows.size()), 0);

    BBitmapStream partial;
    ASSERT_EQ(partial.Write(&header, 8), 8);
    EXPECT_LT(partial.WriteAt(sizeof(header), rows.data(), 4), 0) << "rows before the whole header";
    // Only the first 8 bytes of the header are there, so writing at 20 would leave bytes 8 to 19
    // unset.
    EXPECT_LT(partial.WriteAt(20, &header, 4), 0) << "a gap in the header";
}

TEST(BitmapStream, DirectWriteHandsOverOnlyWhenComplete)
{
    const TranslatorBitmap header = Header(5, 3);
    {
        BBitmapStream stream;
        // The target stays the stream's property while it is being filled; Detach below hands over
        // this same object, not a copy.
        BBitmap* target = stream.BeginDirectWrite(header);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(stream.BeginDirectWrite(header), nullptr) << "a second header";
        memset(target->Bits(), 0x5A, size_t(target->BitsLength()));
        stream.EndDirectWrite(true);
        const std::unique_ptr<BBitmap> bitmap = Detach(stream);
        ASSERT_EQ(bitmap.get(), target);
        // The last byte of 5 x 3 pixels of 4 bytes, at index 59.
        EXPECT_EQ(static_cast<const uint8*>(bitmap->Bits())[5 * 3 * 4 - 1], 0x5A);
    }
    {
        BBitmapStream stream;
        ASSERT_NE(stream.BeginDirectWrite(header), nullptr);
        // Ending with false says that the pixels are not complete, so no bitmap may come out.
        stream.EndDirectWrite(false);
        EXPECT_EQ(Detach(stream, B_ERROR), nullptr);
    }
    {
        // Abandoned without an end: the stream still owns the bitmap and frees it.
        BBitmapStream stream;
        ASSERT_NE(stream.BeginDirectWrite(header), nullptr);
    }
}

TEST(BitmapStream, ReadsAsTheStandardStreamOfAGivenBitmap)
{
    auto* bitmap = new BBitmap(BRect(0, 0, 3, 1), B_RGB32);
    const std::vector<uint8> rows = Rows(size_t(bitmap->BitsLength()));
    memcpy(bitmap->Bits(), rows.data(), rows.size());
    // The stream takes the bitmap over, and Detach at the end gives the same object back to be
    // freed.
    BBitmapStream stream(bitmap);

    TranslatorBitmap header{};
    ASSERT_EQ(stream.Read(&header, sizeof(header)), ssize_t(sizeof(header)));
    EXPECT_EQ(header.magic, uint32(B_TRANSLATOR_BITMAP));
    EXPECT_EQ(header.bounds, BRect(0, 0, 3, 1));
    EXPECT_EQ(header.rowBytes, 16u);
    EXPECT_EQ(header.colors, B_RGB32);
    EXPECT_EQ(header.dataSize, 32u);
    std::vector<uint8> data(40);
    // 40 bytes are asked for, but two rows of 16 are all there is, so the read stops at 32.
    ASSERT_EQ(stream.Read(data.data(), data.size()), 32);
    EXPECT_EQ(std::vector<uint8>(data.begin(), data.begin() + 32), rows);
    EXPECT_EQ(stream.Seek(0, SEEK_END), off_t(sizeof(header) + 32));

    const std::unique_ptr<BBitmap> detached = Detach(stream);
    EXPECT_EQ(detached.get(), bitmap);
}

}   // namespace
