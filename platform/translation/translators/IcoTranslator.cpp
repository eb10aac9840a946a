/*
 * Recognises icon and cursor files by their six-byte header and decodes one picture of the several
 * they may hold. The directory is scanned for the best entry, and the first bytes of that entry's
 * data choose the route: PNG data go to DecodePng as a stream of their own, while anything else
 * sends the whole file to gdk-pixbuf's loader, which reads the directory again itself. Decoding
 * relies on the header checks made at identification.
 */
#include "IcoTranslator.h"

#include <cstdio>
#include <cstring>

#include "GdkPixbufTranslator.h"
#include "LittleEndian.h"
#include "PngTranslator.h"
#include "translation/BitmapWriter.h"
#include "translation/StreamReader.h"

namespace pellorin::translation {

namespace {

constexpr size_t kHeaderSize = 6;
constexpr size_t kEntrySize = 16;
constexpr uint8 kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

struct Entry {
    uint64 area = 0;   // pixels; 0 in a side byte means 256
    uint32 depth = 0;   // bits per pixel
    uint32 size = 0;   // bytes of the picture data
    uint32 offset = 0;   // where the picture data starts
};

// The picture a viewer shows: the largest, then the deepest, as gdk-pixbuf picks it.
bool PickEntry(StreamReader& directory, uint32 count, Entry& best)
{
    // The count is at least 1, as IdentifyIco refuses 0, so best is filled on success. A directory
    // that ends early fails as a whole.
    for (uint32 i = 0; i < count; i++) {
        uint8 bytes[kEntrySize];
        if (directory.Read(bytes, sizeof(bytes)) != sizeof(bytes))
            return false;
        Entry entry;
        entry.area = uint64(bytes[0] != 0 ? bytes[0] : 256) * (bytes[1] != 0 ? bytes[1] : 256);
        entry.depth = Little16(bytes + 6);
        entry.size = Little32(bytes + 8);
        entry.offset = Little32(bytes + 12);
        // A 256 x 256 entry (side bytes 0 and 0, area 65536) beats a 32 x 32 one (1024) at
        // whatever depth; on a full tie the earlier entry stays.
        if (i == 0 || entry.area > best.area || (entry.area == best.area && entry.depth > best.depth))
            best = entry;
    }
    return true;
}

bool IdentifyIco(std::span<const uint8> head, translator_info& info)
{
    if (head.size() < kHeaderSize || Little16(head.data()) != 0 || Little16(head.data() + 4) == 0)
        return false;
    const uint32 kind = Little16(head.data() + 2);
    if (kind != 1 && kind != 2)
        return false;
    info.type = FourCC("ICO ");
    info.quality = 0.6f;
    info.capability = 0.6f;
    snprintf(info.name, sizeof(info.name), kind == 1 ? "Windows icon" : "Windows cursor");
    snprintf(info.MIME, sizeof(info.MIME), kind == 1 ? "image/vnd.microsoft.icon" : "image/x-win-bitmap");
    return true;
}

Decoded DecodeIco(std::span<const uint8> head, StreamReader& source, BitmapWriter& out)
{
    const uint32 count = Little16(head.data() + 4);
    StreamReader directory(source.Source(), kHeaderSize);
    Entry best;
    if (!PickEntry(directory, count, best))
        return Decoded::Broken;
    uint8 signature[sizeof(kPngSignature)];
    StreamReader picture(source.Source(), best.offset, best.size);
    // Data shorter than the signature are not an error here: they take the gdk-pixbuf route.
    if (picture.Read(signature, sizeof(signature)) == sizeof(signature)
        && memcmp(signature, kPngSignature, sizeof(signature)) == 0) {
        // A new reader is needed because picture has already consumed the signature, which the PNG
        // data must begin with.
        StreamReader png(source.Source(), best.offset, best.size);
        return DecodePng(png, out);
    }
    return DecodeWithPixbufLoader("ico", source, out);
}

}   // namespace

const Translator kIcoTranslator = {IdentifyIco, DecodeIco};

}   // namespace pellorin::translation
