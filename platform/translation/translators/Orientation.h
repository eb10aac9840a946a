// EXIF orientation: reading it from an EXIF block, and turning pixels upright by it.
#pragma once

#include <cstddef>
#include <span>

#include "SupportDefs.h"

namespace pellorin::translation {

// The orientation (1 to 8, tag 0x0112 of the first IFD) that a TIFF-structured EXIF block
// (what follows "Exif\0\0") records; 1 when it records none or is malformed.
int ExifOrientation(std::span<const uint8> tiff);

// The orientation that turns a picture quarterTurns quarters anticlockwise, then mirrors it
// as mirror says: -1 not at all, 0 top to bottom, 1 left to right (as HEIF's irot and
// imir boxes do, in that order).
int OrientationOfTurnAndMirror(int quarterTurns, int mirror);

// Orientations 5 to 8 turn the picture a quarter: its width and height trade places.
constexpr bool SwapsAxes(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

// Copies rows firstRow to firstRow + rowCount - 1 of a stored picture of width x height,
// 32-bit pixels given at source (its first row is row firstRow, rows sourceStride bytes
// apart), into target, turned and mirrored as orientation says so that the picture appears
// upright. target has room for the upright picture (height x width when SwapsAxes) with
// rows targetStride bytes apart. A picture can so be turned band by band as it decodes.
void ReorientRows(const uint8* source, uint32 firstRow, uint32 rowCount, uint32 width, uint32 height,
    size_t sourceStride, uint8* target, size_t targetStride, int orientation);

// Copies count 32-bit pixels from source, the run that starts at (x, y) of a stored picture
// of width x height, to where orientation puts them in target (as ReorientRows), so that
// a picture can be turned as a decoder hands it over in runs.
void ReorientRun(const uint8* source, uint32 x, uint32 y, uint32 count, uint32 width, uint32 height, uint8* target,
    size_t targetStride, int orientation);

}   // namespace pellorin::translation
