// A decoded planar picture (HEIF, AVIF) made into the bitmap: its rows converted from
// YCbCr and from its colour space to the display's, a band of rows per core, and turned
// upright on the way.
#pragma once

#include <cstddef>

#include "SupportDefs.h"
#include "YCbCrRows.h"

namespace pellorin::translation {

class ColourProfile;

// Converts the picture of width x height stored pixels into the bitmap at bits (rows stride
// bytes apart), from profile (nullptr: sRGB) to the display's space, turned and mirrored
// as the EXIF orientation says (the bitmap is height x width when it swaps the axes). The
// pixels are B, G, R, A with alpha premultiplied; a premultiplied picture is shown as
// stored, since its colours cannot go through a transform faithfully. Returns when done.
void ConvertPlanes(const PlanarPicture& picture, const ColourProfile* profile, uint32 width, uint32 height,
    int orientation, uint8* bits, size_t stride);

}   // namespace pellorin::translation
