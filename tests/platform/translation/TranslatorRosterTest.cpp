// BTranslatorRoster: the default roster's lifetime, what Translate writes into any stream,
// Identify, and the arguments it refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "BitmapStream.h"
#include "TranslationSupport.h"
#include "TranslatorRoster.h"

namespace {

// Both decode from the corpus, and between them they cover an opaque picture and one with an alpha
// channel.
const char* const kJpeg = "ok-jpeg-baseline-ijg-testorig-ljt.jpg";   // 227 x 149
const char* const kPng = "ok-png-basic-rgba8bit-basn6a08-pngsuite.png";   // 32 x 32, alpha

// Default() hands out one shared roster that its caller may delete. The test takes it, deletes it,
// and takes it again, so a pointer kept past the delete would show up as a dead roster here.
TEST(TranslatorRoster, DefaultIsMadeAfreshAfterItsOwnerDeletesIt)
{
    BTranslatorRoster* first = BTranslatorRoster::Default();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(BTranslatorRoster::Default(), first);
    // Deleting the object must also clear what Default() remembers; otherwise the next call would
    // return freed memory.
    delete first;

    // The next window's roster is a live one that translates.
    std::unique_ptr<BTranslatorRoster> second(BTranslatorRoster::Default());
    ASSERT_NE(second, nullptr);
    const std::vector<uint8> bytes = CorpusBytes(kJpeg);
    BMemoryIO source(bytes.data(), bytes.size());
    BBitmapStream stream;
    EXPECT_EQ(second->Translate(&source, nullptr, nullptr, &stream, B_TRANSLATOR_BITMAP), B_OK);
    // Translating does not replace the shared roster: it stays the same object until its owner,
    // here the unique_ptr, deletes it.
    EXPECT_EQ(BTranslatorRoster::Default(), second.get());
}

// Translates each picture twice, once into a BBitmapStream through TranslateBytes and once into
// plain memory, then checks the raw bytes against the bitmap field by field.
TEST(TranslatorRoster, WritesTheStandardStreamIntoAnyStream)
{
    for (const char* name : {kJpeg, kPng}) {
        SCOPED_TRACE(name);
        const std::vector<uint8> bytes = CorpusBytes(name);
        const Translation direct = TranslateBytes(bytes);
        ASSERT_EQ(direct.status, B_OK);

        BTranslatorRoster roster;
        BMemoryIO source(bytes.data(), bytes.size());
        BMallocIO destination;
        ASSERT_EQ(roster.Translate(&source, nullptr, nullptr, &destination, B_TRANSLATOR_BITMAP), B_OK);
        TranslatorBitmap header{};
        ASSERT_GE(destination.BufferLength(), sizeof(header));
        // The length check above keeps this copy inside the buffer. The fields are then compared
        // without byte swapping, so the header is expected in the host's byte order.
        memcpy(&header, destination.Buffer(), sizeof(header));
        const BBitmap& bitmap = *direct.bitmap;
        EXPECT_EQ(header.magic, uint32(B_TRANSLATOR_BITMAP));
        EXPECT_EQ(header.bounds, bitmap.Bounds());
        EXPECT_EQ(header.rowBytes, uint32(bitmap.BytesPerRow()));
        EXPECT_EQ(header.colors, bitmap.ColorSpace());
        EXPECT_EQ(header.dataSize, uint32(bitmap.BitsLength()));
        // The stream is the header followed by exactly dataSize bytes, with nothing after them.
        // This must hold before the memcmp below reads that many bytes.
        ASSERT_EQ(destination.BufferLength(), sizeof(header) + header.dataSize);
        EXPECT_EQ(
            memcmp(static_cast<const uint8*>(destination.Buffer()) + sizeof(header), bitmap.Bits(), header.dataSize),
            0);
        // Translate leaves the destination just past what it wrote, not rewound to the start.
        EXPECT_EQ(destination.Position(), off_t(destination.BufferLength()));

        // That stream builds the same bitmap again.
        BBitmapStream rebuilt;
        ASSERT_EQ(rebuilt.Write(destination.Buffer(), destination.BufferLength()), ssize_t(destination.BufferLength()));
        BBitmap* copy = nullptr;
        ASSERT_EQ(rebuilt.DetachBitmap(&copy), B_OK);
        // DetachBitmap passes ownership to the caller, so the copy has to be freed here.
        const std::unique_ptr<BBitmap> owned(copy);
        EXPECT_EQ(memcmp(copy->Bits(), bitmap.Bits(), header.dataSize), 0);
    }
}

// Identify is given no name or type hint, only the bytes. In its answer, type is the format found
// and group is the kind of data it translates to.
TEST(TranslatorRoster, IdentifiesByContent)
{
    BTranslatorRoster roster;
    struct Expected {
        const char* name;
        uint32 type;
        const char* mime;
    };
    // Type codes are four characters long, so the shorter names are padded with a space.
    const Expected files[] = {{kJpeg, FourCC("JPEG"), "image/jpeg"}, {kPng, FourCC("PNG "), "image/png"},
        {"ok-gif-chi-pillow.gif", FourCC("GIF "), "image/gif"}};
    for (const Expected& expected : files) {
        SCOPED_TRACE(expected.name);
        const std::vector<uint8> bytes = CorpusBytes(expected.name);
        BMemoryIO source(bytes.data(), bytes.size());
        translator_info info{};
        ASSERT_EQ(roster.Identify(&source, nullptr, &info), B_OK);
        EXPECT_EQ(info.type, expected.type);
        EXPECT_STREQ(info.MIME, expected.mime);
        EXPECT_EQ(info.group, uint32(B_TRANSLATOR_BITMAP));

        // The identified translator decodes it when named.
        BBitmapStream stream;
        // The source is not rewound after Identify, so this also shows that identifying a stream
        // does not spoil it for the translation that follows.
        EXPECT_EQ(roster.Translate(&source, &info, nullptr, &stream, B_TRANSLATOR_BITMAP), B_OK);
    }
    const char text[] = "just words";
    // sizeof counts the terminating zero as well, so the source holds 11 bytes.
    BMemoryIO source(text, sizeof(text));
    translator_info info{};
    EXPECT_EQ(roster.Identify(&source, nullptr, &info), B_NO_TRANSLATOR);
}

TEST(TranslatorRoster, RefusesWhatItCannotProduce)
{
    BTranslatorRoster roster;
    const std::vector<uint8> bytes = CorpusBytes(kJpeg);
    BMemoryIO source(bytes.data(), bytes.size());
    BMallocIO destination;
    // The source is a good JPEG, so the refusal can only come from the output type asked for.
    EXPECT_EQ(roster.Translate(&source, nullptr, nullptr, &destination, FourCC("TEXT")), B_NO_TRANSLATOR);
    EXPECT_EQ(roster.Translate(nullptr, nullptr, nullptr, &destination, B_TRANSLATOR_BITMAP), B_BAD_VALUE);
    EXPECT_EQ(roster.Translate(&source, nullptr, nullptr, nullptr, B_TRANSLATOR_BITMAP), B_BAD_VALUE);
    translator_info unknown{};
    // An id that the roster is expected not to know. Naming a translator must rule out the others,
    // so the JPEG is refused even though another one could decode it.
    unknown.translator = 999;
    EXPECT_EQ(roster.Translate(&source, &unknown, nullptr, &destination, B_TRANSLATOR_BITMAP), B_NO_TRANSLATOR);
    // The calls given a destination share this one, so a single check at the end covers them all.
    EXPECT_EQ(destination.BufferLength(), 0u) << "a refused translation wrote something";
}

TEST(TranslatorRoster, AStreamThatRefusesTheWriteFailsTheTranslation)
{
    const std::vector<uint8> bytes = CorpusBytes(kPng);
    BMemoryIO source(bytes.data(), bytes.size());
    // The picture has 32 x 32 = 1024 pixels, far more than 64 bytes can hold, and a BMemoryIO
    // cannot grow. Which error comes back is left open; it just must not be B_OK.
    uint8 small[64];
    BMemoryIO destination(small, sizeof(small));
    BTranslatorRoster roster;
    EXPECT_NE(roster.Translate(&source, nullptr, nullptr, &destination, B_TRANSLATOR_BITMAP), B_OK);
}

}   // namespace
