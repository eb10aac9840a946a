// The roster through the decoder process, as the viewer decodes: pictures come back from it,
// a process that dies or is killed at the deadline costs one picture and is replaced, the
// files that crash or freeze the libraries are each decided in time, and the process runs
// confined.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "Bitmap.h"
#include "SolidPicture.h"
#include "TranslationSupport.h"
#include "interface/BitmapMemoryFile.h"
#include "translation/DecodeApart.h"

namespace {

using namespace std::chrono_literals;
using pellorin::interface::BitmapMemoryFile;
using pellorin::translation::DecoderProcessId;
using pellorin::translation::UseDecoderProcess;

// AddressSanitizer's shadow and quarantine weigh on resident memory: its builds check time.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// A line of /proc/PID/status ("Seccomp:\t2" gives "2"), or "" when there is none.
std::string StatusField(pid_t id, const std::string& field)
{
    std::ifstream status("/proc/" + std::to_string(id) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ":", 0) == 0)
            return line.substr(line.find_first_not_of(" \t", field.size() + 1));
    }
    return "";
}

// True once the process is gone and reaped: no zombie is left of it.
bool Reaped(pid_t id)
{
    return kill(id, 0) != 0 && errno == ESRCH;
}

// The colour of the first pixel, as 0xRRGGBB (the rows hold B, G, R, A).
uint32 FirstPixel(const BBitmap& bitmap)
{
    const auto* pixel = static_cast<const uint8*>(bitmap.Bits());
    return uint32(pixel[2]) << 16 | uint32(pixel[1]) << 8 | pixel[0];
}

class DecoderProcessTest : public ::testing::Test {
protected:
    void SetUp() override { UseDecoderProcess(PELLORIN_DECODER, 2s); }

    // The running decoder process, started by a first decode.
    pid_t Decoder()
    {
        EXPECT_EQ(TranslateBytes(fSmall).status, B_OK);
        return DecoderProcessId();
    }

    const std::vector<uint8> fSmall = SolidPng(3, 2, 0x336699);
};

TEST_F(DecoderProcessTest, DecodesPicturesAndRunsConfined)
{
    const Translation translation = TranslateBytes(SolidPng(5, 4, 0xc08040));
    ASSERT_EQ(translation.status, B_OK);
    EXPECT_EQ(BitmapWidth(*translation.bitmap), 5u);
    EXPECT_EQ(BitmapHeight(*translation.bitmap), 4u);
    EXPECT_EQ(FirstPixel(*translation.bitmap), 0xc08040u);
    EXPECT_EQ(TranslateBytes(Text("not a picture")).status, B_NO_TRANSLATOR);

    const pid_t decoder = DecoderProcessId();
    ASSERT_GT(decoder, 0);
    EXPECT_NE(decoder, getpid());
    EXPECT_EQ(StatusField(decoder, "NoNewPrivs"), "1");
    EXPECT_EQ(StatusField(decoder, "Seccomp"), "2");
    // Its standard output is not the viewer's: the failure lines stay the viewer's own.
    char output[64] = {};
    EXPECT_GT(readlink(("/proc/" + std::to_string(decoder) + "/fd/1").c_str(), output, sizeof(output) - 1), 0);
}

// A stream that tells a size of its own choosing, or none, and delivers all its bytes.
class MisreportedSize : public BMemoryIO {
public:
    MisreportedSize(const std::vector<uint8>& bytes, status_t status, off_t size)
        : BMemoryIO(bytes.data(), bytes.size()), fStatus(status), fSize(size)
    {
    }
    status_t GetSize(off_t* size) const override
    {
        *size = fSize;
        return fStatus;
    }

private:
    status_t fStatus;
    off_t fSize;
};

TEST_F(DecoderProcessTest, SendsEveryByteAStreamHoldsWhateverSizeItTells)
{
    const std::vector<uint8> png = SolidPng(300, 200, 0xc08040);
    const struct {
        status_t status;
        off_t size;
    } kTold[] = {{B_ERROR, 0}, {B_OK, 0}, {B_OK, 8}, {B_OK, off_t(png.size()) / 2}};
    for (const auto& told : kTold) {
        SCOPED_TRACE(told.size);
        MisreportedSize source(png, told.status, told.size);
        const Translation translation = TranslateStream(source);
        ASSERT_EQ(translation.status, B_OK);
        EXPECT_EQ(BitmapHeight(*translation.bitmap), 200u);
        EXPECT_EQ(FirstPixel(*translation.bitmap), 0xc08040u);
    }
}

