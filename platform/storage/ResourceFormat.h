// The layout of the resource section that the build links into an executable and
// BResources reads back. Shared by the writer (tools/make-resources) and the reader.
//
// The section is named kSectionName in the ELF file. Every integer is little-endian:
//
//   header    magic (uint32), format version (uint32), count (uint32), total size (uint32)
//   entries   count x { type (uint32), id (int32), name offset (uint32), name length (uint32),
//                       data offset (uint32), data size (uint32) }
//   then      the names, each followed by a NUL, and the data, at the entries' offsets
//
// Offsets count from the header's first byte; everything lies within the total size, which
// may be smaller than the section (a compiler may pad the section's end).
#pragma once

#include "SupportDefs.h"

namespace pellorin::resources {

inline constexpr char kSectionName[] = ".pellorin.rsrc";
inline constexpr uint32 kMagic = FourCC("PRSC");
inline constexpr uint32 kFormatVersion = 1;
inline constexpr uint32 kHeaderSize = 16;
inline constexpr uint32 kEntrySize = 24;
// Identity resources are a few kilobytes; the reader refuses a section beyond this.
inline constexpr uint32 kMaxSectionSize = 16 << 20;

inline uint32 LoadLE32(const uint8* p)
{
    return uint32(p[0]) | (uint32(p[1]) << 8) | (uint32(p[2]) << 16) | (uint32(p[3]) << 24);
}

inline void StoreLE32(uint8* p, uint32 value)
{
    for (int i = 0; i < 4; i++)
        p[i] = uint8(value >> (8 * i));
}

}   // namespace pellorin::resources
