// Files whose header or metadata asks for far more work or memory than the picture they
// make: each is decoded by pellorin-decode in a child process, and its verdict, its peak
// resident memory and its processor time are checked. The bounds are generous (a correct
// decode stays far below them) and each is one that the unbounded decode passed by far:
// a few gigabytes, or tens of seconds.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HostilePictures.h"
#include "TemporaryDirectory.h"
#include "TranslationSupport.h"

namespace {

using Bytes = std::vector<uint8>;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

struct Case {
    const char* name;
    std::function<Bytes()> make;
    const char* verdict;   // "WIDTHxHEIGHT", or "failed"
    uint32 maxMegabytes;   // peak resident memory of the whole decode
    uint32 maxSeconds;   // processor time of the whole decode
    off_t sparseBytes = 0;   // the file is extended to this size with a hole
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

constexpr off_t kPaddedBytes = off_t(500) << 20;

// The picture followed by the header of a free box that fills the file to kPaddedBytes.
Bytes WithFreeBox(Bytes picture)
{
    const auto size = uint32(kPaddedBytes - off_t(picture.size()));
    picture.insert(
        picture.end(), {uint8(size >> 24), uint8(size >> 16), uint8(size >> 8), uint8(size), 'f', 'r', 'e', 'e'});
    return picture;
}

// The picture, whose last box is its media data box, with that box made to fill the file to
// kPaddedBytes.
Bytes WithLongerMediaData(Bytes picture)
{
    size_t at = 0;
    while (at + 8 <= picture.size() && memcmp(&picture[at + 4], "mdat", 4) != 0)
        at +=
            size_t(picture[at]) << 24 | size_t(picture[at + 1]) << 16 | size_t(picture[at + 2]) << 8 | picture[at + 3];
    if (at + 8 > picture.size())
        return {};
    const auto size = uint32(kPaddedBytes - off_t(at));
    const uint8 length[4] = {uint8(size >> 24), uint8(size >> 16), uint8(size >> 8), uint8(size)};
    std::copy(std::begin(length), std::end(length), picture.begin() + long(at));
    return picture;
}

const Case kCases[] = {
    // 271 bytes whose sCAL chunk declares 1.6 GB: allocated before it was read.
    {"PngChunkLengthAsksForGigabytes",
        [] { return ReadBytes(PELLORIN_TEST_DATA "/fuzz-regressions/png-scal-chunk-length-allocates-1600mb.png"); },
        "failed", 150, 10},
    // 492 scans over 2^28 pixels: a minute of work, then a 1 GiB bitmap. Refused from its
    // markers, before the coefficients (512 MiB) are allocated.
    {"ProgressiveJpegScansTimesPixels", [] { return ProgressiveJpeg(16384, 492); }, "failed", 50, 1},
    // 10 KB of lossless JPEG XL over 2^28 grey pixels: libjxl 0.7 held 3 GB of frames.
    {"JxlLosslessOverAHugeCanvas", [] { return ReadBytes(PELLORIN_TEST_DATA "/bounded/jxl-lossless-grey-16384.jxl"); },
        "failed", 150, 10},
    // 300 layers of 1024 x 1024 blended into the picture: libjxl decodes each in turn and
    // cannot be stopped, so a file of many more, or larger, layers takes minutes.
    {"JxlOfManyLayers", [] { return ReadBytes(PELLORIN_TEST_DATA "/bounded/jxl-grey-300-layers-1024.jxl"); }, "failed",
        150, 10},
#if PELLORIN_HAVE_JXL
    // A picture of four layers.
    {"JxlOfFourLayers", [] { return ReadBytes(PELLORIN_TEST_DATA "/bounded/jxl-grey-4-layers-1024.jxl"); }, "1024x1024",
        150, 10},
    // The same over 2^26 pixels: rendered group by group into the bitmap (256 MiB), where
    // libjxl's own frames took 800 MB more.
    {"JxlLosslessOverALargeCanvas", [] { return ReadBytes(PELLORIN_TEST_DATA "/bounded/jxl-lossless-grey-8192.jxl"); },
        "8192x8192", 600, 15},
#endif
    // A grid of 16191 x 16191 in a picture declared as 29 x 100: libheif allocated 3 GB of
    // planes for it.
    {"HeifGridFarLargerThanDeclared",
        [] {
            Bytes heif = ReadBytes(PELLORIN_TEST_DATA "/heif/grid-rgba-10bit-29x100.heif");
            const auto idat = std::search(heif.begin(), heif.end(), std::begin("idat"), std::end("idat") - 1);
            if (idat != heif.end())
                std::fill_n(idat + 4 + 4, 4, uint8(0x3f));   // the colour grid's width and height
            return heif;
        },
        "failed", 150, 10},
    // 1 KB of PNG whose profile chains 10,000 processing stages through one element: lcms
    // built and sampled each for seconds (minutes with more) before it failed.
    {"PngProfileOfTenThousandStages",
        [] { return ReadBytes(PELLORIN_TEST_DATA "/bounded/png-icc-10000-processing-stages.png"); }, "16x16", 150, 1},
    // A real progressive picture, over the budget nowhere.
    {"ProgressiveJpegOfTenScans", [] { return ProgressiveJpeg(2048, 10); }, "2048x2048", 150, 10},
    // 64 MB of zeros after a GIF's header: minutes in the loader's byte-by-byte skipping.
    {"GifJunkAfterHeader",
        [] {
            Bytes gif = GifScreen(1, 1);
            gif.resize(13);
            gif.resize(gif.size() + (64 << 20), 0);
            return gif;
        },
        "failed", 150, 10},
    // A picture the size of its screen (256 MiB): the loader's plane is handed back as it is
    // copied into the bitmap, so the two are never held whole at once.
    {"GifScreenFarLargerThanItsFrame", [] { return GifScreen(8192, 8192); }, "8192x8192", 400, 15},
    {"BmpRle8EndingAtOnce", [] { return BmpRle8(8192, 8192); }, "8192x8192", 400, 15},
    // Turbulence over 2^28 pixels: 4 GB and minutes in librsvg. A drawing can be rendered
    // smaller: it is, to what its filter's planes fit.
    {"SvgTurbulenceOverAHugeCanvas", [] { return SvgTurbulence(16384, 4); }, "1448x1448", 150, 10},
    // One blur over 4000 x 4000: five planes of 64 MB; rendered smaller.
    {"SvgBlurOverALargeCanvas", [] { return SvgBlur(4000); }, "1448x1448", 150, 10},
    // A drawing with a drop shadow, at its own size.
    {"SvgDropShadowOnAnOrdinaryDrawing",
        [] {
            return Svg(1280, 1024,
                "<filter id='s'><feGaussianBlur in='SourceAlpha' stdDeviation='8'/><feOffset dx='6' dy='6' "
                "result='o'/><feMerge><feMergeNode in='o'/><feMergeNode in='SourceGraphic'/></feMerge></filter>"
                "<circle cx='640' cy='512' r='400' fill='teal' filter='url(#s)'/>");
        },
        "1280x1024", 150, 10},
    // An erosion of radius 40 over 4000 x 4000, 6561 passes a pixel: within the budget only
    // below a sixteenth of its sides.
    {"SvgMorphologyTooCostlyAtAnySize",
        [] {
            return Svg(4000, 4000,
                "<filter id='m'><feMorphology radius='40'/></filter>"
                "<rect width='4000' height='4000' filter='url(#m)'/>");
        },
        "failed", 150, 10},
    // One dashed stroke drawn 4096 times through uses of uses: over five minutes in librsvg,
    // which cannot be stopped; 64 times took 15 s.
    {"SvgUsesOfUsesOfADashedStroke", [] { return SvgUsesOfDashedStroke(12); }, "failed", 150, 10},
    // The same drawn once.
    {"SvgDashedStrokeDrawnOnce", [] { return SvgUsesOfDashedStroke(0); }, "2000x2000", 150, 10},
    // A stroke far wider than its canvas: cairo clips it, so it is drawn at its size.
    {"SvgStrokeWidthBeyondItsCanvas",
        [] {
            return Svg(1000, 1000, "<circle cx='500' cy='500' r='10' fill='none' stroke='black' stroke-width='1e8'/>");
        },
        "1000x1000", 150, 10},
    // A gradient of 200,000 stops: minutes, and 430 MB.
    {"SvgGradientOfManyStops", [] { return SvgGradientStops(200000); }, "failed", 150, 10},
    // A map of 1200 dashed stars, each a use of one.
    {"SvgOfManyUsesOfASmallDashedShape",
        [] {
            std::string uses;
            for (int i = 0; i < 1200; i++)
                uses += "<use href='#star' x='" + std::to_string(i % 40 * 20) + "' y='" + std::to_string(i / 40 * 20)
                    + "'/>";
            return Svg(800, 600,
                "<defs><path id='star' d='M10 0 L13 8 L20 8 L14 12 L16 20 L10 15 L4 20 L6 12 L0 8 L7 8 Z' "
                "stroke='black' stroke-dasharray='2 1' fill='gold'/></defs>"
                    + uses);
        },
        "800x600", 150, 10},
    // 100 x 100, embedding three pictures of 8192 x 8192 (256 MiB each when decoded).
    {"SvgEmbeddingHugePictures", [] { return SvgEmbedding(GifScreen(8192, 8192), "image/gif", 3); }, "failed", 150, 10},
    // An SVG document embedding one that embeds such a picture.
    {"SvgEmbeddingAnSvgThatEmbedsAHugePicture",
        [] { return SvgEmbedding(SvgEmbedding(GifScreen(8192, 8192), "image/gif", 1), "image/svg+xml", 1); }, "failed",
        150, 10},
    // The same with a small picture: decoded.
    {"SvgEmbeddingASmallPicture", [] { return SvgEmbedding(GifScreen(64, 64), "image/gif", 1); }, "100x100", 150, 10},
    // Small pictures followed by a free box of 500 MiB: read whole into memory before they
    // were decoded.
    {"HeifPaddedWithAHugeFreeBox", [] { return WithFreeBox(CorpusBytes("ok-heif-rgb-8bit-128-pilheif.heif")); },
        "128x128", 150, 10, kPaddedBytes},
    {"AvifPaddedWithAHugeFreeBox", [] { return WithFreeBox(CorpusBytes("ok-avif-hopper-pillow.avif")); }, "128x128",
        150, 10, kPaddedBytes},
    // The same whose media data box (last in the file) holds 500 MiB more than its items take.
    {"HeifOfMediaDataFarBeyondItsItems",
        [] { return WithLongerMediaData(CorpusBytes("ok-heif-rgb-8bit-128-pilheif.heif")); }, "128x128", 150, 10,
        kPaddedBytes},
#if PELLORIN_HAVE_JXL
    {"JxlPaddedWithAHugeFreeBox", [] { return WithFreeBox(CorpusBytes("ok-jxl-conformance-patches-jxlconf.jxl")); },
        "1600x1096", 150, 10, kPaddedBytes},
#endif
    // Headers followed by 500 MiB of nothing: the loaders kept it all before they looked.
    {"TiffWithoutDirectory",
        [] {
            return Bytes{'I', 'I', 42, 0, 8, 0, 0, 0};
        },
        "failed", 150, 10, off_t(500) << 20},
    // 16384 x 16384 uncompressed needs 1 GiB of pixels: decoded for seconds, then truncated.
    {"TgaPixelsPastTheEnd",
        [] {
            return Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0x40, 32, 8};
        },
        "failed", 150, 10, off_t(500) << 20},
    {"IcnsOfEmptyElements",
        [] {
            return Bytes{'i', 'c', 'n', 's', 0x1f, 0x40, 0, 0};
        },
        "failed", 150, 10, off_t(500) << 20},
};

struct Outcome {
    std::string output;
    double megabytes = 0;
    double seconds = 0;
    bool exited = false;
};

Outcome RunDecodeTool(const std::string& path)
{
    Outcome outcome;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return outcome;
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        // Freed memory goes back at once, so the peak is what the decode held.
        setenv("ASAN_OPTIONS", "quarantine_size_mb=0:detect_leaks=0", 1);
        execl(PELLORIN_DECODE_TOOL, PELLORIN_DECODE_TOOL, path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    char buffer[512];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof(buffer))) > 0;)
        outcome.output.append(buffer, size_t(got));
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child)
        return outcome;
    outcome.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    outcome.megabytes = double(usage.ru_maxrss) / 1024;
    outcome.seconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return outcome;
}

