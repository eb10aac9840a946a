// Files whose header or metadata asks for far more work or memory than the picture they
// make: each is decoded by pellorin-decode in a child process, and its verdict, its peak
// resident memory and its processor time are checked. The bounds are generous (a correct
// decode stays far below them) and each is one that the unbounded decode passed by far:
// a few gigabytes, or tens of seconds.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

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

void Append(Bytes& bytes, std::initializer_list<int> values)
{
    for (int value : values)
        bytes.push_back(uint8(value));
}

void AppendLittle16(Bytes& bytes, uint32 value)
{
    Append(bytes, {int(value & 0xff), int(value >> 8 & 0xff)});
}

void AppendLittle32(Bytes& bytes, uint32 value)
{
    AppendLittle16(bytes, value & 0xffff);
    AppendLittle16(bytes, value >> 16);
}

// A BMP of width x height, RLE8-compressed, whose data ends the picture at once (1 KB).
Bytes BmpRle8(uint32 width, uint32 height)
{
    constexpr uint32 kHeaders = 14 + 40 + 256 * 4;
    Bytes bmp{'B', 'M'};
    AppendLittle32(bmp, kHeaders + 2);
    AppendLittle32(bmp, 0);
    AppendLittle32(bmp, kHeaders);
    AppendLittle32(bmp, 40);
    AppendLittle32(bmp, width);
    AppendLittle32(bmp, height);
    AppendLittle16(bmp, 1);
    AppendLittle16(bmp, 8);
    AppendLittle32(bmp, 1);   // RLE8
    AppendLittle32(bmp, 2);
    for (int i = 0; i < 4; i++)
        AppendLittle32(bmp, i == 2 ? 256 : 0);   // resolution twice, 256 colours, 0 important
    for (int i = 0; i < 256; i++)
        AppendLittle32(bmp, uint32(i) * 0x010101);
    Append(bmp, {0, 1});   // end of bitmap
    return bmp;
}

// Bits of entropy-coded data, most significant first, with 0xFF stuffed and 1s padding.
class EntropyBits {
public:
    void Put(uint32 value, int count)
    {
        for (int bit = count - 1; bit >= 0; bit--) {
            fByte = uint8(fByte << 1 | (value >> bit & 1));
            if (++fFilled == 8)
                Flush();
        }
    }
    Bytes Finish()
    {
        while (fFilled != 0)
            Put(1, 1);
        return std::move(fBytes);
    }

private:
    void Flush()
    {
        fBytes.push_back(fByte);
        if (fByte == 0xff)
            fBytes.push_back(0);
        fByte = 0;
        fFilled = 0;
    }
    Bytes fBytes;
    uint8 fByte = 0;
    int fFilled = 0;
};

void AppendMarker(Bytes& jpeg, int marker, const Bytes& payload)
{
    Append(jpeg, {0xff, marker, int((payload.size() + 2) >> 8), int((payload.size() + 2) & 0xff)});
    jpeg.insert(jpeg.end(), payload.begin(), payload.end());
}

// A progressive greyscale JPEG of side x side pixels whose coefficients are all zero, in
// scans scans: one DC scan, then valid AC scans (one coefficient each, by successive
// approximation), each a few end-of-band runs. About side^2 / 512 bytes.
Bytes ProgressiveJpeg(uint32 side, int scans)
{
    Bytes jpeg;
    Append(jpeg, {0xff, 0xd8});
    Bytes table{0};
    table.resize(65, 1);
    AppendMarker(jpeg, 0xdb, table);
    AppendMarker(jpeg, 0xc2, {8, uint8(side >> 8), uint8(side), uint8(side >> 8), uint8(side), 1, 1, 0x11, 0});
    // One code each, "0": DC difference category 0; AC end-of-band run of 2^14 + 14 bits.
    Bytes dc{0x00, 1};
    dc.resize(17, 0);
    dc.push_back(0);
    AppendMarker(jpeg, 0xc4, dc);
    Bytes ac{0x10, 1};
    ac.resize(17, 0);
    ac.push_back(0xe0);
    AppendMarker(jpeg, 0xc4, ac);
    const uint64 blocks = uint64((side + 7) / 8) * ((side + 7) / 8);
    AppendMarker(jpeg, 0xda, {1, 1, 0x00, 0, 0, 0});
    EntropyBits dcBits;
    for (uint64 i = 0; i < blocks; i++)
        dcBits.Put(0, 1);
    const Bytes dcData = dcBits.Finish();
    jpeg.insert(jpeg.end(), dcData.begin(), dcData.end());
    int written = 1;
    for (int k = 1; k <= 63 && written < scans; k++) {
        for (int al = 13; al >= 0 && written < scans; al--, written++) {
            const int ah = al == 13 ? 0 : al + 1;
            AppendMarker(jpeg, 0xda, {1, 1, 0x00, uint8(k), uint8(k), uint8(ah << 4 | al)});
            EntropyBits acBits;
            for (uint64 covered = 0; covered < blocks; covered += 32767)
                acBits.Put(0x3fff, 15);   // "0", then 14 extra bits of 1: a run of 32767 blocks
            const Bytes acData = acBits.Finish();
            jpeg.insert(jpeg.end(), acData.begin(), acData.end());
        }
    }
    Append(jpeg, {0xff, 0xd9});
    return jpeg;
}

