// Hand-made broken and hostile inputs: each fails with a status and no bitmap (or, where
// a picture is still whole, decodes), without reading past the data or allocating for a
// size beyond the limits.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "HostilePictures.h"
#include "TemporaryDirectory.h"
#include "TranslationSupport.h"

namespace {

using Bytes = std::vector<uint8>;

const char* const kJpeg = "ok-jpeg-baseline-ijg-testorig-ljt.jpg";   // 227 x 149, baseline
const char* const kPng = "ok-png-basic-rgb8bit-basn2c08-pngsuite.png";   // 32 x 32, RGB
const char* const kGif = "ok-gif-chi-pillow.gif";

// The reflected CRC-32 that PNG uses, computed bit by bit without a table: start from all ones,
// shift right, invert at the end.
uint32 Crc32(const uint8* bytes, size_t size)
{
    uint32 crc = 0xFFFFFFFF;
    for (size_t i = 0; i < size; i++) {
        crc ^= bytes[i];
        // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is applied only when a one is shifted out, without a branch.
        for (int bit = 0; bit < 8; bit++)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// PNG stores its integers with the high byte first: 32 is appended as 00 00 00 20.
void AppendBig32(Bytes& bytes, uint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(uint8(value >> shift));
}

// Length and checksum are not kept, because WritePng derives both from the contents. An edit
// therefore yields a consistent file unless badCrc asks for a wrong checksum, and a test breaks
// just the one thing it means to break.
struct PngChunk {
    std::string type;
    Bytes data;
    bool badCrc = false;
};

// The chunks of a PNG file, after its signature.
std::vector<PngChunk> ReadChunks(const Bytes& png)
{
    std::vector<PngChunk> chunks;
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32 length =
            uint32(png[at]) << 24 | uint32(png[at + 1]) << 16 | uint32(png[at + 2]) << 8 | png[at + 3];
        PngChunk chunk{std::string(png.begin() + long(at) + 4, png.begin() + long(at) + 8),
            Bytes(png.begin() + long(at) + 8, png.begin() + long(at + 8 + length))};
        chunks.push_back(chunk);
        at += 12 + length;
    }
    return chunks;
}

Bytes WritePng(const std::vector<PngChunk>& chunks)
{
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (const PngChunk& chunk : chunks) {
        AppendBig32(png, uint32(chunk.data.size()));
        Bytes typed(chunk.type.begin(), chunk.type.end());
        typed.insert(typed.end(), chunk.data.begin(), chunk.data.end());
        png.insert(png.end(), typed.begin(), typed.end());
        // The checksum covers type and data but not the length, which is why typed is built apart.
        // Flipping its lowest bit guarantees a mismatch whatever the contents are.
        AppendBig32(png, Crc32(typed.data(), typed.size()) ^ (chunk.badCrc ? 1u : 0u));
    }
    return png;
}

// The sample PNG with its chunks changed by edit.
Bytes EditedPng(const std::function<void(std::vector<PngChunk>&)>& edit)
{
    std::vector<PngChunk> chunks = ReadChunks(CorpusBytes(kPng));
    edit(chunks);
    return WritePng(chunks);
}

// The chunk must exist, since the result of the search is dereferenced unchecked. The reference
// points into the vector, so it is no longer valid once chunks are inserted or removed.
PngChunk& ChunkOf(std::vector<PngChunk>& chunks, const std::string& type)
{
    return *std::find_if(chunks.begin(), chunks.end(), [&](const PngChunk& chunk) { return chunk.type == type; });
}

Bytes PngDeclaring(uint32 width, uint32 height)
{
    Bytes header;
    AppendBig32(header, width);
    AppendBig32(header, height);
    // These five bytes complete the 13 of the header after the two 4-byte sizes. The file has
    // correct checksums but no IDAT chunk, so it stays tiny whatever size it declares.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    return WritePng({{"IHDR", header}, {"IEND", {}}});
}

// The sample JPEG declaring another size, cut right after its first start-of-scan header:
// a picture with no data.
Bytes JpegDeclaringWithoutData(uint16 width, uint16 height)
{
    Bytes jpeg = CorpusBytes(kJpeg);
    // Starts after the two-byte start marker and walks the segments, each made of 0xFF, a marker
    // byte and a two-byte length.
    for (size_t at = 2; at + 4 < jpeg.size();) {
        const uint8 marker = jpeg[at + 1];
        const size_t length = size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
        if (marker == 0xC0) {
            // The frame header holds the height before the width, each with its high byte first:
            // 16000 is 0x3E80, written as 3E 80.
            jpeg[at + 5] = uint8(height >> 8);
            jpeg[at + 6] = uint8(height);
            jpeg[at + 7] = uint8(width >> 8);
            jpeg[at + 8] = uint8(width);
        }
        if (marker == 0xDA) {
            // A segment's length counts its own two bytes but not the two of the marker, hence the
            // 2 added both here and when stepping on.
            jpeg.resize(at + 2 + length);
            return jpeg;
        }
        at += 2 + length;
    }
    // Reached only if the sample has no scan. Empty input gives B_NO_TRANSLATOR, so the cases that
    // expect B_ILLEGAL_DATA would then fail instead of passing by accident.
    return {};
}

// The fraction must lie between 0 and 1; the resulting length is rounded down.
Bytes Prefix(const Bytes& bytes, double fraction)
{
    return Bytes(bytes.begin(), bytes.begin() + long(double(bytes.size()) * fraction));
}

// Only the declared size varies; the drawing stays a 10 x 10 square, so a large side costs nothing
// unless the decoder allocates for it.
Bytes Svg(int side)
{
    return Text("<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(side) + "' height='"
        + std::to_string(side) + "'><rect width='10' height='10'/></svg>");
}

// The input is a function rather than a value, so corpus files are read when a case runs and not
// while the list of cases is built. The name becomes part of the test's name and must be unique
// and made of letters, digits and underscores.
struct HostileCase {
    const char* name;
    std::function<Bytes()> bytes;
    status_t expected;
};

class HostileInputTest : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileInputTest, GivesTheExpectedStatus)
{
    const Bytes bytes = GetParam().bytes();
    const Translation translation = TranslateBytes(bytes);
    EXPECT_EQ(translation.status, GetParam().expected);
    // Checked in both directions: a failure must leave no bitmap behind, and a success must
    // deliver one.
    EXPECT_EQ(translation.bitmap != nullptr, translation.status == B_OK);
}

INSTANTIATE_TEST_SUITE_P(Inputs, HostileInputTest,
    testing::Values(HostileCase{"ZeroBytes", [] { return Bytes(); }, B_NO_TRANSLATOR},
        HostileCase{"Text", [] { return Text("Shopping list:\n- bread\n- milk\n"); }, B_NO_TRANSLATOR},
        HostileCase{"JpegSignatureOnly",
            [] {
                return Bytes{0xFF, 0xD8, 0xFF};
            },
            B_ILLEGAL_DATA},
        HostileCase{"PngSignatureOnly", [] { return Prefix(CorpusBytes(kPng), 8.0 / CorpusBytes(kPng).size()); },
            B_ILLEGAL_DATA},
        HostileCase{"JpegTruncatedInItsData", [] { return Prefix(CorpusBytes(kJpeg), 0.6); }, B_OK},
        HostileCase{"JpegTruncatedInItsHeader", [] { return Prefix(CorpusBytes(kJpeg), 0.05); }, B_ILLEGAL_DATA},
        HostileCase{"JpegDeclaring65500x65500WithoutData", [] { return JpegDeclaringWithoutData(65500, 65500); },
            B_ILLEGAL_DATA},
        // Within the limits: the picture may be allocated, but its missing data still fails.
        HostileCase{"JpegDeclaring16000x16000WithoutData", [] { return JpegDeclaringWithoutData(16000, 16000); },
            B_ILLEGAL_DATA},
        HostileCase{"PngDeclaring100000x100000", [] { return PngDeclaring(100000, 100000); }, B_ILLEGAL_DATA},
        HostileCase{"PngDeclaring30000x30000", [] { return PngDeclaring(30000, 30000); }, B_ILLEGAL_DATA},
        HostileCase{"PngTruncatedInItsData", [] { return Prefix(CorpusBytes(kPng), 0.7); }, B_ILLEGAL_DATA},
        HostileCase{"PngBadCrcInData",
            [] { return EditedPng([](auto& chunks) { ChunkOf(chunks, "IDAT").badCrc = true; }); }, B_ILLEGAL_DATA},
        HostileCase{"PngBadCrcInHeader",
            [] { return EditedPng([](auto& chunks) { ChunkOf(chunks, "IHDR").badCrc = true; }); }, B_ILLEGAL_DATA},
        // A damaged comment or gamma chunk leaves a whole picture: it is shown.
        HostileCase{"PngBadCrcInComment",
            [] {
                return EditedPng([](auto& chunks) {
                    chunks.insert(chunks.begin() + 1, PngChunk{"tEXt", Text(std::string("Comment\0hello", 13)), true});
                });
            },
            B_OK},
        HostileCase{"PngBadCrcInGamma",
            [] { return EditedPng([](auto& chunks) { ChunkOf(chunks, "gAMA").badCrc = true; }); }, B_OK},
        // The same small pictures pass when their declared size is modest: what fails
        // the large ones is the size alone.
        HostileCase{"GifDeclaring40000x40000", [] { return GifScreen(40000, 40000); }, B_ILLEGAL_DATA},
        HostileCase{"GifDeclaring400x400", [] { return GifScreen(400, 400); }, B_OK},
        HostileCase{"SvgDeclaring100000x100000", [] { return Svg(100000); }, B_ILLEGAL_DATA},
        HostileCase{"SvgDeclaring100x100", [] { return Svg(100); }, B_OK}),
    [](const testing::TestParamInfo<HostileCase>& param) { return std::string(param.param.name); });

// A stream that serves only the first bytes of its data, as a file cut while it is read.
class ShortReads : public BMemoryIO {
public:
    ShortReads(const Bytes& bytes, size_t served, status_t error)
        : BMemoryIO(bytes.data(), bytes.size()), fServed(served), fError(error)
    {
    }

