// HEIF and AVIF through libheif: pixels as gdk-pixbuf's loader (libheif's own conversion)
// or ImageMagick (converting from the embedded profile) shows them, upright, with alpha,
// and a declared size beyond the limits refused from the container.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <cstring>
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
    GError* error = nullptr;
    GdkPixbuf* stored = gdk_pixbuf_new_from_file(path.c_str(), &error);
    g_clear_error(&error);
    ASSERT_NE(stored, nullptr);
    GdkPixbuf* pixbuf = gdk_pixbuf_apply_embedded_orientation(stored);
    g_object_unref(stored);
    ASSERT_EQ(BitmapWidth(bitmap), uint32(gdk_pixbuf_get_width(pixbuf)));
    ASSERT_EQ(BitmapHeight(bitmap), uint32(gdk_pixbuf_get_height(pixbuf)));
    EXPECT_EQ(bitmap.ColorSpace() == B_RGBA32, gdk_pixbuf_get_has_alpha(pixbuf) != FALSE);
    EXPECT_LE(MeanDifference(bitmap, gdk_pixbuf_read_pixels(pixbuf), size_t(gdk_pixbuf_get_rowstride(pixbuf)),
                  gdk_pixbuf_get_n_channels(pixbuf)),
        1.0);
    g_object_unref(pixbuf);
}

INSTANTIATE_TEST_SUITE_P(Corpus, HeifPicture,
    testing::Values(HeifCase{"ok-heif-large-photo-4032x3024-pug-pilheif.heic", false},   // tiled
        HeifCase{"ok-heif-chroma444-pilheif.heif", false}, HeifCase{"ok-heif-gray-12bit-128-pilheif.heif", false},
        HeifCase{"ok-heif-rgba-10bit-29x100-pilheif.heif", false},
        HeifCase{"ok-heif-libheif-corpus-colors-with-alpha-libheif.heic", false},
        HeifCase{"ok-avif-alpha-irot-abc-avif.avif", false}, HeifCase{"ok-avif-rot1-mir0-pillow.avif", false},
        HeifCase{"ok-avif-grid-1x5-sofa-avif.avif", false}, HeifCase{"ok-avif-yuv420-8bit-kodim03-avif.avif", false},
        HeifCase{"ok-avif-icc-exif-xmp-paris-avif.avif", true}),
    [](const testing::TestParamInfo<HeifCase>& param) { return TestNameOf(param.param.file); });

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

}   // namespace