std::string SvgOf(uint32 width, uint32 height, const std::string& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\""
        + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\">" + body + "</svg>";
}

std::string Base64(const Bytes& bytes)
{
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t at = 0; at < bytes.size(); at += 3) {
        const uint32 group = uint32(bytes[at]) << 16 | (at + 1 < bytes.size() ? uint32(bytes[at + 1]) << 8 : 0)
            | (at + 2 < bytes.size() ? bytes[at + 2] : 0);
        for (size_t i = 0; i < 4; i++)
            text.push_back(at + i <= bytes.size() ? kDigits[group >> (18 - 6 * i) & 63] : '=');
    }
    return text;
}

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

const Case kCases[] = {
    // 271 bytes whose sCAL chunk declares 1.6 GB: allocated before it was read.
    {"PngChunkLengthAsksForGigabytes",
        [] { return ReadBytes(PELLORIN_TEST_DATA "/fuzz-regressions/png-scal-chunk-length-allocates-1600mb.png"); },
        "failed", 150, 10},
    // 492 scans over 2^28 pixels: a minute of work, then a 1 GiB bitmap. The coefficients
    // (512 MiB) are the one plane a progressive decode needs.
    {"ProgressiveJpegScansTimesPixels", [] { return ProgressiveJpeg(16384, 492); }, "failed", 700, 15},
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
    // A picture the size of its screen: the bitmap and the loader's plane, no more.
    {"GifScreenFarLargerThanItsFrame", [] { return GifScreen(8192, 8192); }, "8192x8192", 700, 15},
    {"BmpRle8EndingAtOnce", [] { return BmpRle8(8192, 8192); }, "8192x8192", 700, 15},
    // Turbulence over 2^28 pixels: 4 GB and minutes in librsvg.
    {"SvgTurbulenceOverAHugeCanvas",
        [] {
            return Text(SvgOf(16384, 16384,
                "<filter id=\"t\"><feTurbulence baseFrequency=\"0.05\" numOctaves=\"4\"/></filter>"
                "<rect width=\"16384\" height=\"16384\" filter=\"url(#t)\"/>"));
        },
        "failed", 150, 10},
    // One blur over 4000 x 4000: within the budget, decoded.
    {"SvgBlurWithinBudget",
        [] {
            return Text(SvgOf(4000, 4000,
                "<filter id=\"b\"><feGaussianBlur stdDeviation=\"50\"/></filter>"
                "<rect width=\"4000\" height=\"4000\" fill=\"red\" filter=\"url(#b)\"/>"));
        },
        "4000x4000", 900, 30},
    // 100 x 100, embedding three pictures of 8192 x 8192 (256 MiB each when decoded).
    {"SvgEmbeddingHugePictures",
        [] {
            const std::string uri = "data:image/gif;base64," + Base64(GifScreen(8192, 8192));
            std::string body;
            for (int i = 0; i < 3; i++)
                body += "<image width=\"100\" height=\"100\" xlink:href=\"" + uri + "\"/>";
            return Text(SvgOf(100, 100, body));
        },
        "failed", 150, 10},
    // The same with a small picture: decoded.
    {"SvgEmbeddingASmallPicture",
        [] {
            const std::string uri = "data:image/gif;base64," + Base64(GifScreen(64, 64));
            return Text(SvgOf(100, 100, "<image width=\"100\" height=\"100\" xlink:href=\"" + uri + "\"/>"));
        },
        "100x100", 150, 10},
    // Headers followed by 500 MiB of nothing: the loaders kept it all before they looked.
    {"TiffWithoutDirectory",
        [] {
            return Bytes{'I', 'I', 42, 0, 8, 0, 0, 0};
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
    char directory[] = "/tmp/pellorin-bounded-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::string path = std::string(directory) + "/" + c.name;
    const Bytes bytes = c.make();
    ASSERT_FALSE(bytes.empty());
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    if (c.sparseBytes > 0) {
        ASSERT_EQ(ftruncate(fileno(file), c.sparseBytes), 0);
    }
    fclose(file);

    const Outcome outcome = RunDecodeTool(path);
    unlink(path.c_str());
    rmdir(directory);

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
