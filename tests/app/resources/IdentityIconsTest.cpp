// The desktop icons are the identity icons drawn through the system palette, the sizes they
// lack scaled up from one of them by nearest neighbour.
#include <gtest/gtest.h>
#include <png.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Resources.h"
#include "SystemPalette.h"

namespace {

struct DesktopIcon {
    uint32 size;
    type_code sourceType;   // the identity icon it is drawn from
    uint32 sourceSize;
};

std::string IconPath(uint32 size)
{
    const std::string side = std::to_string(size);
    return std::string(PELLORIN_ICONS_DIR) + "/" + side + "x" + side + "/apps/pellorin.png";
}

// Names the case in failure messages.
void PrintTo(const DesktopIcon& test, std::ostream* out)
{
    *out << IconPath(test.size);
}

class IdentityIconsTest : public testing::TestWithParam<DesktopIcon> {};

TEST_P(IdentityIconsTest, PngHasTheIconsPaletteColoursPixelForPixel)
{
    const DesktopIcon& icon = GetParam();
    const BResources resources(PELLORIN_RESOURCES_FIXTURE);
    size_t size = 0;
    const auto* indices = static_cast<const uint8*>(resources.LoadResource(icon.sourceType, 101, &size));
    ASSERT_NE(indices, nullptr);
    ASSERT_EQ(size, icon.sourceSize * icon.sourceSize);

    const std::string path = IconPath(icon.size);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0) << path << ": " << image.message;
    EXPECT_EQ(image.format & PNG_FORMAT_FLAG_ALPHA, 0u) << "an icon has no transparency";
    EXPECT_EQ(image.width, icon.size);
    EXPECT_EQ(image.height, icon.size);
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0) << image.message;
    ASSERT_EQ(rgb.size(), size_t(icon.size) * icon.size * 3);

    // Each source pixel covers a whole square of factor by factor pixels.
    const uint32 factor = icon.size / icon.sourceSize;
    for (uint32 y = 0; y < icon.size; y++) {
        for (uint32 x = 0; x < icon.size; x++) {
            const uint8 index = indices[(y / factor) * icon.sourceSize + x / factor];
            const rgb_color colour = pellorin::SystemPaletteColor(index);
            const size_t at = 3 * (size_t(y) * icon.size + x);
            ASSERT_EQ(std::make_tuple(rgb[at], rgb[at + 1], rgb[at + 2]),
                std::make_tuple(colour.red, colour.green, colour.blue))
                << "pixel " << x << ", " << y << " of index " << int(index);
        }
    }
}

// 48 is three times the small icon, so no source pixel is drawn wider than another.
INSTANTIATE_TEST_SUITE_P(Sizes, IdentityIconsTest,
    testing::Values(DesktopIcon{16, FourCC("MICN"), 16}, DesktopIcon{32, FourCC("ICON"), 32},
        DesktopIcon{48, FourCC("MICN"), 16}, DesktopIcon{64, FourCC("ICON"), 32}, DesktopIcon{128, FourCC("ICON"), 32},
        DesktopIcon{256, FourCC("ICON"), 32}),
    [](const testing::TestParamInfo<DesktopIcon>& test) { return "Size" + std::to_string(test.param.size); });

// Distinct entries keep every colour an icon's art names apart in the PNG.
TEST(SystemPalette, EveryEntryIsOpaqueAndNoTwoAreAlike)
{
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
