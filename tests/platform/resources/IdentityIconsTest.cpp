// The desktop icons are the identity icons drawn through the system palette.
#include <gtest/gtest.h>
#include <png.h>

#include <set>
#include <tuple>
#include <vector>

#include "Resources.h"
#include "SystemPalette.h"

namespace {

// One case: `size` is the side in pixels, and the resource holds one palette index per pixel, so
// 256 bytes for 16 and 1024 for 32.
struct DesktopIcon {
    const char* path;
    type_code type;
    uint32 size;
};

// Names the case in failure messages.
void PrintTo(const DesktopIcon& test, std::ostream* out)
{
    *out << test.path;
}

class IdentityIconsTest : public testing::TestWithParam<DesktopIcon> {};

TEST_P(IdentityIconsTest, PngHasTheIconsPaletteColoursPixelForPixel)
{
    const DesktopIcon& icon = GetParam();
    const BResources resources(PELLORIN_RESOURCES_FIXTURE);
    size_t size = 0;
    const auto* indices = static_cast<const uint8*>(resources.LoadResource(icon.type, 101, &size));
    ASSERT_NE(indices, nullptr);
    // Fatal, because the loop below reads `indices` up to `size` while taking rows and columns
    // from `icon.size`.
    ASSERT_EQ(size, icon.size * icon.size);

    png_image image{};
    // libpng's simplified API rejects a png_image whose version is not set before reading begins.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, icon.path), 0) << icon.path << ": " << image.message;
    // `format` still describes the file here; the assignment below replaces it with the wanted
    // output format.
    EXPECT_EQ(image.format & PNG_FORMAT_FLAG_ALPHA, 0u) << "an icon has no transparency";
    EXPECT_EQ(image.width, icon.size);
    EXPECT_EQ(image.height, icon.size);
    // PNG_IMAGE_SIZE depends on the format, so this comes before the buffer is sized.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0) << image.message;
    // Keeps the loop inside the buffer even if the width or height check failed: a 16 pixel icon
    // needs 768 bytes.
    ASSERT_EQ(rgb.size(), size * 3);

    for (size_t i = 0; i < size; i++) {
        const rgb_color colour = pellorin::SystemPaletteColor(indices[i]);
        // Pixels run row by row: in the 16 pixel icon, i = 37 is column 5 of row 2, at bytes 111
        // to 113.
        ASSERT_EQ(std::make_tuple(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]),
            std::make_tuple(colour.red, colour.green, colour.blue))
            << "pixel " << i % icon.size << ", " << i / icon.size << " of index " << int(indices[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, IdentityIconsTest,
    testing::Values(
        DesktopIcon{PELLORIN_ICON_16_PNG, FourCC("MICN"), 16}, DesktopIcon{PELLORIN_ICON_32_PNG, FourCC("ICON"), 32}),
    [](const testing::TestParamInfo<DesktopIcon>& test) { return "Size" + std::to_string(test.param.size); });

// Distinct entries keep every colour an icon's art names apart in the PNG.
TEST(SystemPalette, EveryEntryIsOpaqueAndNoTwoAreAlike)
{
    // A set drops repeats, so it reaches 256 only if no two colours match.
    std::set<std::tuple<uint8, uint8, uint8>> colours;
    for (int index = 0; index < 256; index++) {
        const rgb_color colour = pellorin::SystemPaletteColor(uint8(index));
        EXPECT_EQ(colour.alpha, 255) << index;
        colours.emplace(colour.red, colour.green, colour.blue);
    }
    EXPECT_EQ(colours.size(), 256u);
    EXPECT_EQ(pellorin::SystemPaletteColor(0), (rgb_color{0, 0, 0, 255}));
    EXPECT_EQ(pellorin::SystemPaletteColor(pellorin::PaletteCubeIndex(5, 5, 5)), (rgb_color{255, 255, 255, 255}));
}

}   // namespace