TEST_F(DecoderProcessTest, ProcessKilledDuringADecodeCostsThatPictureOnly)
{
    const pid_t decoder = Decoder();
    ASSERT_GT(decoder, 0);
    // Stopped, the process holds the next request unanswered until it is killed.
    ASSERT_EQ(kill(decoder, SIGSTOP), 0);
    auto decode = std::async(std::launch::async, [] { return TranslateBytes(SolidPng(64, 64, 0xffffff)).status; });
    EXPECT_EQ(decode.wait_for(200ms), std::future_status::timeout);
    ASSERT_EQ(kill(decoder, SIGKILL), 0);
    EXPECT_NE(decode.get(), B_OK);
    EXPECT_TRUE(Reaped(decoder));

    const Translation next = TranslateBytes(fSmall);
    ASSERT_EQ(next.status, B_OK);
    EXPECT_EQ(FirstPixel(*next.bitmap), 0x336699u);
    EXPECT_NE(DecoderProcessId(), decoder);
}

TEST_F(DecoderProcessTest, ProcessThatOutlivesTheDeadlineIsKilled)
{
    const pid_t decoder = Decoder();
    ASSERT_GT(decoder, 0);
    ASSERT_EQ(kill(decoder, SIGSTOP), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_NE(TranslateBytes(fSmall).status, B_OK);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_TRUE(Reaped(decoder));
    EXPECT_EQ(TranslateBytes(fSmall).status, B_OK);
}

// The deadline grows with the picture's size once the process tells it, as the budget
// inside a decoder does: a large picture is not killed for the time its pixels take.
TEST(DecoderProcessDeadline, GrowsWithThePicturesSize)
{
    const std::vector<uint8> large = SolidPng(8000, 8000, 0x406080);   // 64 MP: 32 s allowed
    UseDecoderProcess(PELLORIN_DECODER, 50ms);
    ASSERT_EQ(TranslateBytes(SolidPng(2, 2, 0)).status, B_OK);
    const pid_t decoder = DecoderProcessId();
    const auto start = std::chrono::steady_clock::now();
    const Translation translation = TranslateBytes(large);
    ASSERT_EQ(translation.status, B_OK);
    EXPECT_GT(std::chrono::steady_clock::now() - start, 50ms);   // longer than the first deadline
    EXPECT_EQ(FirstPixel(*translation.bitmap), 0x406080u);
    EXPECT_EQ(DecoderProcessId(), decoder);
}

TEST_F(DecoderProcessTest, ProcessThatCrashesCostsThatPictureOnly)
{
    const pid_t decoder = Decoder();
    ASSERT_GT(decoder, 0);
    ASSERT_EQ(kill(decoder, SIGSEGV), 0);
    EXPECT_NE(TranslateBytes(fSmall).status, B_OK);
    EXPECT_TRUE(Reaped(decoder));
    EXPECT_EQ(TranslateBytes(fSmall).status, B_OK);
}

// Large bitmaps' memory goes back to the decoder to be filled again, as a slide show
// replaces one picture by the next: a picture still shown is never written over.
TEST_F(DecoderProcessTest, ReusesTheMemoryOfPicturesNoLongerShownOnly)
{
    const uint32 colours[] = {0xff0000, 0x00ff00, 0x0000ff, 0xffff00, 0x00ffff};
    std::unique_ptr<BBitmap> shown;
    uint32 shownColour = 0;
    for (const uint32 colour : colours) {
        Translation next = TranslateBytes(SolidPng(1000, 600, colour));   // 2.4 MB of rows
        ASSERT_EQ(next.status, B_OK);
        EXPECT_EQ(FirstPixel(*next.bitmap), colour);
        const auto* last = static_cast<const uint8*>(next.bitmap->Bits()) + next.bitmap->BitsLength() - 4;
        EXPECT_EQ(uint32(last[2]) << 16 | uint32(last[1]) << 8 | last[0], colour);
        if (shown) {
            EXPECT_EQ(FirstPixel(*shown), shownColour);
        }
        shown = std::move(next.bitmap);   // the previous picture is deleted, as the view does
        shownColour = colour;
    }
    // A smaller picture in a reused, larger file still has only its own rows.
    const Translation small = TranslateBytes(SolidPng(700, 600, 0x123456));
    ASSERT_EQ(small.status, B_OK);
    EXPECT_EQ(BitmapWidth(*small.bitmap), 700u);
    EXPECT_EQ(FirstPixel(*small.bitmap), 0x123456u);
    EXPECT_EQ(FirstPixel(*shown), shownColour);
}

TEST(DecoderProcessStart, DecodesHereWhenTheExecutableCannotBeStarted)
{
    UseDecoderProcess("/nonexistent/pellorin-decoder");
    testing::internal::CaptureStderr();
    const Translation first = TranslateBytes(SolidPng(2, 2, 0x102030));
    const Translation second = TranslateBytes(SolidPng(2, 2, 0x102030));
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_EQ(first.status, B_OK);
    EXPECT_EQ(FirstPixel(*first.bitmap), 0x102030u);
    EXPECT_EQ(second.status, B_OK);
    EXPECT_EQ(said,
        "pellorin: cannot start the decoder process /nonexistent/pellorin-decoder (No such file or directory): "
        "pictures are decoded in the viewer\n");
    EXPECT_EQ(DecoderProcessId(), 0);
}

// A bitmap mapped from a decoder's memory file is taken only when the file cannot change
// size under it and holds every row.
TEST(BitmapMemoryFile, MapsOnlyAFileThatHoldsTheRowsAndCannotShrink)
{
    const BRect bounds(0, 0, 9, 9);   // 10 x 10 x 4 bytes
    struct Case {
        const char* name;
        off_t size;
        int32 bytesPerRow;
        unsigned seals;
        bool mapped;
    };
    const Case cases[] = {
        {"whole", 400, 40, 0, true},
        {"larger than the rows", 8192, 40, 0, true},
        {"one byte short", 399, 40, 0, false},
        {"rows of another stride", 800, 80, 0, false},
        {"sealed against sealing, not shrinking", 400, 40, F_SEAL_SEAL, false},
        {"sealed against writing", 400, 40, F_SEAL_WRITE, false},
    };
    for (const Case& c : cases) {
        const int file = memfd_create("test", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        ASSERT_EQ(ftruncate(file, c.size), 0);
        if (c.seals != 0) {
            ASSERT_EQ(fcntl(file, F_ADD_SEALS, c.seals), 0);
        }
        BBitmap* bitmap = BitmapMemoryFile::Map(file, bounds, B_RGBA32, c.bytesPerRow);
        EXPECT_EQ(bitmap != nullptr, c.mapped) << c.name;
        if (bitmap != nullptr) {
            EXPECT_EQ(ftruncate(file, 0), -1) << c.name;   // sealed now
            EXPECT_EQ(static_cast<uint8*>(bitmap->Bits())[399], 0) << c.name;
        }
        delete bitmap;
        close(file);
    }
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    EXPECT_EQ(BitmapMemoryFile::Map(pipeEnds[0], bounds, B_RGBA32, 40), nullptr);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

// The files that crash libheif, freeze lcms2 or librsvg, or ask libpng for gigabytes: each
// is decoded or refused in time, within its bitmap and a working set, and the viewer (this
// process) goes on.
class FindingsThroughDecoder : public ::testing::TestWithParam<const char*> {};

TEST_P(FindingsThroughDecoder, IsDecidedInTimeAndMemory)
{
    UseDecoderProcess(PELLORIN_DECODER);
    ASSERT_EQ(TranslateBytes(SolidPng(2, 2, 0)).status, B_OK);
    const pid_t decoder = DecoderProcessId();
    ASSERT_GT(decoder, 0);
    // Peak resident memory counts from here ("5" resets it).
    std::ofstream(("/proc/" + std::to_string(decoder) + "/clear_refs").c_str()) << "5\n";
    const auto start = std::chrono::steady_clock::now();
    const Translation translation = TranslateFile(std::string(PELLORIN_TEST_DATA "/findings/") + GetParam());
    EXPECT_LE(std::chrono::steady_clock::now() - start, 12s);
    uint64 bitmapBytes = 0;
    if (translation.status == B_OK)
        bitmapBytes = uint64(translation.bitmap->BitsLength());
    if (DecoderProcessId() == decoder && !kSanitized) {
        const std::string peak = StatusField(decoder, "VmHWM");   // "123456 kB"
        ASSERT_FALSE(peak.empty());
        EXPECT_LE(std::stoull(peak) * 1024, bitmapBytes + (uint64(200) << 20)) << peak;
    }
    EXPECT_EQ(TranslateBytes(SolidPng(2, 2, 0x010203)).status, B_OK);
}

INSTANTIATE_TEST_SUITE_P(Findings, FindingsThroughDecoder,
    ::testing::Values("heif-grid-taller-than-alpha-crashes.heif", "png-fuzz-chunk-alloc-1600mb.png",
        "png-icc-10000-processing-stages.png", "svg-use-of-dashed-strokes-64.svg"),
    [](const ::testing::TestParamInfo<const char*>& file) { return TestNameOf(file.param); });

}   // namespace