    ssize_t ReadAt(off_t position, void* buffer, size_t size) override
    {
        // With 100 bytes served, a read of 20 at 90 fails as a whole when an error is set;
        // otherwise it gives 10 bytes and the next read gives 0.
        if (uint64(position) + size > fServed && fError != B_OK)
            return fError;
        // Also keeps the subtraction below from wrapping around for a position past the served
        // bytes.
        if (uint64(position) >= fServed)
            return 0;
        return BMemoryIO::ReadAt(position, buffer, std::min<size_t>(size, fServed - size_t(position)));
    }

private:
    size_t fServed;
    status_t fError;
};

// A JPEG shows the rows that came (as the truncated-picture tests check them); the PNG's
// half holds 15 bytes of its picture data, not a row, and a GIF cut short is refused.
TEST(HostileStream, EndingEarlyShowsWhatCameOrFails)
{
    for (const char* name : {kJpeg, kPng, kGif}) {
        SCOPED_TRACE(name);
        const Bytes bytes = CorpusBytes(name);
        ShortReads source(bytes, bytes.size() / 2, B_OK);
        const Translation translation = TranslateStream(source);
        if (name != kJpeg) {
            EXPECT_EQ(translation.status, B_ILLEGAL_DATA);
            EXPECT_EQ(translation.bitmap, nullptr);
            continue;
        }
        ASSERT_EQ(translation.status, B_OK);
        EXPECT_EQ(BitmapWidth(*translation.bitmap), 227u);
        EXPECT_EQ(BitmapHeight(*translation.bitmap), 149u);
    }
}

// The stream's own error must come through unchanged, not turned into B_ILLEGAL_DATA as if the
// picture were broken.
TEST(HostileStream, ReadErrorIsReported)
{
    for (const char* name : {kJpeg, kPng, kGif}) {
        SCOPED_TRACE(name);
        const Bytes bytes = CorpusBytes(name);
        ShortReads source(bytes, bytes.size() / 2, B_IO_ERROR);
        EXPECT_EQ(TranslateStream(source).status, B_IO_ERROR);
    }
}

// A stream that says it is larger than a picture file can be, and counts what is read.
class HugeStream : public BMemoryIO {
public:
    explicit HugeStream(const Bytes& bytes) : BMemoryIO(bytes.data(), bytes.size()) {}

