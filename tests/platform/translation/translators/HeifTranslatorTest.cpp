// HEIF and AVIF (through libavif where it is built, else libheif): pixels as gdk-pixbuf's
// loader or ImageMagick (converting from the embedded profile) shows them, upright, with
// alpha, 8 to 12 bits deep, and a declared size beyond the limits refused from the container.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ReferencePictures.h"
#include "TranslationSupport.h"

namespace {

std::string CorpusPath(const std::string& name)
{
    return std::string(PELLORIN_CORPUS) + "/files/" + name;
}

// Mean absolute difference per channel of premultiplied B, G, R, A between the bitmap and
// straight R, G, B, A pixels of the same size.
double MeanDifference(const BBitmap& bitmap, const uint8* rgba, size_t stride, int channels)
{
    const uint32 width = BitmapWidth(bitmap), height = BitmapHeight(bitmap);
    double total = 0;
    for (uint32 y = 0; y < height; y++) {
        const auto* ours = static_cast<const uint8*>(bitmap.Bits()) + size_t(y) * size_t(bitmap.BytesPerRow());
        const uint8* theirs = rgba + y * stride;
        for (uint32 x = 0; x < width; x++, ours += 4, theirs += channels) {
            const int alpha = channels == 4 ? theirs[3] : 255;
            auto premultiplied = [alpha](int c) { return (c * alpha + 127) / 255; };
            total += std::abs(ours[0] - premultiplied(theirs[2])) + std::abs(ours[1] - premultiplied(theirs[1]))
                + std::abs(ours[2] - premultiplied(theirs[0])) + std::abs(ours[3] - alpha);
        }
    }
    return total / (double(width) * height * 4);
}

// The bitmap holds the pixels gdk-pixbuf's loader (libheif's or libavif's own
// conversion) makes of the file, upright.
void ExpectAsGdkPixbufShows(const std::string& path, const BBitmap& bitmap)
{
    GError* error = nullptr;
    GdkPixbuf* stored = gdk_pixbuf_new_from_file(path.c_str(), &error);
    g_clear_error(&error);
    ASSERT_NE(stored, nullptr);
    GdkPixbuf* pixbuf = gdk_pixbuf_apply_embedded_orientation(stored);
    g_object_unref(stored);
    EXPECT_EQ(BitmapWidth(bitmap), uint32(gdk_pixbuf_get_width(pixbuf)));
    EXPECT_EQ(BitmapHeight(bitmap), uint32(gdk_pixbuf_get_height(pixbuf)));
    EXPECT_EQ(bitmap.ColorSpace() == B_RGBA32, gdk_pixbuf_get_has_alpha(pixbuf) != FALSE);
    if (BitmapWidth(bitmap) == uint32(gdk_pixbuf_get_width(pixbuf))
        && BitmapHeight(bitmap) == uint32(gdk_pixbuf_get_height(pixbuf))) {
        EXPECT_LE(MeanDifference(bitmap, gdk_pixbuf_read_pixels(pixbuf), size_t(gdk_pixbuf_get_rowstride(pixbuf)),
                      gdk_pixbuf_get_n_channels(pixbuf)),
            1.0);
    }
    g_object_unref(pixbuf);
}

struct HeifCase {
    const char* file;
    bool profile;   // tagged: compared with ImageMagick's conversion, else with gdk-pixbuf
};

void PrintTo(const HeifCase& heif, std::ostream* out)
{
    *out << heif.file;
}

class HeifPicture : public testing::TestWithParam<HeifCase> {};

TEST_P(HeifPicture, DecodesAsReferenceShowsIt)
{
    const std::string path = CorpusPath(GetParam().file);
    const Translation decoded = TranslateFile(path);
    ASSERT_EQ(decoded.status, B_OK);
    const BBitmap& bitmap = *decoded.bitmap;
    if (GetParam().profile) {
        const std::vector<ReferencePicture> pictures = ReferencePictures({path, std::string(GetParam().file)});
        ASSERT_FALSE(pictures.empty());
        ASSERT_EQ(BitmapWidth(bitmap), pictures[0].width);
        ASSERT_EQ(BitmapHeight(bitmap), pictures[0].height);
        EXPECT_LE(MeanDifference(bitmap, pictures[0].rgba.data(), pictures[0].width * 4, 4), 1.0);
        return;
    }
    ExpectAsGdkPixbufShows(path, bitmap);
}

INSTANTIATE_TEST_SUITE_P(Corpus, HeifPicture,
    testing::Values(HeifCase{"ok-heif-large-photo-4032x3024-pug-pilheif.heic", false},   // tiled
        HeifCase{"ok-heif-chroma444-pilheif.heif", false}, HeifCase{"ok-heif-gray-12bit-128-pilheif.heif", false},
        HeifCase{"ok-heif-rgba-10bit-29x100-pilheif.heif", false},
        HeifCase{"ok-heif-libheif-corpus-colors-with-alpha-libheif.heic", false},
        HeifCase{"ok-avif-alpha-irot-abc-avif.avif", false}, HeifCase{"ok-avif-rot1-mir0-pillow.avif", false},
        HeifCase{"ok-avif-grid-1x5-sofa-avif.avif", false}, HeifCase{"ok-avif-yuv420-8bit-kodim03-avif.avif", false},
        HeifCase{"ok-avif-alpha-transparency-pillow.avif", false},
        HeifCase{"ok-avif-idat-draw-points-avif.avif", false}, HeifCase{"ok-avif-tiny-1x1-white-avif.avif", false},
        HeifCase{"ok-avif-icc-exif-xmp-paris-avif.avif", true}),
    [](const testing::TestParamInfo<HeifCase>& param) { return TestNameOf(param.param.file); });

// Deep pictures made here from a 16-bit PNG with libheif's encoder: HEVC coded in
// wavefronts (x265's default), which libde265 decodes on several threads, and 12-bit AV1.
class DeepPicture : public testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite()
    {
        const std::string command = "mkdir -p '" + Folder() + "' && cd '" + Folder()
            + "' && convert -size 640x360 -seed 3 plasma:fractal -depth 16 PNG48:deep.png"
            + " && heif-enc -b 10 -q 90 deep.png -o deep10.heic && heif-enc -b 12 -q 90 deep.png -o deep12.heic"
            + " && heif-enc -A -b 12 -q 90 deep.png -o deep12.avif";
        ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(Folder()); }
    static std::string Folder() { return std::string(PELLORIN_HEIF_WORK) + "/" + std::to_string(getpid()); }
};

