#include "ReadWhole.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "BigEndian.h"
#include "HeifItems.h"
#include "translation/StreamReader.h"

namespace pellorin::translation {

namespace {

// The top-level boxes of ISO base media files (HEIF, AVIF) and of JPEG XL containers whose
// contents a decoder reads; any other box (free, skip, or one no decoder knows) is passed
// over by the libraries, so its contents are never read.
constexpr const char* kReadBoxes[] = {"ftyp", "meta", "mdat", "moov", "JXL ", "jxll", "jxlc", "jxlp", "jxli", "jbrd",
    "brob", "Exif", "xml ", "jumb", "jhgm"};

struct Box {
    uint64 header;
    uint64 size;   // header included
    bool read;
    char type[4];
};

bool Is(const Box& box, const char* type)
{
    return memcmp(box.type, type, 4) == 0;
}

bool IsReadBox(const uint8* type)
{
    return std::any_of(
        std::begin(kReadBoxes), std::end(kReadBoxes), [type](const char* read) { return memcmp(type, read, 4) == 0; });
}

// The boxes of the source from its start, when they follow one another to its very end
// (and none runs to the end undeclared); empty when the source is not so made.
std::vector<Box> BoxesOf(StreamReader& source)
{
    std::vector<Box> boxes;
    for (;;) {
        uint8 header[16];
        const size_t got = source.Read(header, 8);
        if (got == 0 && source.Error() == B_OK)
            return boxes;
        if (got != 8)
            return {};
        // An ISO base media file starts with its file type box, a JPEG XL container with
        // its signature box.
        if (boxes.empty() && memcmp(header + 4, "ftyp", 4) != 0 && memcmp(header + 4, "JXL ", 4) != 0)
            return {};
        Box box{8, Big32(header), IsReadBox(header + 4), {}};
        memcpy(box.type, header + 4, 4);
        if (box.size == 1) {
            if (source.Read(header + 8, 8) != 8)
                return {};
            box.header = 16;
            box.size = uint64(Big32(header + 8)) << 32 | Big32(header + 12);
        }
        if (box.size < box.header || !source.Skip(box.size - box.header))
            return {};
        boxes.push_back(box);
    }
}

bool ReadAll(StreamReader& source, std::unique_ptr<uint8[]>& data, size_t& size)
{
    size = 0;
    size_t capacity = 0;
    for (std::span<const uint8> bytes = source.Next(); !bytes.empty(); bytes = source.Next()) {
        if (size + bytes.size() > capacity) {
            capacity = std::max(capacity * 2, size + bytes.size());
            std::unique_ptr<uint8[]> grown(new (std::nothrow) uint8[capacity]);
            if (!grown)
                return false;
            std::copy(data.get(), data.get() + size, grown.get());
            data = std::move(grown);
        }
        std::copy(bytes.begin(), bytes.end(), data.get() + size);
        size += bytes.size();
    }
    return source.Error() == B_OK;
}

// Reads the boxes into place, the contents of those no decoder reads left unread: their
// memory is never touched, so it takes none, however large they say they are. Of the media
// data after the meta box of a still picture, only as much as its items take is read. The
// boxes after the last one read are left out.
bool ReadBoxes(StreamReader& source, const std::vector<Box>& boxes, std::unique_ptr<uint8[]>& data, size_t& size)
{
    size_t end = 0, at = 0;
    for (const Box& box : boxes) {
        at += size_t(box.size);
        if (box.read)
            end = at;
    }
    // A sequence's samples are placed by its movie box, not by items.
    const bool sequence = std::any_of(boxes.begin(), boxes.end(), [](const Box& box) { return Is(box, "moov"); });
    source.Rewind();
    data.reset(new (std::nothrow) uint8[std::max<size_t>(end, 1)]);
    if (!data)
        return false;
    size = end;
    at = 0;
    std::optional<uint64> itemsEnd;   // once the meta box is in
    for (const Box& box : boxes) {
        if (at >= end)
            break;
        uint64 kept = box.read ? box.size : box.header;
        if (Is(box, "mdat") && itemsEnd && !sequence)
            kept = std::clamp<uint64>(*itemsEnd > at ? *itemsEnd - at : 0, box.header, box.size);
        if (source.Read(data.get() + at, size_t(kept)) != kept || !source.Skip(box.size - kept))
            return false;
        if (Is(box, "meta"))
            itemsEnd = ItemDataEnd({data.get(), at + size_t(box.size)});
        at += size_t(box.size);
    }
    return true;
}

}   // namespace

bool ReadWhole(StreamReader& source, std::unique_ptr<uint8[]>& data, size_t& size)
{
    const std::vector<Box> boxes = BoxesOf(source);
    source.Rewind();
    if (!boxes.empty())
        return ReadBoxes(source, boxes, data, size);
    return ReadAll(source, data, size);
}

}   // namespace pellorin::translation
