// The file-type box that the viewer and the decoder process both claim HEIF and AVIF by:
// a table of boxes, with the verdicts libheif 1.15 and libavif 0.11 give for them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "translation/translators/FileTypeBox.h"

namespace {

using pellorin::translation::IdentifyAvif;
using pellorin::translation::IdentifyHeif;

void Put32(std::vector<uint8>& bytes, uint64 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(uint8(value >> shift));
}

void PutBrand(std::vector<uint8>& bytes, const char* brand)
{
    bytes.insert(bytes.end(), brand, brand + 4);
}

// An ftyp box: its major brand, a minor version of 0 and the compatible brands; the size
// field is the box's own size plus sizeError.
std::vector<uint8> Box(const char* major, const std::vector<const char*>& compatible = {}, int sizeError = 0)
{
    std::vector<uint8> bytes;
    Put32(bytes, uint64(int64(16 + 4 * compatible.size()) + sizeError));
    PutBrand(bytes, "ftyp");
    PutBrand(bytes, major);
    Put32(bytes, 0);
    for (const char* brand : compatible)
        PutBrand(bytes, brand);
    return bytes;
}

// The same box with a 64-bit large size.
std::vector<uint8> LargeSizeBox(const char* major, const std::vector<const char*>& compatible, uint64 highBits = 0)
{
    std::vector<uint8> bytes;
    Put32(bytes, 1);
    PutBrand(bytes, "ftyp");
    Put32(bytes, highBits);
    Put32(bytes, 24 + 4 * compatible.size());
    PutBrand(bytes, major);
    Put32(bytes, 0);
    for (const char* brand : compatible)
        PutBrand(bytes, brand);
    return bytes;
}

std::vector<uint8> Cut(std::vector<uint8> bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

struct Case {
    std::string what;
    std::vector<uint8> head;
    uint32 heif;   // the type IdentifyHeif gives, or 0 when it does not claim
    bool avif;   // whether IdentifyAvif claims
};

TEST(FileTypeBox, ClaimsWhatTheLibrariesClaim)
{
    const uint32 kHeif = FourCC("HEIF");
    const uint32 kAvif = FourCC("AVIF");
    // 4096 bytes, and 4100, with room for the rest of the file after them.
    std::vector<uint8> sniffedBox = Box("avif", std::vector<const char*>(1020, "mif1"));
    std::vector<uint8> longerBox = Box("avif", std::vector<const char*>(1021, "mif1"));
    sniffedBox.resize(8192);
    longerBox.resize(8192);
    const Case cases[] = {
        {"heic", Box("heic"), kHeif, false},
        {"heix", Box("heix"), kHeif, false},
        {"mif1", Box("mif1", {"heic"}), kHeif, false},
        {"avif", Box("avif"), kAvif, true},
        {"mif1 compatible with avif", Box("mif1", {"miaf", "avif"}), kHeif, true},
        {"mif1 compatible with avis", Box("mif1", {"avis"}), kHeif, true},
        {"another major brand compatible with avif", Box("xxxx", {"avif"}), 0, true},
        {"heic compatible with avif", Box("heic", {"avif"}), kHeif, true},
        {"avis, a sequence", Box("avis"), 0, true},
        // What libheif knows but cannot show, or knows nothing of.
        {"heim", Box("heim"), 0, false},
        {"heis", Box("heis"), 0, false},
        {"hevc, a sequence", Box("hevc"), 0, false},
        {"msf1, a sequence", Box("msf1"), 0, false},
        {"mif2", Box("mif2"), 0, false},
        {"jpeg", Box("jpeg"), 0, false},
        {"upper-case AVIF", Box("AVIF", {"AVIF"}), 0, false},
        {"compatible brands alone", Box("xxxx", {"mif1", "heic"}), 0, false},
        {"another box",
            [] {
                std::vector<uint8> bytes = Box("heic", {"avif"});
                memcpy(bytes.data() + 4, "free", 4);
                return bytes;
            }(),
            0, false},
        // libheif reads the major brand only; libavif wants the whole box, well formed.
        {"major brand only", Cut(Box("avif"), 12), kAvif, false},
        {"cut before the major brand ends", Cut(Box("heic"), 11), 0, false},
        {"cut in a compatible brand", Cut(Box("xxxx", {"avif"}), 18), 0, false},
        {"size too small for a minor version", Box("avif", {}, -4), kAvif, false},
        {"size of zero",
            [] {
                std::vector<uint8> bytes = Box("avif", {"avif", "avif", "avif", "avif"});
                memset(bytes.data(), 0, 4);
                return bytes;
            }(),
            kAvif, false},
        {"size beyond the head", Box("avif", {}, 4), kAvif, false},
        {"part of a compatible brand",
            [] {
                std::vector<uint8> bytes = Box("xxxx", {"avif"}, 2);
                bytes.resize(bytes.size() + 2);
                return bytes;
            }(),
            0, false},
        {"large size", LargeSizeBox("xxxx", {"avif"}), 0, true},
        {"large size beyond the head", LargeSizeBox("avif", {}, 1), 0, false},
        {"box as long as the sniffed bytes", sniffedBox, kAvif, true},
        {"box beyond them", longerBox, kAvif, false},
        {"empty", {}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        translator_info info{};
        const bool heif = IdentifyHeif(c.head, info);
        EXPECT_EQ(heif, c.heif != 0);
        if (heif) {
            EXPECT_EQ(info.type, c.heif);
            EXPECT_STREQ(info.MIME, c.heif == kAvif ? "image/avif" : "image/heif");
        }
        translator_info avifInfo{};
        EXPECT_EQ(IdentifyAvif(c.head, avifInfo), c.avif);
        if (c.avif) {
            EXPECT_EQ(avifInfo.type, kAvif);
            EXPECT_STREQ(avifInfo.MIME, "image/avif");
        }
    }
}

}   // namespace