class BoundedDecodeTest : public testing::TestWithParam<Case> {};

TEST_P(BoundedDecodeTest, HasItsVerdictWithinBounds)
{
    const Case& c = GetParam();
    const TemporaryDirectory directory("bounded");
    const std::string path = directory.At(c.name);
    const Bytes bytes = c.make();
    ASSERT_FALSE(bytes.empty());
    {
        // Closed on every path, an assertion's early return included.
        std::unique_ptr<FILE, int (*)(FILE*)> file(fopen(path.c_str(), "wb"), fclose);
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), file.get()), bytes.size());
        if (c.sparseBytes > 0) {
            ASSERT_EQ(ftruncate(fileno(file.get()), c.sparseBytes), 0);
        }
    }

    const Outcome outcome = RunDecodeTool(path);

    ASSERT_TRUE(outcome.exited) << outcome.output;
    const std::string verdict = outcome.output.substr(0, outcome.output.find_first_of(" \n", path.size() + 2));
    EXPECT_EQ(verdict, path + ": " + c.verdict) << outcome.output;
    // The sanitizer's shadow memory and slower code get room of their own.
    const double maxMegabytes = kSanitized ? c.maxMegabytes * 1.5 + 256 : c.maxMegabytes;
    const double maxSeconds = kSanitized ? c.maxSeconds * 3.0 : c.maxSeconds;
    EXPECT_LE(outcome.megabytes, maxMegabytes);
    EXPECT_LE(outcome.seconds, maxSeconds);
}

INSTANTIATE_TEST_SUITE_P(Files, BoundedDecodeTest, testing::ValuesIn(kCases),
    [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}   // namespace
