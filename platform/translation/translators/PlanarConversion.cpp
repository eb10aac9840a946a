#include "PlanarConversion.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "Orientation.h"
#include "translation/ColourTransform.h"
#include "translation/ParallelBands.h"

namespace pellorin::translation {

namespace {

constexpr uint32 kMinBandRows = 16;

// Converts one row into target (width B, G, R, A pixels) through the transform when there
// is one: 16-bit rows for sources of more than 8 bits, so none of their precision is lost
// before it.
void ConvertRow(const PlanarRows& rows, const ColourTransform* transform, bool wide, uint32 y, uint32 width,
    std::vector<uint16>& wideRow, uint8* target)
{
    if (wide) {
        rows.Convert(y, width, wideRow.data());
        transform->ConvertHere(reinterpret_cast<const uint8*>(wideRow.data()), 0, target, 0, width, 1);
        return;
    }
    rows.Convert(y, width, target);
    if (transform != nullptr)
        transform->ConvertHere(target, 0, target, 0, width, 1);
}

}   // namespace

void ConvertPlanes(const PlanarPicture& picture, const ColourProfile* profile, uint32 width, uint32 height,
    int orientation, uint8* bits, size_t stride)
{
    std::unique_ptr<ColourTransform> transform;
    if (!picture.premultiplied) {
        if (picture.luma.depth > 8)
            transform = ColourTransform::ToDisplay(profile, PixelLayout::Rgba16);
        if (!transform)
            transform = ColourTransform::ToDisplay(profile, PixelLayout::Rgba8);
    }
    const bool wide = transform != nullptr && picture.luma.depth > 8;
    const PlanarRows rows(picture,
        wide                       ? RowFormat::Rgba16
            : transform != nullptr ? RowFormat::Rgba8
                                   : RowFormat::Bgra8);
    const bool upright = orientation == 1;
    ForEachBand(height, kMinBandRows, [&](uint32 first, uint32 count) {
        std::vector<uint16> wideRow(wide ? size_t(width) * 4 : 0);
        if (upright) {
            for (uint32 y = first; y < first + count; y++)
                ConvertRow(rows, transform.get(), wide, y, width, wideRow, bits + y * stride);
            return;
        }
        // A few rows at a time into a scratch strip, then turned into place.
        const size_t stripStride = size_t(width) * 4;
        std::vector<uint8> strip(stripStride * kMinBandRows);
        for (uint32 y = first; y < first + count; y += kMinBandRows) {
            const uint32 stripRows = std::min(kMinBandRows, first + count - y);
            for (uint32 i = 0; i < stripRows; i++)
                ConvertRow(rows, transform.get(), wide, y + i, width, wideRow, strip.data() + i * stripStride);
            ReorientRows(strip.data(), y, stripRows, width, height, stripStride, bits, stride, orientation);
        }
    });
}

}   // namespace pellorin::translation
