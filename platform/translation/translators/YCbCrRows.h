// Rows of a picture decoded into planes (luma and subsampled chroma, or R, G and B, and
// perhaps alpha), as video codecs and so HEIF and AVIF deliver them, converted into rows
// of pixels. Each call converts one row, so rows can be converted on several threads.
#pragma once

#include <cstddef>
#include <vector>

#include "SupportDefs.h"

namespace pellorin::translation {

struct Plane {
    const uint8* bits = nullptr;   // 8-bit samples, or 16-bit ones in native order
    size_t stride = 0;   // bytes
    int depth = 8;   // significant bits of a sample, 8 to 16
};

struct PlanarPicture {
    Plane luma;   // or G when rgb
    Plane blueDifference;   // Cb, or B when rgb; none for a gray picture
    Plane redDifference;   // Cr, or R when rgb
    Plane alpha;   // none when opaque
    int chromaShiftX = 0;   // 1 when chroma has half the columns
    int chromaShiftY = 0;   // 1 when chroma has half the rows
    bool rgb = false;   // the planes hold G, B, R (the identity matrix)
    bool fullRange = true;
    bool premultiplied = false;   // colour planes already multiplied by alpha
    double kr = 0.299, kb = 0.114;   // the luma weights of red and blue (BT.601 unless told)
};

enum class RowFormat {
    Bgra8,   // B, G, R, A, alpha premultiplied (255 when opaque): the bitmap's own
    Rgba8,   // R, G, B and straight alpha (255 when opaque)
    Rgba16,   // R, G, B and straight alpha, 16 bits each, native order
};

// The luma weights of an H.273 matrix coefficients code point into picture; false for the
// code points this does not convert (the caller lets the library convert such pictures).
bool SetMatrix(PlanarPicture& picture, int matrixCoefficients);

// The conversion of a picture's rows into one format, its arithmetic tabulated once per
// picture (one entry per sample value), so a row costs a few lookups and additions per
// pixel. The picture's planes must outlive it; any number of threads may convert with it.
class PlanarRows {
public:
    PlanarRows(const PlanarPicture& picture, RowFormat format);

    // Converts row y, width pixels, into out (room for width pixels in the format).
    void Convert(uint32 y, uint32 width, void* out) const;

private:
    template<typename Sample> void ConvertSamples(uint32 y, uint32 width, void* out) const;

    const PlanarPicture& fPicture;
    RowFormat fFormat;
    int fShift;   // of the fixed point the tables hold their values in
    int32 fMaximum;   // the largest output value
    // Luma (or G) and the contributions of the chroma samples to R, G and B (or B and R
    // themselves), in output units with fShift bits of fraction; alpha in output units.
    std::vector<int32> fLuma, fCrToR, fCbToG, fCrToG, fCbToB;
    std::vector<int32> fAlpha;
};

}   // namespace pellorin::translation
