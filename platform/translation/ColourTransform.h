// The conversion of a picture's pixels from its colour space to the display's, built once
// per picture with lcms (perceptual intent) and run over bands of rows on every core.
#pragma once

#include <cstddef>
#include <memory>

#include "SupportDefs.h"

namespace pellorin::translation {

class ColourProfile;
class MatrixShaperTransform;

// How the pixels handed to Convert are laid out.
enum class PixelLayout {
    Bgrx8,   // B, G, R and a fourth byte that is kept (a gray profile reads B)
    Rgba8,   // R, G, B and straight alpha (a gray profile reads R)
    Cmyk8,   // C, M, Y, K, 255 = full ink
    InvertedCmyk8,   // C, M, Y, K, 0 = full ink, as Adobe's encoders store them
    Rgb16,   // R, G, B, 16 bits each in native order (a gray profile reads R)
    Rgba16,   // R, G, B and straight alpha, 16 bits each in native order
};

class ColourTransform {
public:
    ~ColourTransform();
    ColourTransform(const ColourTransform&) = delete;
    ColourTransform& operator=(const ColourTransform&) = delete;

    // From source (nullptr: an untagged picture, taken as sRGB) to the display's space, for
    // pixels in layout. nullptr when there is nothing to do (the two spaces are sRGB), or
    // when the profile does not fit the layout or lcms cannot link it: the caller then
    // shows the pixels as they are, with the 8-bit conversion it makes anyway.
    static std::unique_ptr<ColourTransform> ToDisplay(const ColourProfile* source, PixelLayout layout);

    // Converts width x height pixels at source (rows sourceStride bytes apart) into
    // B, G, R, A bytes at target (rows targetStride apart): alpha premultiplied for the
    // layouts with alpha, 255 for the others except Bgrx8, whose fourth byte is kept. For
    // the 8-bit layouts source may be target. Runs on every core; returns when done.
    void Convert(const uint8* source, size_t sourceStride, uint8* target, size_t targetStride, uint32 width,
        uint32 height) const;
    // The same on the calling thread alone.
    void ConvertHere(const uint8* source, size_t sourceStride, uint8* target, size_t targetStride, uint32 width,
        uint32 height) const;

private:
    ColourTransform(PixelLayout layout, void* transform, std::unique_ptr<MatrixShaperTransform> fast);

    PixelLayout fLayout;
    void* fTransform;   // lcms's cmsHTRANSFORM, owned; nullptr when fFast does the work
    std::unique_ptr<MatrixShaperTransform> fFast;
};

}   // namespace pellorin::translation
