// A minimal ELF file built by hand around a resource section, whose header fields a test can
// then spoil. The layout is fixed when it is made; Bytes() writes the fields as they are then,
// at that layout, so a spoilt offset points wherever the test made it point.
#pragma once

#include <elf.h>

#include <cstring>
#include <string>
#include <vector>

#include "SupportDefs.h"

template<typename Header, typename Section, unsigned char Class> struct ElfImage {
    enum { kNull, kNames, kResources, kSections };

    Header header{};
    Section sections[kSections]{};
    std::vector<uint8> blob;   // the resource section's content

    explicit ElfImage(std::vector<uint8> resourceSection) : blob(std::move(resourceSection))
    {
        std::memcpy(header.e_ident, ELFMAG, SELFMAG);
        header.e_ident[EI_CLASS] = Class;
        header.e_ident[EI_DATA] = ELFDATA2LSB;
        header.e_ident[EI_VERSION] = EV_CURRENT;
        header.e_type = ET_EXEC;
        header.e_version = EV_CURRENT;
        header.e_ehsize = sizeof(Header);
        header.e_shentsize = sizeof(Section);
        header.e_shnum = kSections;
        header.e_shstrndx = kNames;

        fNamesOffset = sizeof(Header);
        fBlobOffset = Align(fNamesOffset + sizeof(kNameTable));
        fTableOffset = Align(fBlobOffset + blob.size());
        header.e_shoff = fTableOffset;

        sections[kNames].sh_name = 1;
        sections[kNames].sh_type = SHT_STRTAB;
        sections[kNames].sh_offset = fNamesOffset;
        sections[kNames].sh_size = sizeof(kNameTable);
        sections[kResources].sh_name = 11;
        sections[kResources].sh_type = SHT_PROGBITS;
        sections[kResources].sh_flags = SHF_ALLOC;
        sections[kResources].sh_offset = fBlobOffset;
        sections[kResources].sh_size = blob.size();
    }

    std::vector<uint8> Bytes() const
    {
        std::vector<uint8> bytes(fTableOffset + sizeof(sections));
        std::memcpy(bytes.data(), &header, sizeof(header));
        std::memcpy(bytes.data() + fNamesOffset, kNameTable, sizeof(kNameTable));
        std::memcpy(bytes.data() + fBlobOffset, blob.data(), blob.size());
        std::memcpy(bytes.data() + fTableOffset, sections, sizeof(sections));
        return bytes;
    }

private:
    static size_t Align(size_t offset) { return (offset + 7) & ~size_t(7); }

    static constexpr char kNameTable[] = "\0.shstrtab\0.pellorin.rsrc";   // with the final NUL
    size_t fNamesOffset;
    size_t fBlobOffset;
    size_t fTableOffset;
};

using Elf64Image = ElfImage<Elf64_Ehdr, Elf64_Shdr, ELFCLASS64>;
using Elf32Image = ElfImage<Elf32_Ehdr, Elf32_Shdr, ELFCLASS32>;
