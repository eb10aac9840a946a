// Pictures cut short, as a file copied from a card pulled too early: the rows their data
// holds are shown as the whole file shows them, and a file cut before any of its picture
// data is still refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "TranslationSupport.h"

namespace {

// A folder of the build for the pictures made here, removed when the tests end.
class WorkFolder {
public:
    WorkFolder() : fPath(std::string(PELLORIN_PARTIAL_WORK) + "/" + std::to_string(getpid()))
    {
        const std::string command = "mkdir -p '" + fPath + "' && cd '" + fPath
            + "' && convert -size 640x480 -seed 5 plasma:fractal -depth 8 base.png"
            + " && convert base.png -quality 90 baseline.jpg && convert base.png -quality 90 -interlace JPEG"
            + " progressive.jpg && convert base.png plain.png && convert base.png -interlace PNG interlaced.png"
            + " && convert base.png -depth 16 deep.png";
        EXPECT_EQ(std::system((command + " 2>/dev/null").c_str()), 0) << command;
    }
    ~WorkFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(fPath, ignored);
    }
    std::vector<uint8> Bytes(const std::string& name) const { return ReadBytes(fPath + "/" + name); }

private:
    std::string fPath;
};

const WorkFolder& Folder()
{
    static const WorkFolder folder;
    return folder;
}

// How many rows from the top two bitmaps of one size have alike.
uint32 SameRowsFromTop(const BBitmap& a, const BBitmap& b)
{
    const auto* bitsA = static_cast<const uint8*>(a.Bits());
    const auto* bitsB = static_cast<const uint8*>(b.Bits());
    const size_t stride = size_t(a.BytesPerRow());
    uint32 rows = 0;
    while (rows < BitmapHeight(a) && memcmp(bitsA + rows * stride, bitsB + rows * stride, stride) == 0)
        rows++;
    return rows;
}

struct CutCase {
    const char* file;
    double keptFraction;   // of the file's bytes
    double sameRowsFraction;   // of its rows, at least, shown as the whole file shows them
};

void PrintTo(const CutCase& cut, std::ostream* out)
{
    *out << cut.file << " cut to " << cut.keptFraction;
}

class CutPicture : public testing::TestWithParam<CutCase> {};

TEST_P(CutPicture, ShowsTheRowsItsDataHolds)
{
    const CutCase& cut = GetParam();
    const std::vector<uint8> whole = Folder().Bytes(cut.file);
    ASSERT_FALSE(whole.empty());
    const std::vector<uint8> part(whole.begin(), whole.begin() + long(double(whole.size()) * cut.keptFraction));
    const Translation full = TranslateBytes(whole), shown = TranslateBytes(part);
    ASSERT_EQ(full.status, B_OK);
    ASSERT_EQ(shown.status, B_OK);
    ASSERT_EQ(BitmapWidth(*shown.bitmap), BitmapWidth(*full.bitmap));
    ASSERT_EQ(BitmapHeight(*shown.bitmap), BitmapHeight(*full.bitmap));
    const uint32 same = SameRowsFromTop(*shown.bitmap, *full.bitmap);
    EXPECT_GE(same, uint32(cut.sameRowsFraction * BitmapHeight(*full.bitmap)));
    EXPECT_LT(same, BitmapHeight(*full.bitmap));   // what is missing is not made up
}

INSTANTIATE_TEST_SUITE_P(Files, CutPicture,
    testing::Values(CutCase{"baseline.jpg", 0.5, 0.4}, CutCase{"progressive.jpg", 0.9, 0.3},
        CutCase{"plain.png", 0.5, 0.4}, CutCase{"deep.png", 0.5, 0.4}, CutCase{"interlaced.png", 0.9, 0.3}),
    [](const testing::TestParamInfo<CutCase>& param) { return TestNameOf(param.param.file); });

// The offset just past the first marker segment of type marker in a JPEG, or 0.
size_t PastJpegSegment(const std::vector<uint8>& jpeg, uint8 marker)
{
    for (size_t at = 2; at + 4 <= jpeg.size();) {
        const size_t length = size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
        if (jpeg[at + 1] == marker)
            return at + 2 + length;
        at += 2 + length;
    }
    return 0;
}

// The offset of the data of the first PNG chunk of type, or 0.
size_t PngChunkData(const std::vector<uint8>& png, const char* type)
{
    for (size_t at = 8; at + 8 <= png.size();) {
        const size_t length =
            size_t(png[at]) << 24 | size_t(png[at + 1]) << 16 | size_t(png[at + 2]) << 8 | png[at + 3];
        if (memcmp(&png[at + 4], type, 4) == 0)
            return at + 8;
        at += 12 + length;
    }
    return 0;
}

TEST(CutPicture, CutBeforeItsPictureDataIsRefused)
{
    for (const char* file : {"baseline.jpg", "progressive.jpg"}) {
        const std::vector<uint8> jpeg = Folder().Bytes(file);
        const size_t scan = PastJpegSegment(jpeg, 0xDA);
        ASSERT_GT(scan, 0u) << file;
        for (const size_t kept : {scan, scan + 16}) {
            const Translation shown = TranslateBytes(std::vector<uint8>(jpeg.begin(), jpeg.begin() + long(kept)));
            EXPECT_NE(shown.status, B_OK) << file << " cut to " << kept;
            EXPECT_EQ(shown.bitmap, nullptr);
        }
    }
    for (const char* file : {"plain.png", "interlaced.png"}) {
        const std::vector<uint8> png = Folder().Bytes(file);
        const size_t data = PngChunkData(png, "IDAT");
        ASSERT_GT(data, 0u) << file;
        const Translation shown = TranslateBytes(std::vector<uint8>(png.begin(), png.begin() + long(data + 16)));
        EXPECT_NE(shown.status, B_OK) << file;
        EXPECT_EQ(shown.bitmap, nullptr);
    }
}

}   // namespace
