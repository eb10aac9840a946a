#include "HeifItems.h"

#include <algorithm>
#include <cstring>
#include <utility>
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

// Where the item location box puts an item's data: extents of the file (method 0) or of
// the item data box (method 1), or elsewhere; each extent's offset counts from the start
// of the file or box, and a length of 0 runs to its end.
struct ItemLocation {
    uint32 item = 0;
    uint32 method = 0;
    std::vector<std::pair<uint64, uint64>> extents;   // offset and length
};

// The locations of the items; nullopt when the box cannot be read.
std::optional<std::vector<ItemLocation>> ItemLocations(const Box& iloc)
{
    Fields fields(iloc.body);
    const uint32 version = VersionOf(fields);
    const auto sizes = uint32(fields.Read(1));
    const auto moreSizes = uint32(fields.Read(1));
    const uint32 offsetSize = sizes >> 4, lengthSize = sizes & 15, baseSize = moreSizes >> 4;
    const uint32 indexSize = version >= 1 ? moreSizes & 15 : 0;
    const uint64 count = fields.Read(version < 2 ? 2 : 4);
    std::vector<ItemLocation> locations;
    for (uint64 i = 0; i < count && !fields.Failed(); i++) {
        ItemLocation location;
        location.item = uint32(fields.Read(version < 2 ? 2 : 4));
        location.method = version >= 1 ? uint32(fields.Read(2)) & 15 : 0;
        fields.Read(2);   // data reference index
        const uint64 base = fields.Read(baseSize);
        const uint64 extents = fields.Read(2);
        for (uint64 e = 0; e < extents && !fields.Failed(); e++) {
            fields.Read(indexSize);
            const uint64 offset = fields.Read(offsetSize);
            const uint64 length = fields.Read(lengthSize);
            if (base + offset < base)
                return std::nullopt;
            location.extents.emplace_back(base + offset, length);
        }
        locations.push_back(std::move(location));
    }
    if (fields.Failed())
        return std::nullopt;
    return locations;
}

// The bytes of item, when the item location box puts them in one extent of the file or of
// the item data box.
std::optional<std::span<const uint8>> ItemData(
    std::span<const uint8> file, const Box& iloc, const Box* idat, uint32 item)
{
    const std::optional<std::vector<ItemLocation>> locations = ItemLocations(iloc);
    if (!locations)
        return std::nullopt;
    for (const ItemLocation& location : *locations) {
        if (location.item != item)
            continue;
        const std::span<const uint8> within = location.method == 1 && idat != nullptr ? idat->body : file;
        if (location.extents.size() != 1 || location.method > 1 || (location.method == 1 && idat == nullptr))
            return std::nullopt;
        const auto [offset, length] = location.extents.front();
        if (offset > within.size() || length > within.size() - offset)
            return std::nullopt;
        return within.subspan(size_t(offset), size_t(length != 0 ? length : within.size() - offset));
    }
    return std::nullopt;
}

// The property boxes of the item properties box, in order (properties are numbered from 1).
std::vector<Box> PropertiesOf(const Box& iprp)
{
    const std::vector<Box> boxes = BoxesIn(iprp.body);
    const Box* ipco = Find(boxes, "ipco");
    return ipco != nullptr ? BoxesIn(ipco->body) : std::vector<Box>();
}

// The numbers of the properties that the item property association box gives item.
std::optional<std::vector<uint32>> AssociationsOf(const Box& iprp, uint32 item)
{
    const std::vector<Box> boxes = BoxesIn(iprp.body);
    const Box* ipma = Find(boxes, "ipma");
    if (ipma == nullptr)
        return std::nullopt;
    Fields fields(ipma->body);
    const auto version = uint32(fields.Read(1));
    const bool wide = (fields.Read(3) & 1) != 0;
    const uint64 entries = fields.Read(4);
    for (uint64 i = 0; i < entries && !fields.Failed(); i++) {
        const auto id = uint32(fields.Read(version < 1 ? 2 : 4));
        const uint64 count = fields.Read(1);
        std::vector<uint32> properties;
        for (uint64 a = 0; a < count; a++)
            properties.push_back(uint32(fields.Read(wide ? 2 : 1)) & (wide ? 0x7fff : 0x7f));
        if (!fields.Failed() && id == item)
            return properties;
    }
    return std::nullopt;
}

// The boxes in the file's meta box; none when it has none.
std::vector<Box> MetaBoxes(std::span<const uint8> file)
{
    const std::vector<Box> top = BoxesIn(file);
    const Box* meta = Find(top, "meta");
    if (meta == nullptr || meta->body.size() < 4)
        return {};
    return BoxesIn(meta->body.subspan(4));   // after its version and flags
}

// The properties of the primary item, in order; nullopt when they cannot be read.
std::optional<std::vector<Box>> PrimaryProperties(std::span<const uint8> file)
{
    const std::vector<Box> boxes = MetaBoxes(file);
    const Box* pitm = Find(boxes, "pitm");
    const Box* iprp = Find(boxes, "iprp");
    const std::optional<uint32> primary = pitm != nullptr ? PrimaryItem(*pitm) : std::nullopt;
    if (!primary || iprp == nullptr)
        return std::nullopt;
    const std::vector<Box> properties = PropertiesOf(*iprp);
    const std::optional<std::vector<uint32>> associated = AssociationsOf(*iprp, *primary);
    if (!associated)
        return std::nullopt;
    std::vector<Box> found;
    for (const uint32 number : *associated) {
        if (number == 0 || number > properties.size())
            return std::nullopt;
        found.push_back(properties[number - 1]);
    }
    return found;
}

}   // namespace

std::optional<uint64> ItemDataEnd(std::span<const uint8> file)
{
    const std::vector<Box> boxes = MetaBoxes(file);
    const Box* iloc = Find(boxes, "iloc");
    const std::optional<std::vector<ItemLocation>> locations = iloc != nullptr ? ItemLocations(*iloc) : std::nullopt;
    if (!locations)
        return std::nullopt;
    uint64 end = 0;
    for (const ItemLocation& location : *locations) {
        if (location.method == 1)
            continue;   // in the meta box itself
        if (location.method != 0)
            return std::nullopt;
        for (const auto& [offset, length] : location.extents) {
            if (length == 0 || offset + length < offset)
                return std::nullopt;
            end = std::max(end, offset + length);
        }
    }
    return end;
}

std::optional<HeifTransforms> PrimaryTransforms(std::span<const uint8> file)
{
    const std::optional<std::vector<Box>> properties = PrimaryProperties(file);
    if (!properties)
        return std::nullopt;
    HeifTransforms transforms;
    for (const Box& property : *properties) {
        const bool turn = memcmp(property.type, "irot", 4) == 0, mirror = memcmp(property.type, "imir", 4) == 0;
        if (memcmp(property.type, "clap", 4) == 0 || ((turn || mirror) && property.body.empty())
            || (turn && transforms.mirror >= 0))
            return std::nullopt;
        if (turn)
            transforms.quarterTurns = property.body[0] & 3;
        if (mirror)
            transforms.mirror = property.body[0] & 1;
    }
    return transforms;
}

std::optional<GridSize> PrimaryGridSize(std::span<const uint8> file)
{
    const std::vector<Box> boxes = MetaBoxes(file);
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
