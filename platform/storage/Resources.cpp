/*
 * Finds the resource section in an ELF file, copies it into memory and serves lookups from that
 * copy. SetTo passes a positioned read function to Load, which locates the section, reads it and
 * has ParseEntries check it and build the index. The result is published only when every step
 * succeeds, so a failure leaves no resources and a status in fStatus. Names and data handed out
 * point into the copy and end with the next SetTo or the object's destruction.
 */
#include "Resources.h"

#include <elf.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "File.h"
#include "ResourceFormat.h"

using namespace pellorin::resources;

namespace {

// One checked index record. It owns nothing: name and data point into the section's bytes, and
// name is known to end in a NUL.
struct Entry {
    type_code type;
    int32 id;
    const char* name;
    const uint8* data;
    size_t size;
};

// One read at a file offset: the number of bytes read, 0 at the end, or negative on failure.
using ReadSome = std::function<ssize_t(uint64 offset, void* buffer, size_t size)>;

// Loops because a single read may return less than asked. Reaching the end early counts as
// failure, just like a read error.
bool ReadFully(const ReadSome& read, uint64 offset, void* buffer, size_t size)
{
    auto* bytes = static_cast<uint8*>(buffer);
    while (size > 0) {
        const ssize_t done = read(offset, bytes, size);
        if (done <= 0)
            return false;
        bytes += done;
        offset += uint64(done);
        size -= size_t(done);
    }
    return true;
}

// Whether [offset, offset + size) lies within [0, limit), without overflowing.
bool Within(uint64 offset, uint64 size, uint64 limit)
{
    // The first test keeps the subtraction from wrapping. For offset 10, size 20 and limit 25, the
    // room left is 15, so the range is refused.
    return offset <= limit && size <= limit - offset;
}

// Walks the section header table for the resource section. Every offset and size comes from
// a file that may be hostile, so each is checked against the file's size before it is used.
template<typename Header, typename SectionHeader>
status_t FindSection(const ReadSome& read, uint64 fileSize, uint64* offset, uint64* size)
{
    Header header;
    if (fileSize < sizeof(header) || !ReadFully(read, 0, &header, sizeof(header)))
        return B_BAD_DATA;
    // No table at all; a zero count with an offset would mean over 65279 sections.
    if (header.e_shoff == 0 || header.e_shnum == 0)
        return B_NAME_NOT_FOUND;
    // Table entries may be larger than the structure known here, so the file's own entry size is
    // the stride and only the known part is read. The index of the name table must fall inside the
    // table too.
    if (header.e_shentsize < sizeof(SectionHeader) || header.e_shstrndx >= header.e_shnum
        || !Within(header.e_shoff, uint64(header.e_shnum) * header.e_shentsize, fileSize))
        return B_BAD_DATA;

    auto readSection = [&](uint32 index, SectionHeader* section) {
        return ReadFully(read, header.e_shoff + uint64(index) * header.e_shentsize, section, sizeof(*section));
    };
    SectionHeader names;
    // A SHT_NOBITS section occupies no bytes in the file, so its offset leads to nothing readable.
    if (!readSection(header.e_shstrndx, &names) || names.sh_type == SHT_NOBITS
        || !Within(names.sh_offset, names.sh_size, fileSize))
        return B_BAD_DATA;

    for (uint32 i = 0; i < header.e_shnum; i++) {
        SectionHeader section;
        if (!readSection(i, &section))
            return B_BAD_DATA;
        // Only a name with room for the whole of ours and its NUL can be ours.
        char name[sizeof(kSectionName)];
        if (!Within(section.sh_name, sizeof(name), names.sh_size))
            continue;
        if (!ReadFully(read, names.sh_offset + section.sh_name, name, sizeof(name)))
            return B_BAD_DATA;
        // The comparison covers 15 bytes, the 14 characters and the NUL, so a longer name that
        // merely starts the same does not match.
        if (std::memcmp(name, kSectionName, sizeof(name)) != 0)
            continue;
        if (section.sh_type == SHT_NOBITS || !Within(section.sh_offset, section.sh_size, fileSize))
            return B_BAD_DATA;
        *offset = section.sh_offset;
        *size = section.sh_size;
        return B_OK;
    }
    return B_NAME_NOT_FOUND;
}

status_t LocateSection(const ReadSome& read, uint64 fileSize, uint64* offset, uint64* size)
{
    // The identification bytes are laid out alike in 32-bit and 64-bit files, so they can be read
    // before the header type is chosen.
    unsigned char ident[EI_NIDENT];
    if (fileSize < sizeof(ident) || !ReadFully(read, 0, ident, sizeof(ident))
        || std::memcmp(ident, ELFMAG, SELFMAG) != 0)
        return B_BAD_TYPE;
    // The headers are read as this machine's structures.
    const int nativeOrder = std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;
    if (ident[EI_DATA] != nativeOrder)
        return B_BAD_TYPE;
    switch (ident[EI_CLASS]) {
    case ELFCLASS32:
        return FindSection<Elf32_Ehdr, Elf32_Shdr>(read, fileSize, offset, size);
    case ELFCLASS64:
        return FindSection<Elf64_Ehdr, Elf64_Shdr>(read, fileSize, offset, size);
    default:
        return B_BAD_TYPE;
    }
}

status_t ParseEntries(const std::vector<uint8>& bytes, std::vector<Entry>* entries)
{
    if (bytes.size() < kHeaderSize)
        return B_BAD_DATA;
    const uint8* base = bytes.data();
    const uint32 count = LoadLE32(base + 8);
    const uint32 total = LoadLE32(base + 12);
    // Dividing the room left avoids overflow in count times entry size: a total of 64 leaves 48
    // bytes, enough for 2 entries. From here on total, not the vector's size, is the limit.
    if (LoadLE32(base) != kMagic || LoadLE32(base + 4) != kFormatVersion || total < kHeaderSize || total > bytes.size()
        || count > (total - kHeaderSize) / kEntrySize)
        return B_BAD_DATA;

    for (uint32 i = 0; i < count; i++) {
        const uint8* entry = base + kHeaderSize + size_t(i) * kEntrySize;
        const uint32 nameOffset = LoadLE32(entry + 8);
        const uint32 nameLength = LoadLE32(entry + 12);
        const uint32 dataOffset = LoadLE32(entry + 16);
        const uint32 dataSize = LoadLE32(entry + 20);
        // Adding 1 for the NUL in 64 bits cannot wrap even for the largest length. The range test
        // must come before the look at the NUL, which would otherwise read outside the section.
        if (!Within(nameOffset, uint64(nameLength) + 1, total) || base[nameOffset + nameLength] != 0
            || !Within(dataOffset, dataSize, total))
            return B_BAD_DATA;
        // The index keeps raw pointers, so bytes must not be resized after this.
        entries->push_back(Entry{LoadLE32(entry), int32(LoadLE32(entry + 4)),
            reinterpret_cast<const char*>(base + nameOffset), base + dataOffset, dataSize});
    }

    // A resource is known by its type and id; two alike would make one of them unreachable.
    std::vector<std::pair<type_code, int32>> keys;
    for (const Entry& entry : *entries)
        keys.emplace_back(entry.type, entry.id);
    // Sorting brings equal keys together, so comparing neighbours finds any duplicate.
    std::sort(keys.begin(), keys.end());
    return std::adjacent_find(keys.begin(), keys.end()) == keys.end() ? B_OK : B_BAD_DATA;
}

// Both ways in meet here; of the file only the headers and the section are read.
status_t Load(const ReadSome& read, uint64 fileSize, std::vector<uint8>* bytes, std::vector<Entry>* entries)
{
    uint64 offset = 0;
    uint64 size = 0;
    if (const status_t status = LocateSection(read, fileSize, &offset, &size); status != B_OK)
        return status;
    // The limit is applied before the allocation, so a wrong size in the file cannot demand a huge
    // buffer.
    if (size > kMaxSectionSize)
        return B_BAD_DATA;
    bytes->resize(size_t(size));
    if (!ReadFully(read, offset, bytes->data(), bytes->size()))
        return B_BAD_DATA;
    return ParseEntries(*bytes, entries);
}

}   // namespace

