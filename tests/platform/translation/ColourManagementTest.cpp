// Colour management: pictures tagged with real profiles are shown as lcms, run by
// ImageMagick, converts them; sRGB and damaged profiles leave the pixels as they are; the
// display's profile, once set, is the target.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "TranslationSupport.h"
#include "translation/DisplayProfile.h"

namespace {

const std::string kProfiles = "/usr/share/color/icc/";
const std::string kSrgb = kProfiles + "colord/sRGB.icc";
const std::string kAdobe = kProfiles + "colord/AdobeRGB1998.icc";

// A folder of the build for the pictures made here, with a saturated picture to tag;
// removed when the tests end.
class WorkFolder {
public:
    WorkFolder() : fPath(std::string(PELLORIN_COLOUR_WORK) + "/" + std::to_string(getpid()))
    {
        const std::string command = "mkdir -p '" + fPath + "' && convert -size 96x64 gradient:red-blue \\( -size 64x96 "
            + "gradient:lime-black -rotate 90 \\) -compose screen -composite -depth 8 '" + fPath + "/base.png'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    ~WorkFolder() { std::filesystem::remove_all(fPath); }
    const std::string& Path() const { return fPath; }

private:
    std::string fPath;
};

const std::string& Folder()
{
    static const WorkFolder folder;
    return folder.Path();
}

void Shell(const std::string& command)
{
    ASSERT_EQ(std::system(("cd '" + Folder() + "' && " + command + " 2>/dev/null").c_str()), 0) << command;
}

// What convert makes of a file with the given arguments: 8-bit R, G, B bytes.
std::vector<uint8> ConvertedPixels(const std::string& file, const std::string& arguments)
{
    Shell("convert '" + file + "' " + arguments + " -alpha off -depth 8 rgb:expected.rgb");
    return ReadBytes(Folder() + "/expected.rgb");
}

Translation Decoded(const std::string& file)
{
    Translation decoded = TranslateFile(Folder() + "/" + file);
    EXPECT_EQ(decoded.status, B_OK) << file;
    return decoded;
}

// Mean absolute difference per channel between an opaque bitmap and R, G, B bytes.
double MeanError(const BBitmap& bitmap, const std::vector<uint8>& rgb)
{
    const uint32 width = BitmapWidth(bitmap), height = BitmapHeight(bitmap);
    EXPECT_EQ(rgb.size(), size_t(width) * height * 3);
    if (rgb.size() != size_t(width) * height * 3)
        return 255;
    double total = 0;
    for (uint32 y = 0; y < height; y++) {
        const auto* row = static_cast<const uint8*>(bitmap.Bits()) + size_t(y) * size_t(bitmap.BytesPerRow());
        for (uint32 x = 0; x < width; x++) {
            const uint8* expected = &rgb[(size_t(y) * width + x) * 3];
            total += std::abs(row[4 * x + 2] - expected[0]) + std::abs(row[4 * x + 1] - expected[1])
                + std::abs(row[4 * x] - expected[2]);
        }
    }
    return total / (double(width) * height * 3);
}

bool SamePixels(const BBitmap& a, const BBitmap& b)
{
    return a.BitsLength() == b.BitsLength() && memcmp(a.Bits(), b.Bits(), size_t(a.BitsLength())) == 0;
}

struct TaggedCase {
    const char* profile;   // under /usr/share/color/icc
    const char* file;   // what the tagged picture is written as
    const char* options;   // for writing it
    // For the formats ImageMagick does not write with their profile: the command that
    // makes the file (OUT) from a tagged PNG (IN), whose pixels are then the reference.
    const char* encoder = nullptr;
};

void PrintTo(const TaggedCase& tagged, std::ostream* out)
{
    *out << tagged.file;
}

class TaggedPicture : public testing::TestWithParam<TaggedCase> {};

TEST_P(TaggedPicture, IsShownAsLcmsConvertsIt)
{
    const TaggedCase& tagged = GetParam();
    const std::string file = tagged.file;
    const std::string written = tagged.encoder != nullptr ? file + ".png" : file;
    Shell(std::string("convert base.png ") + tagged.options + " -profile '" + kProfiles + tagged.profile + "' "
        + written);
    if (tagged.encoder != nullptr) {
        std::string command = tagged.encoder;
        command.replace(command.find("IN"), 2, written);
        command.replace(command.find("OUT"), 3, file);
        Shell(command);
    }
    const Translation decoded = Decoded(file);
    ASSERT_TRUE(decoded.bitmap);
    const std::vector<uint8> expected = ConvertedPixels(written, "-profile '" + kSrgb + "'");
    // Inks pass through a table that lcms samples more coarsely.
    const double tolerance = std::string(tagged.file).find("cmyk") != std::string::npos ? 3 : 2;
    EXPECT_LE(MeanError(*decoded.bitmap, expected), tolerance);
    // The profile made a difference that showing the samples as they are would miss.
    EXPECT_GT(MeanError(*decoded.bitmap, ConvertedPixels(written, "-strip")), tolerance);
}

INSTANTIATE_TEST_SUITE_P(Formats, TaggedPicture,
    testing::Values(TaggedCase{"colord/AdobeRGB1998.icc", "adobe.jpg", "-quality 95"},
        TaggedCase{"colord/ProPhotoRGB.icc", "prophoto.jpg", "-quality 95"},
        TaggedCase{"colord/WideGamutRGB.icc", "widegamut.png", ""}, TaggedCase{"colord/AppleRGB.icc", "apple.png", ""},
        TaggedCase{"colord/ProPhotoRGB.icc", "prophoto16.png", "-depth 16 -define png:bit-depth=16"},
        TaggedCase{"colord/AdobeRGB1998.icc", "adobe.webp", "-define webp:lossless=true"},
        TaggedCase{"colord/ProPhotoRGB.icc", "prophoto.tif", ""},
        TaggedCase{"colord/ProPhotoRGB.icc", "prophoto.bmp", ""},
        TaggedCase{"colord/AdobeRGB1998.icc", "adobe.gif", ""},
        TaggedCase{"colord/ProPhotoRGB.icc", "prophoto.heic", "-depth 16 -define png:bit-depth=16",
            "heif-enc -b 10 -q 95 IN -o OUT"},
        TaggedCase{"colord/WideGamutRGB.icc", "widegamut.avif", "", "heif-enc -A -q 95 IN -o OUT"},
        TaggedCase{"colord/ProPhotoRGB.icc", "prophoto12.avif", "-depth 16 -define png:bit-depth=16",
            "heif-enc -A -b 12 -q 95 IN -o OUT"},

        // Converted into the press's inks, and the press profile embedded.
        TaggedCase{"ghostscript/default_cmyk.icc", "cmyk.jpg", "-profile '/usr/share/color/icc/colord/sRGB.icc'"}),
    [](const testing::TestParamInfo<TaggedCase>& param) { return TestNameOf(param.param.file); });

#if PELLORIN_HAVE_JXL
INSTANTIATE_TEST_SUITE_P(JpegXl, TaggedPicture,
    // Lossless, so the PNG is the reference.
    testing::Values(TaggedCase{"colord/ProPhotoRGB.icc", "prophoto.jxl", "", "cjxl -d 0 IN OUT"},
        TaggedCase{
            "colord/WideGamutRGB.icc", "widegamut16.jxl", "-depth 16 -define png:bit-depth=16", "cjxl -d 0 IN OUT"}),
    [](const testing::TestParamInfo<TaggedCase>& param) { return TestNameOf(param.param.file); });
#endif

TEST(ColourManagement, SrgbProfileLeavesPixelsAsTheyAre)
{
    for (const char* extension : {"png", "jpg"}) {
        const std::string plain = std::string("plain.") + extension, tagged = std::string("srgb.") + extension;
        std::string command = "convert base.png -quality 95 " + plain;
        command.append(" && convert base.png -quality 95 -profile '").append(kSrgb).append("' ").append(tagged);
        Shell(command);
        const Translation untagged = Decoded(plain), srgb = Decoded(tagged);
        ASSERT_TRUE(untagged.bitmap && srgb.bitmap);
        EXPECT_TRUE(SamePixels(*untagged.bitmap, *srgb.bitmap)) << extension;
    }
}

// A JPEG file with APP2 ICC segments put right after its start marker.
void WriteJpegWithSegments(const std::string& file, const std::vector<std::vector<uint8>>& segments)
{
    std::vector<uint8> jpeg = ReadBytes(Folder() + "/plain.jpg");
    ASSERT_GT(jpeg.size(), 2u);
    std::vector<uint8> out(jpeg.begin(), jpeg.begin() + 2);
    for (const std::vector<uint8>& segment : segments) {
        const size_t length = segment.size() + 2;
        out.insert(out.end(), {0xFF, 0xE2, uint8(length >> 8), uint8(length)});
        out.insert(out.end(), segment.begin(), segment.end());
    }
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    FILE* written = fopen((Folder() + "/" + file).c_str(), "wb");
    ASSERT_NE(written, nullptr);
    fwrite(out.data(), 1, out.size(), written);
    fclose(written);
}

std::vector<uint8> IccSegment(int sequence, int count, const uint8* data, size_t size)
{
    std::vector<uint8> segment = {
        'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, uint8(sequence), uint8(count)};
    segment.insert(segment.end(), data, data + size);
    return segment;
}

TEST(ColourManagement, ProfileInSegmentsIsPutBackTogetherInSequence)
{
    Shell("convert base.png -quality 95 plain.jpg");
    const std::vector<uint8> profile = ReadBytes(kAdobe);
    const size_t half = profile.size() / 2;
    // Stored second part first: the sequence numbers, not the order, decide.
    WriteJpegWithSegments("split.jpg",
        {IccSegment(2, 2, profile.data() + half, profile.size() - half), IccSegment(1, 2, profile.data(), half)});
    const Translation split = Decoded("split.jpg");
    ASSERT_TRUE(split.bitmap);
    EXPECT_LE(
        MeanError(*split.bitmap, ConvertedPixels("plain.jpg", "-profile '" + kAdobe + "' -profile '" + kSrgb + "'")),
        2);
}

TEST(ColourManagement, DamagedProfileShowsThePictureUnmanaged)
{
    Shell("convert base.png -quality 95 plain.jpg");
    const Translation plain = Decoded("plain.jpg");
    ASSERT_TRUE(plain.bitmap);
    const std::vector<uint8> profile = ReadBytes(kAdobe);
    std::vector<uint8> badTags = profile;
    badTags[128] = badTags[129] = 0x7F;   // a tag count far beyond the profile's end
    std::vector<uint8> longer = profile;
    longer[2] = uint8(longer[2] + 1);   // declares more bytes than it holds
    const size_t half = profile.size() / 2;
    const std::vector<std::vector<std::vector<uint8>>> damaged = {
        {IccSegment(1, 1, profile.data(), half)},   // cut short
        {IccSegment(1, 1, longer.data(), longer.size())}, {IccSegment(1, 1, badTags.data(), badTags.size())},
        {IccSegment(1, 2, profile.data(), half)},   // the second part is missing
        {IccSegment(1, 2, profile.data(), half), IccSegment(1, 2, profile.data() + half, profile.size() - half)},
        {IccSegment(0, 1, profile.data(), profile.size())},   // sequence numbers start at 1
        {IccSegment(1, 1, profile.data(), profile.size()), IccSegment(2, 2, profile.data(), 16)},   // counts differ
    };
    for (size_t i = 0; i < damaged.size(); i++) {
        WriteJpegWithSegments("damaged.jpg", damaged[i]);
        const Translation decoded = Decoded("damaged.jpg");
        ASSERT_TRUE(decoded.bitmap) << "case " << i;
        EXPECT_TRUE(SamePixels(*decoded.bitmap, *plain.bitmap)) << "case " << i;
    }
}

// Adobe RGB as a version 4 profile with a D2B0 table (which lcms prefers to the others) of
// count stages, each the same matrix element, stored once: from linear RGB to XYZ.
std::vector<uint8> WithMatrixStages(uint32 count)
{
    const std::vector<uint8> profile = ReadBytes(kAdobe);
    auto big32 = [](const uint8* p) { return uint32(p[0]) << 24 | uint32(p[1]) << 16 | uint32(p[2]) << 8 | p[3]; };
    auto put32 = [](std::vector<uint8>& v, uint32 value) {
        v.insert(v.end(), {uint8(value >> 24), uint8(value >> 16), uint8(value >> 8), uint8(value)});
    };
    const uint32 tags = big32(&profile[128]);
    const size_t tableEnd = 132 + size_t(tags) * 12;
    std::vector<uint8> out(profile.begin(), profile.begin() + 128);
    out[8] = 4;
    put32(out, tags + 1);
    for (uint32 i = 0; i < tags; i++) {
        const uint8* entry = &profile[132 + size_t(i) * 12];
        out.insert(out.end(), entry, entry + 4);
        put32(out, big32(entry + 4) + 12);
        out.insert(out.end(), entry + 8, entry + 12);
    }
    const size_t tagAt = profile.size() + 12;
    const size_t element = 16 + size_t(count) * 8;
    const uint8 matrix[] = {'m', 'a', 't', 'f', 0, 0, 0, 0, 0, 3, 0, 3, 0x3e, 0xdf, 0x3b, 0x64, 0x3e, 0xc5, 0x2b, 0xd4,
        0x3e, 0x12, 0x88, 0xce, 0x3e, 0x63, 0xd7, 0x0a, 0x3f, 0x37, 0x86, 0xc2, 0x3d, 0x78, 0x37, 0xb5, 0x3c, 0x63,
        0xbc, 0xd3, 0x3d, 0xc6, 0xdc, 0x5d, 0x3f, 0x36, 0xcf, 0x42, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    out.insert(out.end(), {'D', '2', 'B', '0'});
    put32(out, uint32(tagAt));
    put32(out, uint32(element + sizeof(matrix)));
    out.insert(out.end(), profile.begin() + long(tableEnd), profile.end());
    out.insert(out.end(), {'m', 'p', 'e', 't', 0, 0, 0, 0, 0, 3, 0, 3});
    put32(out, count);
    for (uint32 i = 0; i < count; i++) {
        put32(out, uint32(element));
        put32(out, sizeof(matrix));
    }
    out.insert(out.end(), std::begin(matrix), std::end(matrix));
    out[0] = uint8(out.size() >> 24), out[1] = uint8(out.size() >> 16), out[2] = uint8(out.size() >> 8);
    out[3] = uint8(out.size());
    return out;
}

// A profile in APP2 segments of at most 60000 bytes.
std::vector<std::vector<uint8>> IccSegments(const std::vector<uint8>& profile)
{
    constexpr size_t kPart = 60000;
    const int count = int((profile.size() + kPart - 1) / kPart);
    std::vector<std::vector<uint8>> segments;
    for (int i = 0; i < count; i++) {
        const size_t at = size_t(i) * kPart;
        segments.push_back(IccSegment(i + 1, count, profile.data() + at, std::min(kPart, profile.size() - at)));
    }
    return segments;
}

// lcms built and sampled each of ten thousand stages before it failed: tens of seconds for
// a picture, and for every picture when the display's profile was such.
TEST(ColourManagement, ProfileOfThousandsOfStagesLeavesThePictureUnmanaged)
{
    Shell("convert base.png -quality 95 plain.jpg");
    const Translation plain = Decoded("plain.jpg");
    ASSERT_TRUE(plain.bitmap);
    WriteJpegWithSegments("few.jpg", IccSegments(WithMatrixStages(3)));
    WriteJpegWithSegments("many.jpg", IccSegments(WithMatrixStages(10000)));
    const Translation few = Decoded("few.jpg"), many = Decoded("many.jpg");
    ASSERT_TRUE(few.bitmap && many.bitmap);
    EXPECT_FALSE(SamePixels(*few.bitmap, *plain.bitmap));   // the table is used
    EXPECT_TRUE(SamePixels(*many.bitmap, *plain.bitmap));

    pellorin::translation::SetDisplayProfile(WithMatrixStages(10000));
    const Translation shown = Decoded("plain.jpg");
    pellorin::translation::SetDisplayProfile({});
    ASSERT_TRUE(shown.bitmap);
    EXPECT_TRUE(SamePixels(*shown.bitmap, *plain.bitmap));
}

// Display P3 to sRGB by the colour science itself: both use the sRGB curve and D65, so
// linear light goes through the 3 x 3 matrix between their primaries.
std::vector<uint8> DisplayP3ToSrgb(const std::vector<uint8>& rgb)
{
    auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    auto encoded = [](double v) {
        v = std::clamp(v, 0.0, 1.0);
        return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    };
    const double matrix[3][3] = {{1.2249, -0.2247, 0}, {-0.0420, 1.0419, 0}, {-0.0197, -0.0786, 1.0979}};
    std::vector<uint8> out(rgb.size());
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        const double in[3] = {linear(rgb[i] / 255.0), linear(rgb[i + 1] / 255.0), linear(rgb[i + 2] / 255.0)};
        for (int c = 0; c < 3; c++) {
            const double v = matrix[c][0] * in[0] + matrix[c][1] * in[1] + matrix[c][2] * in[2];
            out[i + size_t(c)] = uint8(std::lround(encoded(v) * 255));
        }
    }
    return out;
}

TEST(ColourManagement, CodePointsOfPngAreHonoured)
{
    // Display P3 said with cICP code points only.
    const std::string file =
        std::string(PELLORIN_CORPUS) + "/files/ok-png-libpng-testpngs-cicp-display-p3_reencoded-libpng.png";
    const Translation decoded = TranslateFile(file);
    ASSERT_EQ(decoded.status, B_OK);
    EXPECT_LE(MeanError(*decoded.bitmap, DisplayP3ToSrgb(ConvertedPixels(file, ""))), 1);
}

TEST(ColourManagement, DisplayProfileIsTheTarget)
{
    Shell("convert base.png plain.png && convert base.png -profile '" + kProfiles
        + "colord/ProPhotoRGB.icc' prophoto.png");
    const std::vector<uint8> display = ReadBytes(kAdobe);
    pellorin::translation::SetDisplayProfile(display);
    const Translation untagged = Decoded("plain.png"), tagged = Decoded("prophoto.png");
    pellorin::translation::SetDisplayProfile({});
    ASSERT_TRUE(untagged.bitmap && tagged.bitmap);
    // An untagged picture is sRGB, converted like any other.
    EXPECT_LE(
        MeanError(*untagged.bitmap, ConvertedPixels("plain.png", "-profile '" + kSrgb + "' -profile '" + kAdobe + "'")),
        2);
    EXPECT_LE(MeanError(*tagged.bitmap, ConvertedPixels("prophoto.png", "-profile '" + kAdobe + "'")), 2);
    // Without one, sRGB again.
    const Translation after = Decoded("plain.png");
    ASSERT_TRUE(after.bitmap);
    EXPECT_LE(MeanError(*after.bitmap, ConvertedPixels("plain.png", "")), 0.5);
}

}   // namespace
