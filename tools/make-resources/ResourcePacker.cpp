/*
 * Builds the section in one growing buffer. Room for the header and entry table is reserved first,
 * then each resource's name and data are appended and its entry filled in with their offsets,
 * which count from the start of the section.
 */
#include "ResourcePacker.h"

#include "storage/ResourceFormat.h"

namespace pellorin::resources {

std::vector<uint8> PackResources(const std::vector<Resource>& resources)
{
    const uint32 count = uint32(resources.size());
    std::vector<uint8> bytes(kHeaderSize + size_t(count) * kEntrySize);
    auto append = [&bytes](const void* data, size_t size) {
        const uint32 offset = uint32(bytes.size());
        bytes.insert(bytes.end(), static_cast<const uint8*>(data), static_cast<const uint8*>(data) + size);
        return offset;
    };

    for (uint32 i = 0; i < count; i++) {
        const Resource& resource = resources[i];
        // The name is stored with its NUL, but the length in the entry leaves the NUL out.
        const uint32 nameOffset = append(resource.name.c_str(), resource.name.size() + 1);
        // Aligned data reads well in a hex dump and lets a reader map it in place.
        bytes.resize((bytes.size() + 3) & ~size_t(3));
        const uint32 dataOffset = append(resource.data.data(), resource.data.size());
        // Computed afresh after the appends, since growing the vector may move its storage.
        uint8* entry = bytes.data() + kHeaderSize + size_t(i) * kEntrySize;
        const uint32 fields[] = {resource.type, uint32(resource.id), nameOffset, uint32(resource.name.size()),
            dataOffset, uint32(resource.data.size())};
        for (size_t field = 0; field < std::size(fields); field++)
            StoreLE32(entry + 4 * field, fields[field]);
    }

    // Written last because it records the final size.
    const uint32 header[] = {kMagic, kFormatVersion, count, uint32(bytes.size())};
    for (size_t field = 0; field < std::size(header); field++)
        StoreLE32(bytes.data() + 4 * field, header[field]);
    return bytes;
}

}   // namespace pellorin::resources