// Keeps the bytes and the index that points into them together, so they live and die as one.
struct BResources::Section {
    std::vector<uint8> bytes;
    std::vector<Entry> entries;   // point into bytes
};

BResources::BResources() = default;

BResources::BResources(BFile* file)
{
    SetTo(file);
}

BResources::BResources(const char* path)
{
    SetTo(path);
}

BResources::~BResources() = default;

status_t BResources::SetTo(BFile* file)
{
    // Old resources go first, even if the new file turns out to be unusable; pointers obtained
    // earlier become invalid here.
    fSection.reset();
    if (file == nullptr)
        return fStatus = B_BAD_VALUE;
    off_t size = 0;
    if ((fStatus = file->InitCheck()) != B_OK || (fStatus = file->GetSize(&size)) != B_OK)
        return fStatus;
    // The file is only borrowed for the length of Load; later lookups need nothing but the copy.
    const ReadSome read = [file](uint64 offset, void* buffer, size_t length) {
        return file->ReadAt(off_t(offset), buffer, length);
    };
    // Filled aside and moved in on success, so fSection is either NULL or fully checked. Moving
    // the owner leaves the bytes where they are, and the index stays valid.
    auto section = std::make_unique<Section>();
    fStatus = Load(read, uint64(size), &section->bytes, &section->entries);
    if (fStatus == B_OK)
        fSection = std::move(section);
    return fStatus;
}

