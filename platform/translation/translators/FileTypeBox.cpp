#include "FileTypeBox.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "BigEndian.h"
#include "translation/Translator.h"

namespace pellorin::translation {

namespace {

bool IsBrand(const uint8* at, const char* brand)
{
    return memcmp(at, brand, 4) == 0;
}

// The major brand, when the head opens with a box named ftyp; libheif reads no further.
const uint8* MajorBrand(std::span<const uint8> head)
{
    if (head.size() < 12 || !IsBrand(head.data() + 4, "ftyp"))
        return nullptr;
    return head.data() + 8;
}

// The box's brands (the major brand, the minor version, the compatible brands) when the
// whole box is in the head and well formed: 32-bit size or 64-bit large size, at least a
// major brand and a minor version, and whole compatible brands.
std::span<const uint8> WholeBox(std::span<const uint8> head)
{
    if (head.size() < 8 || !IsBrand(head.data() + 4, "ftyp"))
        return {};
    uint64 size = Big32(head.data());
    size_t header = 8;
    if (size == 1) {
        if (head.size() < 16)
            return {};
        size = uint64(Big32(head.data() + 8)) << 32 | Big32(head.data() + 12);
        header = 16;
    }
    if (size < header + 8 || size > head.size() || (size - header - 8) % 4 != 0)
        return {};
    return head.subspan(header, size_t(size) - header);
}

void Describe(translator_info& info, bool avif)
{
    info.type = FourCC(avif ? "AVIF" : "HEIF");
    info.quality = 0.8f;
    info.capability = 0.8f;
    snprintf(info.name, sizeof(info.name), avif ? "AVIF image" : "HEIF image");
    snprintf(info.MIME, sizeof(info.MIME), "%s", avif ? "image/avif" : "image/heif");
}

}   // namespace

bool IdentifyHeif(std::span<const uint8> head, translator_info& info)
{
    const uint8* major = MajorBrand(head.first(std::min(head.size(), kSniffBytes)));
    if (major == nullptr
        || !(IsBrand(major, "heic") || IsBrand(major, "heix") || IsBrand(major, "avif") || IsBrand(major, "mif1")))
        return false;
    Describe(info, IsBrand(major, "avif"));
    return true;
}

bool IdentifyAvif(std::span<const uint8> head, translator_info& info)
{
    const std::span<const uint8> box = WholeBox(head.first(std::min(head.size(), kSniffBytes)));
    if (box.empty())
        return false;
    bool compatible = IsBrand(box.data(), "avif") || IsBrand(box.data(), "avis");
    for (size_t at = 8; at < box.size() && !compatible; at += 4)
        compatible = IsBrand(box.data() + at, "avif") || IsBrand(box.data() + at, "avis");
    if (!compatible)
        return false;
    Describe(info, true);
    return true;
}

}   // namespace pellorin::translation
