// AVIF through libavif: every turn and mirror of its irot and imir boxes shown as libheif
// shows the same file, and a declared size beyond the limits refused from the container.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BitmapStream.h"
#include "TranslationSupport.h"
#include "TranslatorRoster.h"

namespace {

// The file translated by the translator with the given id, or by the one that claims it.
Translation TranslateWith(const std::vector<uint8>& bytes, translator_id id)
{
    BMemoryIO source(bytes.data(), bytes.size());
    BTranslatorRoster roster;
    translator_info info{};
    info.translator = id;
    BBitmapStream stream;
    Translation result;
    // With id 0 the roster gets no info and picks the translator itself. Otherwise only the
    // translator field is filled in, which is enough to name one.
    result.status = roster.Translate(&source, id != 0 ? &info : nullptr, nullptr, &stream, B_TRANSLATOR_BITMAP);
    BBitmap* bitmap = nullptr;
    if (result.status == B_OK)
        stream.DetachBitmap(&bitmap);
    // On failure this stores null, keeping the rule that a Translation has a bitmap exactly when
    // its status is B_OK.
    result.bitmap.reset(bitmap);
    return result;
}

// Returns 0 when nothing claims the bytes. TranslateWith reads 0 as "let the roster choose", so a
// caller must rule it out before passing the result on as a particular translator.
translator_id ClaimantOf(const std::vector<uint8>& bytes)
{
    BMemoryIO source(bytes.data(), bytes.size());
    BTranslatorRoster roster;
    translator_info info{};
    return roster.Identify(&source, nullptr, &info) == B_OK ? info.translator : 0;
}

// Sets the payload byte of every box of the given type; returns how many there were.
int PatchBoxes(std::vector<uint8>& bytes, const char* type, uint8 value)
{
    int patched = 0;
    // A box is a 4-byte size, a 4-byte type and then its payload, so the first type can start at
    // offset 4. Trying every offset, instead of stepping from box to box, also reaches boxes
    // nested inside others. The bound leaves room for the type and the one byte written after it.
    for (size_t at = 4; at + 5 <= bytes.size(); at++) {
        if (memcmp(&bytes[at], type, 4) == 0) {
            bytes[at + 4] = value;
            patched++;
        }
    }
    return patched;
}

// The mean absolute difference per channel byte. Both bitmaps must have the same size and four
// bytes per pixel; each row is found by its own bitmap's stride, so padding is left out. Two
// pixels with one byte off by 4 give 4 / 8 = 0.5.
double MeanDifference(const BBitmap& one, const BBitmap& other)
{
    const uint32 width = BitmapWidth(one), height = BitmapHeight(one);
    double total = 0;
    for (uint32 y = 0; y < height; y++) {
        const auto* a = static_cast<const uint8*>(one.Bits()) + size_t(y) * size_t(one.BytesPerRow());
        const auto* b = static_cast<const uint8*>(other.Bits()) + size_t(y) * size_t(other.BytesPerRow());
        for (uint32 x = 0; x < width * 4; x++)
            total += std::abs(a[x] - b[x]);
    }
    return total / (double(width) * height * 4);
}

struct TurnCase {
    const char* file;
    int turn;   // quarter turns anticlockwise, 0 to 3
    int mirror;   // imir mode: 0 top to bottom, 1 left to right; -1: the file has none
};

// GoogleTest finds this by the parameter's type and uses it to describe a failing case; it has to
// stay in the namespace of TurnCase.
void PrintTo(const TurnCase& turn, std::ostream* out)
{
    *out << turn.file << " turn " << turn.turn << " mirror " << turn.mirror;
}

class AvifTurn : public testing::TestWithParam<TurnCase> {};

// Rewrites the orientation boxes in memory, then decodes the same bytes with both translators, so
// one corpus file serves for several orientations.
TEST_P(AvifTurn, ShowsAsLibheifDoes)
{
    const TurnCase& turn = GetParam();
    std::vector<uint8> bytes = CorpusBytes(turn.file);
    // Without a box to patch, the case would quietly test the file's own orientation instead of
    // the one it names.
    ASSERT_GT(PatchBoxes(bytes, "irot", uint8(turn.turn)), 0);
    if (turn.mirror >= 0) {
        ASSERT_GT(PatchBoxes(bytes, "imir", uint8(turn.mirror)), 0);
    }
    // The id is learned by asking who claims a HEIF file, so the test does not depend on a fixed
    // number.
    const translator_id heif = ClaimantOf(CorpusBytes("ok-heif-chroma444-pilheif.heif"));
    ASSERT_NE(heif, 0u);
    ASSERT_NE(ClaimantOf(bytes), heif);   // libavif's, not libheif's

    const Translation ours = TranslateWith(bytes, 0);
    const Translation theirs = TranslateWith(bytes, heif);
    ASSERT_EQ(ours.status, B_OK);
    ASSERT_EQ(theirs.status, B_OK);
    // MeanDifference walks both bitmaps by the first one's size, so the sizes have to agree first.
    // A lost quarter turn of a picture that is not square already fails here.
    ASSERT_EQ(BitmapWidth(*ours.bitmap), BitmapWidth(*theirs.bitmap));
    ASSERT_EQ(BitmapHeight(*ours.bitmap), BitmapHeight(*theirs.bitmap));
    EXPECT_EQ(ours.bitmap->ColorSpace(), theirs.bitmap->ColorSpace());
    // Two separate decoders need not agree to the bit, so an average of half a level out of 255 is
    // let through.
    EXPECT_LE(MeanDifference(*ours.bitmap, *theirs.bitmap), 0.5);
}

constexpr const char* kAlphaTurned = "ok-avif-alpha-irot-abc-avif.avif";   // colour and alpha turned
constexpr const char* kTurnedMirrored = "ok-avif-rot1-mir0-pillow.avif";

// Four turns without a mirror, then each of the four turns with both mirrors, since a quarter turn
// and a mirror give different pictures depending on which is applied first.
INSTANTIATE_TEST_SUITE_P(Corpus, AvifTurn,
    testing::Values(TurnCase{kAlphaTurned, 0, -1}, TurnCase{kAlphaTurned, 1, -1}, TurnCase{kAlphaTurned, 2, -1},
        TurnCase{kAlphaTurned, 3, -1}, TurnCase{kTurnedMirrored, 0, 0}, TurnCase{kTurnedMirrored, 0, 1},
        TurnCase{kTurnedMirrored, 1, 0}, TurnCase{kTurnedMirrored, 1, 1}, TurnCase{kTurnedMirrored, 2, 0},
        TurnCase{kTurnedMirrored, 2, 1}, TurnCase{kTurnedMirrored, 3, 0}, TurnCase{kTurnedMirrored, 3, 1}),
    [](const testing::TestParamInfo<TurnCase>& param) {
        // Test names may hold only letters, digits and underscores, so a mirror of -1 is spelled
        // "none" to avoid its minus sign.
        return TestNameOf(std::string(param.param.file)) + "_turn" + std::to_string(param.param.turn) + "_mirror"
            + (param.param.mirror < 0 ? std::string("none") : std::to_string(param.param.mirror));
    });

TEST(AvifTranslator, DeclaredSizeBeyondTheLimitsIsRefused)
{
    // The first size asks for 20000 x 20000 = 400 million pixels.
    for (const uint32 side : {20000u, 70000u}) {   // too many pixels; too wide
        std::vector<uint8> bytes = CorpusBytes("ok-avif-yuv420-8bit-kodim03-avif.avif");
        int patched = 0;
        // After the type, ispe holds four bytes of version and flags, then the width at offset 8
        // and the height at 12, so a match needs 16 bytes in all.
        for (size_t at = 0; at + 16 <= bytes.size(); at++) {
            if (memcmp(&bytes[at], "ispe", 4) != 0)
                continue;
            // Box fields are big-endian: 70000 becomes the bytes 0, 1, 17, 112.
            const uint8 big[4] = {uint8(side >> 24), uint8(side >> 16), uint8(side >> 8), uint8(side)};
            memcpy(&bytes[at + 8], big, 4);
            memcpy(&bytes[at + 12], big, 4);
            patched++;
        }
        // Guards against passing without having changed any declared size.
        ASSERT_GT(patched, 0);
        const Translation decoded = TranslateBytes(bytes);
        EXPECT_NE(decoded.status, B_OK) << side;
        EXPECT_EQ(decoded.bitmap, nullptr) << side;
    }
}

}   // namespace