// BFile refuses, without blocking, what is not a regular file.
status_t BResources::SetTo(const char* path)
{
    // An open failure is picked up by the other SetTo through InitCheck. The file closes on
    // return.
    BFile file(path, B_READ_ONLY);
    return SetTo(&file);
}

status_t BResources::InitCheck() const
{
    return fStatus;
}

int32 BResources::CountResources() const
{
    // The cast cannot overflow: the size limit leaves room for at most 699050 entries.
    return fSection ? int32(fSection->entries.size()) : 0;
}

bool BResources::GetResourceInfo(int32 index, type_code* type, int32* id, const char** name, size_t* size) const
{
    // Without a section the count is 0, so this test also keeps fSection from being used while
    // NULL.
    if (index < 0 || index >= CountResources())
        return false;
    const Entry& entry = fSection->entries[size_t(index)];
    if (type != nullptr)
        *type = entry.type;
    if (id != nullptr)
        *id = entry.id;
    if (name != nullptr)
        *name = entry.name;
    if (size != nullptr)
        *size = entry.size;
    return true;
}

const void* BResources::LoadResource(type_code type, int32 id, size_t* size) const
{
    for (int32 i = 0; i < CountResources(); i++) {
        const Entry& entry = fSection->entries[size_t(i)];
        // Type and id are unique after ParseEntries, so the first match is the only one.
        if (entry.type == type && entry.id == id) {
            if (size != nullptr)
                *size = entry.size;
            return entry.data;
        }
    }
    return nullptr;
}

const void* BResources::LoadResource(type_code type, const char* name, size_t* size) const
{
    for (int32 i = 0; name != nullptr && i < CountResources(); i++) {
        const Entry& entry = fSection->entries[size_t(i)];
        // Names may repeat within a type; the first in section order wins. strcmp relies on the
        // NUL that ParseEntries checked.
        if (entry.type == type && std::strcmp(entry.name, name) == 0) {
            if (size != nullptr)
                *size = entry.size;
            return entry.data;
        }
    }
    return nullptr;
}
