#include "HeifItems.h"

#include <cstring>
#include <vector>

#include "BigEndian.h"

namespace pellorin::translation {

namespace {

// Consecutive big-endian fields of a box, read with bounds: a read past the end marks the
// reader failed and yields zero.
class Fields {
public:
    explicit Fields(std::span<const uint8> bytes) : fBytes(bytes) {}

    uint64 Read(size_t size)
    {
        if (size > fBytes.size() - fNext) {
            fFailed = true;
            fNext = fBytes.size();
            return 0;
        }
        uint64 value = 0;
        for (size_t i = 0; i < size; i++)
            value = value << 8 | fBytes[fNext + i];
        fNext += size;
        return value;
    }
    std::span<const uint8> Rest() const { return fBytes.subspan(fNext); }
    bool Failed() const { return fFailed; }

private:
    std::span<const uint8> fBytes;
    size_t fNext = 0;
    bool fFailed = false;
};

struct Box {
    char type[4];
    std::span<const uint8> body;
};

// The boxes that follow one another in bytes; stops at the first that does not fit.
std::vector<Box> BoxesIn(std::span<const uint8> bytes)
{
    std::vector<Box> boxes;
    while (bytes.size() >= 8) {
        uint64 size = Big32(bytes.data());
        size_t header = 8;
        if (size == 1) {
            if (bytes.size() < 16)
                break;
            size = uint64(Big32(bytes.data() + 8)) << 32 | Big32(bytes.data() + 12);
            header = 16;
        } else if (size == 0) {
            size = bytes.size();
        }
        if (size < header || size > bytes.size())
            break;
        Box box;
        memcpy(box.type, bytes.data() + 4, 4);
        box.body = bytes.subspan(header, size_t(size) - header);
        boxes.push_back(box);
        bytes = bytes.subspan(size_t(size));
    }
    return boxes;
}

const Box* Find(const std::vector<Box>& boxes, const char* type)
{
    for (const Box& box : boxes) {
        if (memcmp(box.type, type, 4) == 0)
            return &box;
    }
    return nullptr;
}

// The version of a full box, whose flags follow it.
uint32 VersionOf(Fields& fields)
{
    const auto version = uint32(fields.Read(1));
    fields.Read(3);
    return version;
}

std::optional<uint32> PrimaryItem(const Box& pitm)
{
    Fields fields(pitm.body);
    const uint32 version = VersionOf(fields);
    const auto item = uint32(fields.Read(version == 0 ? 2 : 4));
    return fields.Failed() ? std::nullopt : std::optional(item);
}

// Whether the info entry of item says that it is a grid.
bool IsGrid(const Box& iinf, uint32 item)
{
    Fields fields(iinf.body);
    const uint32 version = VersionOf(fields);
    fields.Read(version == 0 ? 2 : 4);   // the entry count: the boxes themselves tell
    if (fields.Failed())
        return false;
    for (const Box& infe : BoxesIn(fields.Rest())) {
        if (memcmp(infe.type, "infe", 4) != 0)
            continue;
        Fields entry(infe.body);
        const uint32 entryVersion = VersionOf(entry);
        if (entryVersion < 2)
            continue;
        const auto id = uint32(entry.Read(entryVersion == 2 ? 2 : 4));
        entry.Read(2);   // protection index
        const uint64 type = entry.Read(4);
        if (!entry.Failed() && id == item)
            return type == Big32(reinterpret_cast<const uint8*>("grid"));
    }
    return false;
}

// The bytes of item, when the item location box puts them in one extent of the file or of
// the item data box.
std::optional<std::span<const uint8>> ItemData(
    std::span<const uint8> file, const Box& iloc, const Box* idat, uint32 item)
{
    Fields fields(iloc.body);
    const uint32 version = VersionOf(fields);
    const auto sizes = uint32(fields.Read(1));
    const auto moreSizes = uint32(fields.Read(1));
    const uint32 offsetSize = sizes >> 4, lengthSize = sizes & 15, baseSize = moreSizes >> 4;
    const uint32 indexSize = version >= 1 ? moreSizes & 15 : 0;
    const uint64 count = fields.Read(version < 2 ? 2 : 4);
    for (uint64 i = 0; i < count && !fields.Failed(); i++) {
        const auto id = uint32(fields.Read(version < 2 ? 2 : 4));
        const uint32 method = version >= 1 ? uint32(fields.Read(2)) & 15 : 0;
        fields.Read(2);   // data reference index
        const uint64 base = fields.Read(baseSize);
        const uint64 extents = fields.Read(2);
        uint64 offset = 0, length = 0;
        for (uint64 e = 0; e < extents && !fields.Failed(); e++) {
            fields.Read(indexSize);
            offset = fields.Read(offsetSize);
            length = fields.Read(lengthSize);
        }
        if (id != item)
            continue;
        const std::span<const uint8> within = method == 1 && idat != nullptr ? idat->body : file;
        if (fields.Failed() || extents != 1 || method > 1 || (method == 1 && idat == nullptr) || base + offset < base
            || base + offset > within.size() || length > within.size() - (base + offset))
            return std::nullopt;
        return within.subspan(size_t(base + offset), size_t(length != 0 ? length : within.size() - base - offset));
    }
    return std::nullopt;
}

}   // namespace

std::optional<GridSize> PrimaryGridSize(std::span<const uint8> file)
{
    const std::vector<Box> top = BoxesIn(file);
    const Box* meta = Find(top, "meta");
    if (meta == nullptr || meta->body.size() < 4)
        return std::nullopt;
    const std::vector<Box> boxes = BoxesIn(meta->body.subspan(4));
    const Box* pitm = Find(boxes, "pitm");
    const Box* iinf = Find(boxes, "iinf");
    const Box* iloc = Find(boxes, "iloc");
    if (pitm == nullptr || iinf == nullptr || iloc == nullptr)
        return std::nullopt;
    const std::optional<uint32> primary = PrimaryItem(*pitm);
    if (!primary || !IsGrid(*iinf, *primary))
        return std::nullopt;
    const std::optional<std::span<const uint8>> data = ItemData(file, *iloc, Find(boxes, "idat"), *primary);
    if (!data)
        return std::nullopt;
    Fields grid(*data);
    grid.Read(1);   // version
    const bool wide = (grid.Read(1) & 1) != 0;
    grid.Read(2);   // rows and columns, less one each
    const auto width = uint32(grid.Read(wide ? 4 : 2));
    const auto height = uint32(grid.Read(wide ? 4 : 2));
    if (grid.Failed())
        return std::nullopt;
    return GridSize{width, height};
}

}   // namespace pellorin::translation
