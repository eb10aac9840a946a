/*
 * Converts decoded pixels from a picture's colour space to the display's. ToDisplay chooses the
 * means: none when both are sRGB, a matrix-shaper path for suitable 8-bit pixels, or a general
 * lcms transform. Convert then splits the picture into bands, and ConvertHere converts each row
 * and settles its alpha byte. An object holds either fFast or fTransform, and ConvertHere relies
 * on one being set.
 */
#include "ColourTransform.h"

#include <lcms2.h>

#include "ColourProfile.h"
#include "DisplayProfile.h"
#include "MatrixShaperTransform.h"
#include "ParallelBands.h"
#include "translators/PixelRows.h"

namespace pellorin::translation {

namespace {

// Gray samples read from the first channel of a pixel, the others skipped.
constexpr cmsUInt32Number GrayOf(int bytes, int extra)
{
    // The skipped channels make up the rest of the pixel: GrayOf(1, 3) steps 4 bytes and GrayOf(2,
    // 2) steps 6, as the RGB layouts do.
    return COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | BYTES_SH(bytes) | EXTRA_SH(extra);
}

struct Formats {
    cmsUInt32Number input = 0;
    cmsUInt32Number output = 0;
    cmsUInt32Number flags = 0;
};

// lcms's formats for a layout and a source model; false when the two do not go together.
bool FormatsFor(PixelLayout layout, ColourModel model, Formats& formats)
{
    const bool gray = model == ColourModel::Gray;
    const bool cmyk = model == ColourModel::Cmyk;
    switch (layout) {
    case PixelLayout::Bgrx8:
        formats = {gray ? GrayOf(1, 3) : TYPE_BGRA_8, TYPE_BGRA_8};
        return !cmyk;
    case PixelLayout::Rgba8:
        formats = {gray ? GrayOf(1, 3) : TYPE_RGBA_8, TYPE_RGBA_8};
        return !cmyk;
    case PixelLayout::Cmyk8:
    case PixelLayout::InvertedCmyk8:
        formats = {layout == PixelLayout::Cmyk8 ? cmsUInt32Number(TYPE_CMYK_8) : TYPE_CMYK_8_REV, TYPE_BGRA_8};
        return cmyk;
    case PixelLayout::Rgb16:
        formats = {gray ? GrayOf(2, 2) : TYPE_RGB_16, TYPE_BGRA_8};
        return !cmyk;
    case PixelLayout::Rgba16:
        // lcms leaves alpha out of a conversion unless this flag asks for it to be copied, here
        // from 16 bits to 8.
        formats = {TYPE_RGBA_16, TYPE_RGBA_8, cmsFLAGS_COPY_ALPHA};
        return model == ColourModel::Rgb;
    }
    return false;
}

bool HasAlpha(PixelLayout layout)
{
    return layout == PixelLayout::Rgba8 || layout == PixelLayout::Rgba16;
}

void SetOpaque(uint8* row, uint32 width)
{
    for (uint32 x = 0; x < width; x++)
        row[4 * x + 3] = 255;
}

}   // namespace

ColourTransform::ColourTransform(PixelLayout layout, void* transform, std::unique_ptr<MatrixShaperTransform> fast)
    : fLayout(layout), fTransform(transform), fFast(std::move(fast))
{
}

ColourTransform::~ColourTransform()
{
    // Null when the matrix-shaper path is in use.
    if (fTransform != nullptr)
        cmsDeleteTransform(fTransform);
}

std::unique_ptr<ColourTransform> ColourTransform::ToDisplay(const ColourProfile* source, PixelLayout layout)
{
    // Holding the shared pointer keeps the display profile alive while the transform is built from
    // it.
    const std::shared_ptr<const ColourProfile> display = DisplayProfile();
    const bool sourceIsSrgb = source == nullptr || source->IsSrgb();
    // A null display profile stands for sRGB, so there is nothing to convert. Failures below
    // return nullptr as well, so the caller cannot tell the two apart.
    if (sourceIsSrgb && display == nullptr)
        return nullptr;
    std::unique_ptr<ColourProfile> srgb;
    if (source == nullptr) {
        srgb = ColourProfile::Srgb();
        source = srgb.get();
    }
    std::unique_ptr<ColourProfile> srgbTarget;
    const ColourProfile* target = display.get();
    if (target == nullptr) {
        srgbTarget = ColourProfile::Srgb();
        target = srgbTarget.get();
    }
    Formats formats;
    // Srgb() can fail, so both pointers are checked before source is used. A CMYK profile on an
    // RGB layout, or the reverse, ends here too.
    if (source == nullptr || target == nullptr || !FormatsFor(layout, source->Model(), formats))
        return nullptr;
    // 8-bit RGB between two matrix-shaper spaces, the common case, has a path of its own.
    if (layout == PixelLayout::Bgrx8 || layout == PixelLayout::Rgba8) {
        if (std::unique_ptr<MatrixShaperTransform> fast =
                MatrixShaperTransform::Make(source->Handle(), target->Handle()))
            return std::unique_ptr<ColourTransform>(new ColourTransform(layout, nullptr, std::move(fast)));
    }
    // Profiles made locally are closed on return; lcms does not need them once the transform
    // exists.
    cmsHTRANSFORM transform = cmsCreateTransform(
        source->Handle(), formats.input, target->Handle(), formats.output, INTENT_PERCEPTUAL, formats.flags);
    if (transform == nullptr)
        return nullptr;
    return std::unique_ptr<ColourTransform>(new ColourTransform(layout, transform, nullptr));
}

void ColourTransform::ConvertHere(
    const uint8* source, size_t sourceStride, uint8* target, size_t targetStride, uint32 width, uint32 height) const
{
    for (uint32 y = 0; y < height; y++) {
        const uint8* from = source + y * sourceStride;
        uint8* to = target + y * targetStride;
        if (fFast)
            fFast->ConvertRow(from, to, width, fLayout == PixelLayout::Bgrx8);
        else
            cmsDoTransform(fTransform, from, to, width);
        // Premultiplying comes after the conversion, because the colour curves are not linear and
        // need the straight colour values. It works in place on the target row.
        if (HasAlpha(fLayout))
            RgbaToPremultipliedBgra(to, to, width);   // lcms wrote straight R, G, B, A
        else if (fLayout != PixelLayout::Bgrx8)
            SetOpaque(to, width);
    }
}

void ColourTransform::Convert(
    const uint8* source, size_t sourceStride, uint8* target, size_t targetStride, uint32 width, uint32 height) const
{
    // Bands of a few dozen rows: fewer, and starting threads costs more than it saves.
    constexpr uint32 kMinBandRows = 32;
    // Each band gets pointers to its own first row: with a stride of 4000, a band starting at row
    // 32 begins 128000 bytes in. Bands write separate target rows, so they need no lock between
    // them.
    ForEachBand(height, kMinBandRows, [&](uint32 first, uint32 count) {
        ConvertHere(
            source + first * sourceStride, sourceStride, target + first * targetStride, targetStride, width, count);
    });
}

}   // namespace pellorin::translation