    ssize_t ReadAt(off_t position, void* buffer, size_t size) override
    {
        // Counts what is asked for, not what is delivered, so even a read that fails or returns
        // nothing is noticed.
        fRead += size;
        return BMemoryIO::ReadAt(position, buffer, size);
    }
    // Claims 2^40 bytes. The 1 is widened before the shift because an int cannot hold the result.
    status_t GetSize(off_t* size) const override
    {
        *size = off_t(1) << 40;
        return B_OK;
    }
    size_t fRead = 0;
};

TEST(HostileStream, OversizedStreamIsRefusedUnread)
{
    const Bytes bytes = CorpusBytes(kPng);
    HugeStream source(bytes);
    EXPECT_EQ(TranslateStream(source).status, B_ILLEGAL_DATA);
    // With nothing read, the refusal can rest only on the size the stream reports.
    EXPECT_EQ(source.fRead, 0u);
}

// The content decides, never the name.
TEST(HostileStream, NamesAreIgnored)
{
    const TemporaryDirectory directory("names");
    const std::string png = directory.Write("holiday.jpg", CorpusBytes(kPng));
    const std::string text = directory.Write("notes.png", "not a picture\n");

    const Translation picture = TranslateFile(png);
    ASSERT_EQ(picture.status, B_OK);
    EXPECT_EQ(BitmapWidth(*picture.bitmap), 32u);
    EXPECT_EQ(TranslateFile(text).status, B_NO_TRANSLATOR);
}

}   // namespace

// Bytes that start no block are skipped by the GIF loader; they are left out before it sees
// them, so the picture is the same.
TEST(HostileStream, GifJunkBetweenBlocksLeavesThePictureAsItIs)
{
    const Bytes clean = CorpusBytes(kGif);
    ASSERT_EQ(clean.back(), ';');
    Bytes junk = clean;
    junk.insert(junk.end() - 1, 100000, 0x00);
    junk.insert(junk.end() - 1, {'x', 'y', 0x3A});
    const Translation expected = TranslateBytes(clean);
    const Translation translation = TranslateBytes(junk);
    ASSERT_EQ(expected.status, B_OK);
    ASSERT_EQ(translation.status, B_OK);
    ASSERT_EQ(translation.bitmap->BitsLength(), expected.bitmap->BitsLength());
    EXPECT_EQ(memcmp(translation.bitmap->Bits(), expected.bitmap->Bits(), size_t(expected.bitmap->BitsLength())), 0);
}
