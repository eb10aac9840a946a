#include "YCbCrRows.h"

#include <algorithm>

#include "PixelRows.h"

namespace pellorin::translation {

namespace {

float Sample(const Plane& plane, uint32 x, uint32 y)
{
    const uint8* row = plane.bits + y * plane.stride;
    return plane.depth > 8 ? float(reinterpret_cast<const uint16*>(row)[x]) : float(row[x]);
}

float Clamp(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

// Scale and offset that take a stored sample to 0..1 for luma (and RGB), and to -0.5..0.5
// for chroma.
struct Range {
    float lumaOffset, lumaScale, chromaOffset, chromaScale, alphaScale;
};

Range RangeOf(const PlanarPicture& picture)
{
    const float lumaMax = float((1 << picture.luma.depth) - 1);
    const int chromaDepth = picture.redDifference.bits != nullptr ? picture.redDifference.depth : picture.luma.depth;
    const float chromaMax = float((1 << chromaDepth) - 1);
    const float half = float(1 << (chromaDepth - 1));
    const float alphaScale = picture.alpha.bits != nullptr ? 1.0f / float((1 << picture.alpha.depth) - 1) : 0;
    if (picture.fullRange || picture.rgb)
        return {0, 1 / lumaMax, picture.rgb ? 0 : half, 1 / chromaMax, alphaScale};
    const float lumaUnit = float(1 << (picture.luma.depth - 8));
    const float chromaUnit = float(1 << (chromaDepth - 8));
    return {16 * lumaUnit, 1 / (219 * lumaUnit), half, 1 / (224 * chromaUnit), alphaScale};
}

}   // namespace

bool SetMatrix(PlanarPicture& picture, int matrixCoefficients)
{
    switch (matrixCoefficients) {
    case 0:
        picture.rgb = true;
        return true;
    case 1:
        picture.kr = 0.2126, picture.kb = 0.0722;
        return true;
    case 2:   // unspecified: as libheif and the codecs take it
    case 5:
    case 6:
        picture.kr = 0.299, picture.kb = 0.114;
        return true;
    case 4:
        picture.kr = 0.30, picture.kb = 0.11;
        return true;
    case 7:
        picture.kr = 0.212, picture.kb = 0.087;
        return true;
    case 9:
        picture.kr = 0.2627, picture.kb = 0.0593;
        return true;
    default:
        return false;
    }
}

void ConvertPlanarRow(const PlanarPicture& picture, uint32 y, uint32 width, RowFormat format, void* out)
{
    const Range range = RangeOf(picture);
    const float kr = float(picture.kr), kb = float(picture.kb), kg = 1 - kr - kb;
    const float crToR = 2 * (1 - kr), cbToB = 2 * (1 - kb);
    const float cbToG = -2 * kb * (1 - kb) / kg, crToG = -2 * kr * (1 - kr) / kg;
    const bool gray = picture.blueDifference.bits == nullptr;
    const bool hasAlpha = picture.alpha.bits != nullptr;
    const uint32 chromaY = y >> picture.chromaShiftY;
    auto* bytes = static_cast<uint8*>(out);
    auto* words = static_cast<uint16*>(out);
    for (uint32 x = 0; x < width; x++) {
        const float luma = (Sample(picture.luma, x, y) - range.lumaOffset) * range.lumaScale;
        float r = luma, g = luma, b = luma;
        if (!gray) {
            const uint32 chromaX = x >> picture.chromaShiftX;
            const float cb =
                (Sample(picture.blueDifference, chromaX, chromaY) - range.chromaOffset) * range.chromaScale;
            const float cr = (Sample(picture.redDifference, chromaX, chromaY) - range.chromaOffset) * range.chromaScale;
            if (picture.rgb) {
                b = cb;
                r = cr;
            } else {
                r = luma + crToR * cr;
                g = luma + cbToG * cb + crToG * cr;
                b = luma + cbToB * cb;
            }
        }
        float a = hasAlpha ? Clamp(Sample(picture.alpha, x, y) * range.alphaScale) : 1.0f;
        r = Clamp(r), g = Clamp(g), b = Clamp(b);
        if (format == RowFormat::Rgba16) {
            words[4 * x] = uint16(r * 65535 + 0.5f);
            words[4 * x + 1] = uint16(g * 65535 + 0.5f);
            words[4 * x + 2] = uint16(b * 65535 + 0.5f);
            words[4 * x + 3] = uint16(a * 65535 + 0.5f);
            continue;
        }
        const uint8 r8 = uint8(r * 255 + 0.5f), g8 = uint8(g * 255 + 0.5f), b8 = uint8(b * 255 + 0.5f);
        const uint8 a8 = uint8(a * 255 + 0.5f);
        uint8* pixel = bytes + 4 * x;
        if (format == RowFormat::Rgba8) {
            pixel[0] = r8, pixel[1] = g8, pixel[2] = b8, pixel[3] = a8;
        } else if (picture.premultiplied || !hasAlpha) {
            pixel[0] = b8, pixel[1] = g8, pixel[2] = r8, pixel[3] = a8;
        } else {
            pixel[0] = MultiplyAlpha(b8, a8), pixel[1] = MultiplyAlpha(g8, a8), pixel[2] = MultiplyAlpha(r8, a8);
            pixel[3] = a8;
        }
    }
}

}   // namespace pellorin::translation
