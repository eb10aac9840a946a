/*
 * Turns planar pictures into interleaved pixels through lookup tables. SetMatrix puts the luma
 * weights, or the rgb flag, into the picture. The PlanarRows constructor reads them once to build
 * its tables, so SetMatrix has to come first. Convert then chooses the sample type, and
 * ConvertSamples adds up table entries for each pixel, rounds, clamps and writes them in the row
 * format's order. Converting changes nothing in the object, so rows can be done in any order.
 */
#include "YCbCrRows.h"

#include <algorithm>
#include <cmath>

#include "PixelRows.h"

namespace pellorin::translation {

namespace {

// Scale and offset that take a stored sample to 0..1 for luma (and RGB), and to -0.5..0.5
// for chroma.
struct Range {
    double lumaOffset, lumaScale, chromaOffset, chromaScale;
};

// A gray picture has no chroma depth, so luma's stands in and the shifts stay valid. Limited range
// scales the 8-bit limits by depth: at 10 bits lumaUnit is 4, black is 64 and the span 876, so
// sample 940 gives (940 - 64) / 876 = 1.
Range RangeOf(const PlanarPicture& picture)
{
    const double lumaMax = double((1 << picture.luma.depth) - 1);
    const int chromaDepth = picture.redDifference.bits != nullptr ? picture.redDifference.depth : picture.luma.depth;
    const double chromaMax = double((1 << chromaDepth) - 1);
    const double half = double(1 << (chromaDepth - 1));
    if (picture.fullRange || picture.rgb)
        return {0, 1 / lumaMax, picture.rgb ? 0 : half, 1 / chromaMax};
    // Depths below 8 would make this shift count negative, which is undefined.
    const double lumaUnit = double(1 << (picture.luma.depth - 8));
    const double chromaUnit = double(1 << (chromaDepth - 8));
    return {16 * lumaUnit, 1 / (219 * lumaUnit), half, 1 / (224 * chromaUnit)};
}

// One entry per value a plane's samples can take.
std::vector<int32> Table(const Plane& plane, double offset, double scale, double factor, double unit)
{
    if (plane.bits == nullptr)
        return {};
    // The size is a power of two, so size - 1 works as the index mask in ConvertSamples.
    std::vector<int32> table(size_t(1) << plane.depth);
    // Entries are signed and not clamped here, because a sum may come back into range.
    // Limited-range 8-bit luma 0 becomes -16 / 219 * 65280, about -4769.
    for (size_t v = 0; v < table.size(); v++)
        table[v] = int32(std::lround((double(v) - offset) * scale * factor * unit));
    return table;
}

}   // namespace

// A refused code leaves the picture as it was. Code 0 leaves the weights alone and the others
// leave rgb alone.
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

PlanarRows::PlanarRows(const PlanarPicture& picture, RowFormat format) : fPicture(picture), fFormat(format)
{
    const bool wide = format == RowFormat::Rgba16;
    // The unit is 255 * 256 = 65280 or 65535 * 16 = 1048560, so sums of three entries stay well
    // inside int32.
    fShift = wide ? 4 : 8;
    fMaximum = wide ? 65535 : 255;
    const double unit = double(fMaximum) * (1 << fShift);   // 1.0 in the tables' fixed point
    const Range range = RangeOf(picture);
    const double kr = picture.kr, kb = picture.kb, kg = 1 - kr - kb;
    fLuma = Table(picture.luma, range.lumaOffset, range.lumaScale, 1, unit);
    const Plane& cb = picture.blueDifference;
    const Plane& cr = picture.redDifference;
    // Green comes straight from the luma plane here, so both green tables stay empty and must not
    // be indexed for rgb.
    if (picture.rgb) {
        fCbToB = Table(cb, range.chromaOffset, range.chromaScale, 1, unit);
        fCrToR = Table(cr, range.chromaOffset, range.chromaScale, 1, unit);
    } else {
        // Solves the luma equation for each colour. With the default weights the factors are 1.402
        // for red, -0.714 and -0.344 for green, and 1.772 for blue.
        fCrToR = Table(cr, range.chromaOffset, range.chromaScale, 2 * (1 - kr), unit);
        fCrToG = Table(cr, range.chromaOffset, range.chromaScale, -2 * kr * (1 - kr) / kg, unit);
        fCbToG = Table(cb, range.chromaOffset, range.chromaScale, -2 * kb * (1 - kb) / kg, unit);
        fCbToB = Table(cb, range.chromaOffset, range.chromaScale, 2 * (1 - kb), unit);
    }
    if (picture.alpha.bits != nullptr) {
        // Alpha is full range whatever fullRange says, and has no fraction bits, so ConvertSamples
        // writes it without the rounding shift.
        fAlpha = Table(picture.alpha, 0, 1.0 / double((1 << picture.alpha.depth) - 1), 1, fMaximum);
        for (int32& a : fAlpha)
            a = std::clamp(a, 0, fMaximum);
    }
}

void PlanarRows::Convert(uint32 y, uint32 width, void* out) const
{
    // Luma's depth sets the sample type for all planes, so chroma and alpha must be stored at the
    // same width.
    if (fPicture.luma.depth > 8)
        ConvertSamples<uint16>(y, width, out);
    else
        ConvertSamples<uint8>(y, width, out);
}

template<typename Sample> void PlanarRows::ConvertSamples(uint32 y, uint32 width, void* out) const
{
    const PlanarPicture& picture = fPicture;
    const bool gray = picture.blueDifference.bits == nullptr;
    // Chroma is repeated, not interpolated: with a shift of 1, rows 6 and 7 both read chroma row
    // 3.
    const uint32 chromaY = y >> picture.chromaShiftY;
    const int shiftX = picture.chromaShiftX;
    const auto* luma = reinterpret_cast<const Sample*>(picture.luma.bits + y * picture.luma.stride);
    const auto* cb = gray
        ? nullptr
        : reinterpret_cast<const Sample*>(picture.blueDifference.bits + chromaY * picture.blueDifference.stride);
    const auto* cr = gray
        ? nullptr
        : reinterpret_cast<const Sample*>(picture.redDifference.bits + chromaY * picture.redDifference.stride);
    const auto* alpha =
        fAlpha.empty() ? nullptr : reinterpret_cast<const Sample*>(picture.alpha.bits + y * picture.alpha.stride);
    // Samples beyond a plane's depth (a damaged stream) are masked into the tables' range.
    const uint32 lumaMask = uint32(fLuma.size() - 1);
    // One mask serves both chroma planes, so their depths must be equal.
    const uint32 chromaMask = gray ? 0 : uint32(fCbToB.size() - 1);
    const uint32 alphaMask = alpha != nullptr ? uint32(fAlpha.size() - 1) : 0;
    const int32 round = 1 << (fShift - 1), maximum = fMaximum;
    // Adding half a unit rounds to nearest. Negative sums clamp to 0.
    auto level = [&](int32 v) { return std::clamp((v + round) >> fShift, 0, maximum); };
    auto* bytes = static_cast<uint8*>(out);
    auto* words = static_cast<uint16*>(out);
    for (uint32 x = 0; x < width; x++) {
        const int32 l = fLuma[luma[x] & lumaMask];
        int32 r = l, g = l, b = l;
        if (!gray) {
            const uint32 u = cb[x >> shiftX] & chromaMask, v = cr[x >> shiftX] & chromaMask;
            if (picture.rgb) {
                b = fCbToB[u];
                r = fCrToR[v];
            } else {
                r = l + fCrToR[v];
                g = l + fCbToG[u] + fCrToG[v];
                b = l + fCbToB[u];
            }
        }
        const int32 a = alpha != nullptr ? fAlpha[alpha[x] & alphaMask] : maximum;
        if (fFormat == RowFormat::Rgba16) {
            words[4 * x] = uint16(level(r));
            words[4 * x + 1] = uint16(level(g));
            words[4 * x + 2] = uint16(level(b));
            words[4 * x + 3] = uint16(a);
            continue;
        }
        const uint8 r8 = uint8(level(r)), g8 = uint8(level(g)), b8 = uint8(level(b)), a8 = uint8(a);
        uint8* pixel = bytes + 4 * x;
        if (fFormat == RowFormat::Rgba8) {
            pixel[0] = r8, pixel[1] = g8, pixel[2] = b8, pixel[3] = a8;
        } else if (picture.premultiplied || alpha == nullptr) {
            pixel[0] = b8, pixel[1] = g8, pixel[2] = r8, pixel[3] = a8;
        } else {
            pixel[0] = MultiplyAlpha(b8, a8), pixel[1] = MultiplyAlpha(g8, a8), pixel[2] = MultiplyAlpha(r8, a8);
            pixel[3] = a8;
        }
    }
}

}   // namespace pellorin::translation