TEST_P(DeepPicture, DecodesAsGdkPixbufShowsIt)
{
    const std::string path = Folder() + "/" + GetParam();
    const Translation decoded = TranslateFile(path);
    ASSERT_EQ(decoded.status, B_OK);
    ExpectAsGdkPixbufShows(path, *decoded.bitmap);
}

INSTANTIATE_TEST_SUITE_P(Generated, DeepPicture, testing::Values("deep10.heic", "deep12.heic", "deep12.avif"),
    [](const testing::TestParamInfo<const char*>& param) { return TestNameOf(param.param); });

// One picture of 64 x 48 with irot properties: turned as libheif, under gdk-pixbuf's
// loader, turns it.
class TurnedHeif : public testing::TestWithParam<const char*> {};

TEST_P(TurnedHeif, IsShownAsLibheifTurnsIt)
{
    const std::string path = std::string(PELLORIN_TEST_DATA "/heif/transformed/plasma-64x48-") + GetParam() + ".heic";
    const Translation decoded = TranslateFile(path);
    ASSERT_EQ(decoded.status, B_OK);
    ExpectAsGdkPixbufShows(path, *decoded.bitmap);
}

INSTANTIATE_TEST_SUITE_P(Properties, TurnedHeif, testing::Values("irot1", "irot2", "irot3"),
    [](const testing::TestParamInfo<const char*>& param) { return TestNameOf(param.param); });

// The same with imir properties, which libheif 1.15 refuses for pictures it interleaves:
// each shown pixel (x, y) of the w x h bitmap is the upright picture's pixel at source.
struct MirroredCase {
    const char* properties;
    std::pair<uint32, uint32> (*source)(uint32 x, uint32 y, uint32 w, uint32 h);
};

void PrintTo(const MirroredCase& mirrored, std::ostream* out)
{
    *out << mirrored.properties;
}

class MirroredHeif : public testing::TestWithParam<MirroredCase> {};

TEST_P(MirroredHeif, IsShownMirrored)
{
    const Translation upright = TranslateFile(PELLORIN_TEST_DATA "/heif/transformed/plasma-64x48.heic");
    const Translation shown = TranslateFile(
        std::string(PELLORIN_TEST_DATA "/heif/transformed/plasma-64x48-") + GetParam().properties + ".heic");
    ASSERT_EQ(upright.status, B_OK);
    ASSERT_EQ(shown.status, B_OK);
    const uint32 w = BitmapWidth(*shown.bitmap), h = BitmapHeight(*shown.bitmap);
    ASSERT_EQ(size_t(w) * h, size_t(64) * 48);
    auto pixel = [](const BBitmap& bitmap, uint32 x, uint32 y) {
        uint32 value;
        memcpy(&value, static_cast<const uint8*>(bitmap.Bits()) + y * size_t(bitmap.BytesPerRow()) + x * 4, 4);
        return value;
    };
    size_t different = 0;
    for (uint32 y = 0; y < h; y++) {
        for (uint32 x = 0; x < w; x++) {
            const auto [sx, sy] = GetParam().source(x, y, w, h);
            different += pixel(*shown.bitmap, x, y) != pixel(*upright.bitmap, sx, sy);
        }
    }
    EXPECT_EQ(different, 0u);
}

