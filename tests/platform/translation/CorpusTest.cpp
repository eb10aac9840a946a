// Every file of the picture corpus through the roster, as the viewer loads a slide:
// what the manifest expects to decode decodes at the right size and with the pixels an
// independent decoder (ImageMagick) sees, what it expects to fail fails cleanly, and the
// rest may do either but never crash, hang or leak.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ReferencePictures.h"
#include "TranslationSupport.h"

namespace {

struct CorpusFile {
    std::string name;
    std::string format;
    std::string expected;   // decodes, fails or either
    std::string sha256;
    uint32 width = 0;   // 0 when the manifest knows no size
    uint32 height = 0;
    std::string testName;
};

// Formats no loader on this machine reads: a clean failure is their right answer.
const std::set<std::string> kUnreadableFormats = {
    "pam",   // gdk-pixbuf's PNM loader reads P1 to P6, not PAM's P7
#if !PELLORIN_HAVE_JXL
    "jxl",
#endif
};

// Files the manifest expects to decode that the translators refuse on purpose.
const std::map<std::string, std::string> kRefused = {
    {"ok-jpeg-ultrahdr-gainmap-pillow.jpg",
        "the primary picture has no scan data at all: the file ends right after its start-of-scan header, "
        "and a JPEG cut before any of its picture data is refused rather than shown grey"},
};

// Formats whose upright size is ImageMagick's, and those whose pixels are compared with
// ImageMagick's too (its TIFF alpha and grey TGA readings differ from gdk-pixbuf's).
const std::set<std::string> kReferenceFormats = {
    "jpeg", "png", "apng", "gif", "bmp", "ico", "cur", "tiff", "tga", "ppm", "pgm", "pbm", "xpm", "webp"};
const std::set<std::string> kPixelFormats = {
    "jpeg", "png", "apng", "gif", "bmp", "ico", "cur", "ppm", "pgm", "pbm", "xpm", "webp"};

// Files whose pixels ImageMagick reads wrongly.
const std::map<std::string, std::string> kReferenceWrong = {
    {"ok-png-1_trns-pillow.png",
        "the tRNS grey level 255 is out of range for a 1-bit picture; libpng keeps its lowest bit, as the "
        "format prescribes (white is transparent), ImageMagick drops the transparency"},
    {"ok-png-chrm-rgb8bit-ccw-ccwn2c08-pngsuite.png",
        "ImageMagick leaves the colour space of gAMA and cHRM unconverted"},
    {"ok-png-libpng-testpngs-rgb-16-linear-libpng.png",
        "ImageMagick leaves the colour space of gAMA and cHRM unconverted"},
    {"ok-png-libpng-testpngs-cicp-display-p3_reencoded-libpng.png", "ImageMagick does not read cICP"},
};

std::vector<std::string> Split(const std::string& line, char separator)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, separator))
        fields.push_back(field);
    return fields;
}

std::vector<CorpusFile> LoadManifest()
{
    std::ifstream in(std::string(PELLORIN_CORPUS) + "/MANIFEST.tsv");
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> columns = Split(line, '\t');
    std::map<std::string, size_t> column;
    for (size_t i = 0; i < columns.size(); i++)
        column[columns[i]] = i;
    std::vector<CorpusFile> files;
    std::set<std::string> names;
    while (std::getline(in, line)) {
        std::vector<std::string> fields = Split(line, '\t');
        fields.resize(columns.size());   // trailing empty columns
        CorpusFile file;
        file.name = fields[column["file"]];
        file.format = fields[column["format"]];
        file.expected = fields[column["expected"]];
        file.sha256 = fields[column["sha256"]];
        sscanf(fields[column["width_x_height"]].c_str(), "%ux%u", &file.width, &file.height);
        file.testName = TestNameOf(file.name);
        while (!names.insert(file.testName).second)
            file.testName += "_";
        files.push_back(file);
    }
    return files;
}

const std::vector<CorpusFile>& Manifest()
{
    static const std::vector<CorpusFile> files = LoadManifest();
    return files;
}

// Names the file in test output.
void PrintTo(const CorpusFile& file, std::ostream* out)
{
    *out << file.name;
}

// Mean absolute difference per channel between the bitmap (premultiplied B, G, R, A) and
// the reference (straight R, G, B, A, premultiplied here the same way).
double MeanDifference(const BBitmap& bitmap, const ReferencePicture& reference)
{
    const auto* bits = static_cast<const uint8*>(bitmap.Bits());
    const bool opaque = bitmap.ColorSpace() == B_RGB32;
    double total = 0;
    for (uint32 y = 0; y < reference.height; y++) {
        const uint8* ours = bits + size_t(y) * size_t(bitmap.BytesPerRow());
        const uint8* theirs = reference.rgba.data() + size_t(y) * reference.width * 4;
        for (uint32 x = 0; x < reference.width; x++, ours += 4, theirs += 4) {
            const int alpha = theirs[3];
            auto premultiplied = [alpha](int c) { return (c * alpha + 127) / 255; };
            total += std::abs(ours[0] - premultiplied(theirs[2])) + std::abs(ours[1] - premultiplied(theirs[1]))
                + std::abs(ours[2] - premultiplied(theirs[0])) + std::abs((opaque ? 255 : ours[3]) - alpha);
        }
    }
    return total / (double(reference.width) * reference.height * 4);
}

