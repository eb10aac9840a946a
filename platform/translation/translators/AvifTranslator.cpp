#include "AvifTranslator.h"

#if PELLORIN_HAVE_AVIF

#include <avif/avif.h>

#include <algorithm>
#include <memory>
#include <thread>

#include "FileTypeBox.h"
#include "Orientation.h"
#include "PlanarConversion.h"
#include "ReadWhole.h"
#include "YCbCrRows.h"
#include "translation/BitmapWriter.h"
#include "translation/ColourProfile.h"
#include "translation/DecodeBudget.h"
#include "translation/Limits.h"
#include "translation/StreamReader.h"

namespace pellorin::translation {

namespace {

struct DecoderDeleter {
    void operator()(avifDecoder* decoder) const { avifDecoderDestroy(decoder); }
};

Plane PlaneOf(const uint8* bits, uint32 rowBytes, int depth)
{
    Plane plane;
    plane.bits = bits;
    plane.stride = rowBytes;
    plane.depth = depth;
    return plane;
}

// The planes of a decoded picture, or false for a layout or matrix this does not convert.
bool PlanesOf(const avifImage& image, PlanarPicture& picture)
{
    const int depth = int(image.depth);
    if (depth < 8 || depth > 16 || image.yuvPlanes[AVIF_CHAN_Y] == nullptr)
        return false;
    picture.luma = PlaneOf(image.yuvPlanes[AVIF_CHAN_Y], image.yuvRowBytes[AVIF_CHAN_Y], depth);
    if (image.alphaPlane != nullptr)
        picture.alpha = PlaneOf(image.alphaPlane, image.alphaRowBytes, depth);
    picture.premultiplied = image.alphaPlane != nullptr && image.alphaPremultiplied;
    if (image.yuvFormat == AVIF_PIXEL_FORMAT_YUV400)
        return true;
    if (image.yuvPlanes[AVIF_CHAN_U] == nullptr || image.yuvPlanes[AVIF_CHAN_V] == nullptr)
        return false;
    picture.blueDifference = PlaneOf(image.yuvPlanes[AVIF_CHAN_U], image.yuvRowBytes[AVIF_CHAN_U], depth);
    picture.redDifference = PlaneOf(image.yuvPlanes[AVIF_CHAN_V], image.yuvRowBytes[AVIF_CHAN_V], depth);
    switch (image.yuvFormat) {
    case AVIF_PIXEL_FORMAT_YUV444:
        break;
    case AVIF_PIXEL_FORMAT_YUV422:
        picture.chromaShiftX = 1;
        break;
    case AVIF_PIXEL_FORMAT_YUV420:
        picture.chromaShiftX = picture.chromaShiftY = 1;
        break;
    default:
        return false;
    }
    picture.fullRange = image.yuvRange == AVIF_RANGE_FULL;
    if (!SetMatrix(picture, int(image.matrixCoefficients)))
        return false;
    return !picture.rgb || image.yuvFormat == AVIF_PIXEL_FORMAT_YUV444;   // G, B and R at full size
}

// Moves every plane's start to the clean aperture's corner, and the size to its own; a
// clap box that does not describe a crop inside the picture is ignored, as libavif says.
void Crop(const avifImage& image, PlanarPicture& picture, uint32& width, uint32& height)
{
    if ((image.transformFlags & AVIF_TRANSFORM_CLAP) == 0)
        return;
    avifCropRect rect;
    avifDiagnostics diagnostics;
    if (!avifCropRectConvertCleanApertureBox(&rect, &image.clap, width, height, image.yuvFormat, &diagnostics))
        return;
    const size_t sampleBytes = image.depth > 8 ? 2 : 1;
    auto offset = [&](Plane& plane, int shiftX, int shiftY) {
        if (plane.bits != nullptr)
            plane.bits += (rect.y >> shiftY) * plane.stride + (rect.x >> shiftX) * sampleBytes;
    };
    offset(picture.luma, 0, 0);
    offset(picture.alpha, 0, 0);
    offset(picture.blueDifference, picture.chromaShiftX, picture.chromaShiftY);
    offset(picture.redDifference, picture.chromaShiftX, picture.chromaShiftY);
    width = rect.width;
    height = rect.height;
}

// The EXIF orientation that turns the stored picture as its irot box (a quarter turn
// anticlockwise per step) and then its imir box (mode 0 top to bottom, 1 left to right) do.
int OrientationOf(const avifImage& image)
{
    const int turn = (image.transformFlags & AVIF_TRANSFORM_IROT) != 0 ? image.irot.angle & 3 : 0;
    const int mirror = (image.transformFlags & AVIF_TRANSFORM_IMIR) != 0 ? image.imir.mode & 1 : -1;
    return OrientationOfTurnAndMirror(turn, mirror);
}

// The colour space of the picture: its ICC profile, or its nclx code points.
std::unique_ptr<ColourProfile> ProfileOf(const avifImage& image)
{
    if (image.icc.size > 0)
        return ColourProfile::FromIcc({image.icc.data, image.icc.size});
    return ColourProfile::FromCodePoints(int(image.colorPrimaries), int(image.transferCharacteristics));
}

Decoded DecodeAvif(std::span<const uint8>, StreamReader& source, BitmapWriter& out)
{
    DecodeBudget budget;
    std::unique_ptr<uint8[]> data;
    size_t size = 0;
    if (!ReadWhole(source, data, size))
        return Decoded::Broken;
    const std::unique_ptr<avifDecoder, DecoderDeleter> decoder(avifDecoderCreate());
    if (!decoder)
        return Decoded::Broken;
    decoder->maxThreads = int(std::max(1u, std::thread::hardware_concurrency()));
    decoder->imageSizeLimit = uint32(kMaxPixels);
    decoder->imageDimensionLimit = uint32(kMaxSide);
    decoder->strictFlags = AVIF_STRICT_DISABLED;   // as lenient as libheif with what writers omit
    decoder->ignoreExif = AVIF_TRUE;
    decoder->ignoreXMP = AVIF_TRUE;
    if (avifDecoderSetIOMemory(decoder.get(), data.get(), size) != AVIF_RESULT_OK
        || avifDecoderParse(decoder.get()) != AVIF_RESULT_OK)
        return Decoded::NotMine;   // a layout libavif does not read, for one: libheif may

    // The size the container declares: a picture beyond the limits is refused before a
    // sample of it is decoded.
    const avifImage& declared = *decoder->image;
    if (!FitsLimits(declared.width, declared.height))
        return Decoded::Broken;
    budget.AllowFor(declared.width, declared.height);
    const avifResult decoded = avifDecoderNextImage(decoder.get());
    if (decoded == AVIF_RESULT_NO_CODEC_AVAILABLE || decoded == AVIF_RESULT_NOT_IMPLEMENTED)
        return Decoded::NotMine;   // libheif's codecs may read it
    if (decoded != AVIF_RESULT_OK)
        return Decoded::Broken;   // damaged: libheif would hand the same samples to the same dav1d
    if (budget.Expired())
        return Decoded::Broken;

    const avifImage& image = *decoder->image;
    PlanarPicture picture;
    if (!PlanesOf(image, picture))
        return Decoded::NotMine;   // in a matrix of its own: libheif converts it
    uint32 width = image.width, height = image.height;
    Crop(image, picture, width, height);
    const int orientation = OrientationOf(image);
    const bool swaps = SwapsAxes(orientation);
    uint8* bits =
        out.Begin(swaps ? height : width, swaps ? width : height, picture.alpha.bits != nullptr ? B_RGBA32 : B_RGB32);
    if (bits == nullptr)
        return Decoded::Broken;
    const std::unique_ptr<ColourProfile> profile = ProfileOf(image);
    ConvertPlanes(picture, profile.get(), width, height, orientation, bits, size_t(out.BytesPerRow()));
    return Decoded::Success;
}

}   // namespace

const Translator kAvifTranslator = {IdentifyAvif, DecodeAvif};

}   // namespace pellorin::translation

#endif