INSTANTIATE_TEST_SUITE_P(Properties, MirroredHeif,
    testing::Values(MirroredCase{"imir0", [](uint32 x, uint32 y, uint32, uint32 h) { return std::pair(x, h - 1 - y); }},
        MirroredCase{"imir1", [](uint32 x, uint32 y, uint32 w, uint32) { return std::pair(w - 1 - x, y); }},
        // A quarter turn anticlockwise, then left to right: the top left corner comes to the
        // bottom right.
        MirroredCase{
            "irot1-imir1", [](uint32 x, uint32 y, uint32 w, uint32 h) { return std::pair(h - 1 - y, w - 1 - x); }}),
    [](const testing::TestParamInfo<MirroredCase>& param) { return TestNameOf(param.param.properties); });

TEST(HeifTranslator, DeclaredSizeBeyondTheLimitsIsRefused)
{
    // A real picture whose ispe boxes declare 20000 x 20000.
    std::vector<uint8> bytes = CorpusBytes("ok-heif-libheif-example-1280x854-libheif.heic");
    int patched = 0;
    for (size_t at = 0; at + 16 <= bytes.size(); at++) {
        if (memcmp(&bytes[at], "ispe", 4) != 0)
            continue;
        const uint8 side[4] = {0, 0, 0x4E, 0x20};   // 20000
        memcpy(&bytes[at + 8], side, 4);
        memcpy(&bytes[at + 12], side, 4);
        patched++;
    }
    ASSERT_GT(patched, 0);
    const Translation decoded = TranslateBytes(bytes);
    EXPECT_NE(decoded.status, B_OK);
    EXPECT_EQ(decoded.bitmap, nullptr);
}

// A 10-bit picture of 29 x 100 with alpha, its colour and its alpha each a grid of one
// tile whose size (two 16-bit fields) the item data box holds: colour first, then alpha.
struct GridCase {
    const char* name;
    uint32 colourWidth, colourHeight, alphaHeight;
    bool decodes;
};

void PrintTo(const GridCase& grid, std::ostream* out)
{
    *out << grid.name;
}

class HeifGrid : public testing::TestWithParam<GridCase> {};

TEST_P(HeifGrid, IsDecodedOnlyWhenEveryPlaneHasTheDeclaredSize)
{
    const GridCase& grid = GetParam();
    std::vector<uint8> bytes = ReadBytes(PELLORIN_TEST_DATA "/heif/grid-rgba-10bit-29x100.heif");
    const auto idat = std::search(bytes.begin(), bytes.end(), std::begin("idat"), std::end("idat") - 1);
    ASSERT_NE(idat, bytes.end());
    const size_t colour = size_t(idat - bytes.begin()) + 4 + 4, alpha = colour + 8;
    auto put16 = [&](size_t at, uint32 value) {
        bytes[at] = uint8(value >> 8);
        bytes[at + 1] = uint8(value);
    };
    put16(colour, grid.colourWidth);
    put16(colour + 2, grid.colourHeight);
    put16(alpha + 2, grid.alphaHeight);

    const Translation decoded = TranslateBytes(bytes);
    if (!grid.decodes) {
        EXPECT_NE(decoded.status, B_OK);
        EXPECT_EQ(decoded.bitmap, nullptr);
        return;
    }
    ASSERT_EQ(decoded.status, B_OK);
    EXPECT_EQ(BitmapWidth(*decoded.bitmap), 29u);
    EXPECT_EQ(BitmapHeight(*decoded.bitmap), 100u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HeifGrid,
    testing::Values(GridCase{"AsDeclared", 29, 100, 100, true},
        // Colour rows past the alpha plane's end were read.
        GridCase{"ColourTallerThanAlpha", 29, 30000, 100, false},
        // Alpha rows past their plane's end were read.
        GridCase{"AlphaShorterThanColour", 29, 100, 30, false},
        GridCase{"ColourWiderThanDeclared", 64, 100, 100, false}),
    [](const testing::TestParamInfo<GridCase>& param) { return std::string(param.param.name); });

}   // namespace