// The picture a viewer shows of the reference's pictures: the first frame, or for icons
// the largest entry. Its pixels are comparable unless another entry has the same size
// (icons keep one picture per depth).
const ReferencePicture* ShownPicture(const std::vector<ReferencePicture>& pictures, bool icon, bool& comparable)
{
    comparable = true;
    if (pictures.empty() || !icon)
        return pictures.empty() ? nullptr : &pictures.front();
    auto area = [](const ReferencePicture& picture) { return uint64(picture.width) * picture.height; };
    const ReferencePicture* largest = &pictures.front();
    for (const ReferencePicture& picture : pictures) {
        if (area(picture) > area(*largest))
            largest = &picture;
    }
    comparable = std::count_if(pictures.begin(), pictures.end(), [&](const ReferencePicture& picture) {
        return area(picture) == area(*largest);
    }) == 1;
    return largest;
}

class CorpusTest : public testing::TestWithParam<CorpusFile> {};
// Without a corpus the suite has no cases; Corpus.ManifestIsReadable then fails, naming the
// folder it looked in.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusTest);

TEST(Corpus, ManifestIsReadable)
{
    EXPECT_GT(Manifest().size(), 500u) << "no corpus manifest under " << PELLORIN_CORPUS;
}

TEST_P(CorpusTest, TranslatesAsExpected)
{
    const CorpusFile& file = GetParam();
    const std::string path = std::string(PELLORIN_CORPUS) + "/files/" + file.name;
    const Translation decoded = TranslateFile(path);
    // A bitmap comes out exactly when the translation succeeds.
    ASSERT_EQ(decoded.status == B_OK, decoded.bitmap != nullptr) << "status " << decoded.status;

    if (file.expected == "fails") {
        EXPECT_NE(decoded.status, B_OK) << "a broken file decoded";
        return;
    }
    if (decoded.bitmap) {
        const BBitmap& bitmap = *decoded.bitmap;
        ASSERT_EQ(bitmap.InitCheck(), B_OK);
        EXPECT_TRUE(bitmap.ColorSpace() == B_RGB32 || bitmap.ColorSpace() == B_RGBA32);
        EXPECT_EQ(bitmap.BytesPerRow(), int32(BitmapWidth(bitmap) * 4));
        EXPECT_LE(uint64(BitmapWidth(bitmap)) * BitmapHeight(bitmap), uint64(1) << 28);
    }
    if (file.expected == "either")
        return;

    if (kUnreadableFormats.count(file.format) != 0 && decoded.status != B_OK)
        return;
    if (auto refused = kRefused.find(file.name); refused != kRefused.end()) {
        EXPECT_NE(decoded.status, B_OK) << "expected to be refused: " << refused->second;
        return;
    }
    ASSERT_EQ(decoded.status, B_OK) << "a valid " << file.format << " picture did not decode";
    const BBitmap& bitmap = *decoded.bitmap;

    const bool icon = file.format == "ico" || file.format == "cur";
    const bool png = file.format == "png" || file.format == "apng";
    std::vector<ReferencePicture> pictures;
    if (kReferenceFormats.count(file.format) != 0) {
        pictures =
            ReferencePictures({path, file.name + "." + file.sha256.substr(0, 16), icon, file.format == "gif", png});
    }
    bool comparable = false;
    const ReferencePicture* reference = ShownPicture(pictures, icon, comparable);
    if (reference == nullptr) {
        // Without a reference the manifest's size is the truth (when it knows one).
        if (file.width != 0) {
            EXPECT_EQ(
                std::make_pair(BitmapWidth(bitmap), BitmapHeight(bitmap)), std::make_pair(file.width, file.height));
        }
        return;
    }
    // The reference is upright and on its canvas, as the translators show pictures.
    ASSERT_EQ(
        std::make_pair(BitmapWidth(bitmap), BitmapHeight(bitmap)), std::make_pair(reference->width, reference->height));
    if (!comparable || kPixelFormats.count(file.format) == 0 || kReferenceWrong.count(file.name) != 0)
        return;
    // JPEG decoders may round differently; the lossless formats must agree closely.
    const double tolerance = file.format == "jpeg" ? 1.0 : 0.6;
    EXPECT_LE(MeanDifference(bitmap, *reference), tolerance);
}

INSTANTIATE_TEST_SUITE_P(Manifest, CorpusTest, testing::ValuesIn(Manifest()),
    [](const testing::TestParamInfo<CorpusFile>& param) { return param.param.testName; });

}   // namespace
