#include "HeifTranslator.h"

#include <libheif/heif.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "FileTypeBox.h"
#include "HeifItems.h"
#include "HevcDecoder.h"
#include "Orientation.h"
#include "PlanarConversion.h"
#include "ReadWhole.h"
#include "YCbCrRows.h"
#include "translation/BitmapWriter.h"
#include "translation/ColourProfile.h"
#include "translation/Limits.h"
#include "translation/PictureSizeListener.h"
#include "translation/StreamReader.h"

namespace pellorin::translation {

namespace {

struct ContextDeleter {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleDeleter {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageDeleter {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct OptionsDeleter {
    void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};
struct NclxDeleter {
    void operator()(heif_color_profile_nclx* nclx) const { heif_nclx_color_profile_free(nclx); }
};
using ImagePtr = std::unique_ptr<heif_image, ImageDeleter>;
using NclxPtr = std::unique_ptr<heif_color_profile_nclx, NclxDeleter>;

void Initialise()
{
    static std::once_flag once;
    std::call_once(once, [] {
        heif_init(nullptr);   // never undone: its plugins stay loaded
        RegisterHevcDecoder();
    });
}

bool Succeeded(const heif_error& error)
{
    return error.code == heif_error_Ok;
}

// The colour space the picture's colr box gives: an ICC profile, or nclx code points.
std::unique_ptr<ColourProfile> ProfileOf(const heif_image_handle* handle, const heif_color_profile_nclx* nclx)
{
    const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
    if (type == heif_color_profile_type_prof || type == heif_color_profile_type_rICC) {
        const size_t size = heif_image_handle_get_raw_color_profile_size(handle);
        if (size == 0 || size > kMaxProfileBytes)
            return nullptr;
        std::vector<uint8> bytes(size);
        if (!Succeeded(heif_image_handle_get_raw_color_profile(handle, bytes.data())))
            return nullptr;
        return ColourProfile::FromIcc(bytes);
    }
    if (nclx == nullptr)
        return nullptr;
    return ColourProfile::FromCodePoints(nclx->color_primaries, nclx->transfer_characteristics);
}

// The nclx code points of the decoded picture (the codec's own, where the container has
// none), or of the container.
NclxPtr NclxOf(const heif_image_handle* handle, const heif_image* image)
{
    heif_color_profile_nclx* nclx = nullptr;
    if (Succeeded(heif_image_get_nclx_color_profile(image, &nclx)) && nclx != nullptr)
        return NclxPtr(nclx);
    nclx = nullptr;
    if (Succeeded(heif_image_handle_get_nclx_color_profile(handle, &nclx)) && nclx != nullptr)
        return NclxPtr(nclx);
    return nullptr;
}

Plane PlaneOf(const heif_image* image, heif_channel channel)
{
    Plane plane;
    if (!heif_image_has_channel(image, channel))
        return plane;
    int stride = 0;
    plane.bits = heif_image_get_plane_readonly(image, channel, &stride);
    plane.stride = size_t(stride);
    plane.depth = heif_image_get_bits_per_pixel_range(image, channel);
    if (plane.depth < 1 || plane.depth > 16)
        plane.bits = nullptr;
    return plane;
}

// The planes of a decoded picture as libheif holds them, or false for a layout this does
// not convert.
bool ReadPlanes(const heif_image* image, const heif_color_profile_nclx* nclx, PlanarPicture& picture)
{
    const heif_colorspace space = heif_image_get_colorspace(image);
    const heif_chroma chroma = heif_image_get_chroma_format(image);
    picture.alpha = PlaneOf(image, heif_channel_Alpha);
    if (space == heif_colorspace_RGB && chroma == heif_chroma_444) {
        picture.rgb = true;
        picture.luma = PlaneOf(image, heif_channel_G);
        picture.blueDifference = PlaneOf(image, heif_channel_B);
        picture.redDifference = PlaneOf(image, heif_channel_R);
        return picture.luma.bits && picture.blueDifference.bits && picture.redDifference.bits;
    }
    picture.luma = PlaneOf(image, heif_channel_Y);
    if (space == heif_colorspace_monochrome)
        return picture.luma.bits != nullptr;
    if (space != heif_colorspace_YCbCr)
        return false;
    picture.blueDifference = PlaneOf(image, heif_channel_Cb);
    picture.redDifference = PlaneOf(image, heif_channel_Cr);
    picture.chromaShiftX = chroma == heif_chroma_444 ? 0 : 1;
    picture.chromaShiftY = chroma == heif_chroma_420 ? 1 : 0;
    if (chroma != heif_chroma_420 && chroma != heif_chroma_422 && chroma != heif_chroma_444)
        return false;
    if (nclx != nullptr) {
        picture.fullRange = nclx->full_range_flag != 0;
        if (!SetMatrix(picture, nclx->matrix_coefficients))
            return false;
    }
    return picture.luma.bits && picture.blueDifference.bits && picture.redDifference.bits;
}

// Whether the planes the picture has hold samples of one size: bytes, or 16-bit words.
bool SameSampleSize(const PlanarPicture& picture)
{
    const bool wide = picture.luma.depth > 8;
    for (const Plane* plane : {&picture.blueDifference, &picture.redDifference, &picture.alpha}) {
        if (plane->bits != nullptr && (plane->depth > 8) != wide)
            return false;
    }
    return true;
}

// The planes of a decoded picture, or false for a layout this does not convert.
bool PlanesOf(const heif_image* image, const heif_color_profile_nclx* nclx, PlanarPicture& picture)
{
    return ReadPlanes(image, nclx, picture) && SameSampleSize(picture);
}

// Whether each plane the picture has is as large as the bitmap of width x height needs it,
// its chroma subsampled, and no larger: libheif assembles the colour planes and the alpha
// plane of a grid each to the size its own item declares, and a damaged file makes them
// disagree.
bool PlanesFit(const heif_image* image, const PlanarPicture& picture, int width, int height)
{
    const int chromaWidth = (width + picture.chromaShiftX) >> picture.chromaShiftX;
    const int chromaHeight = (height + picture.chromaShiftY) >> picture.chromaShiftY;
    struct Expected {
        heif_channel channel;
        const Plane& plane;
        int width, height;
    };
    const Expected expected[] = {
        {picture.rgb ? heif_channel_B : heif_channel_Cb, picture.blueDifference, picture.rgb ? width : chromaWidth,
            picture.rgb ? height : chromaHeight},
        {picture.rgb ? heif_channel_R : heif_channel_Cr, picture.redDifference, picture.rgb ? width : chromaWidth,
            picture.rgb ? height : chromaHeight},
        {heif_channel_Alpha, picture.alpha, width, height},
    };
    for (const Expected& e : expected) {
        if (e.plane.bits != nullptr
            && (heif_image_get_width(image, e.channel) != e.width
                || heif_image_get_height(image, e.channel) != e.height))
            return false;
    }
    return true;
}

// False when the file's primary item is a grid that assembles a picture of another size
// than the container declares for it (stored, before its transformations), or one beyond
// the limits: libheif allocates the grid's own size whatever the container declares.
bool GridFits(std::span<const uint8> file, int storedWidth, int storedHeight)
{
    const std::optional<GridSize> grid = PrimaryGridSize(file);
    if (!grid)
        return true;
    if (storedWidth > 0 && storedHeight > 0
        && (grid->width != uint32(storedWidth) || grid->height != uint32(storedHeight)))
        return false;
    return FitsLimits(grid->width, grid->height);
}

// Whether the file is HEIF proper, whose pictures are HEVC, not AVIF.
bool IsHevc(std::span<const uint8> head)
{
    const char* mime = heif_get_file_mime_type(head.data(), int(std::min<size_t>(head.size(), kSniffBytes)));
    return mime == nullptr || strcmp(mime, "image/avif") != 0;
}

Decoded DecodeHeif(std::span<const uint8> head, StreamReader& source, BitmapWriter& out)
{
    Initialise();
    std::unique_ptr<uint8[]> data;
    size_t size = 0;
    if (!ReadWhole(source, data, size))
        return Decoded::Broken;
    const std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
    if (!context)
        return Decoded::Broken;
    heif_context_set_maximum_image_size_limit(context.get(), int(kMaxSide));
    heif_context_set_max_decoding_threads(context.get(), int(std::max(1u, std::thread::hardware_concurrency())));
    heif_image_handle* primary = nullptr;
    if (!Succeeded(heif_context_read_from_memory_without_copy(context.get(), data.get(), size, nullptr))
        || !Succeeded(heif_context_get_primary_image_handle(context.get(), &primary)))
        return Decoded::NotMine;   // a sequence without a still picture, for one
    const std::unique_ptr<heif_image_handle, HandleDeleter> handle(primary);

    // The sizes the container declares, before and after its transformations: a picture
    // beyond the limits is refused before a tile of it is decoded.
    const int width = heif_image_handle_get_width(handle.get());
    const int height = heif_image_handle_get_height(handle.get());
    const int storedWidth = heif_image_handle_get_ispe_width(handle.get());
    const int storedHeight = heif_image_handle_get_ispe_height(handle.get());
    if (width <= 0 || height <= 0 || !FitsLimits(uint64(width), uint64(height))
        || (storedWidth > 0 && storedHeight > 0 && !FitsLimits(uint64(storedWidth), uint64(storedHeight)))
        || !GridFits({data.get(), size}, storedWidth, storedHeight))
        return Decoded::Broken;
    // libheif decodes the whole picture before the bitmap is begun: its size is told now,
    // so that a deadline that grows with the size grows before that decode.
    TellPictureSize(uint64(width), uint64(height));

    const std::unique_ptr<heif_decoding_options, OptionsDeleter> options(heif_decoding_options_alloc());
    const HevcThreadsHere threads;
    heif_image* decoded = nullptr;
    if (options && IsHevc(head))
        options->decoder_id = kHevcDecoderId;
    // A turn or mirroring is made while the rows are converted, on every core (libheif's
    // own turns pixel by pixel on one). A crop is left to libheif, and so is a picture with
    // alpha: libheif turns its alpha by the alpha's own properties whatever it is told.
    const std::optional<HeifTransforms> transforms = PrimaryTransforms({data.get(), size});
    int orientation = 1;
    if (options && transforms && !heif_image_handle_has_alpha_channel(handle.get())) {
        options->ignore_transformations = 1;
        orientation = OrientationOfTurnAndMirror(transforms->quarterTurns, transforms->mirror);
    }
    if (!options
        || !Succeeded(
            heif_decode_image(handle.get(), &decoded, heif_colorspace_undefined, heif_chroma_undefined, options.get())))
        return Decoded::NotMine;
    ImagePtr image(decoded);
    NclxPtr nclx = NclxOf(handle.get(), image.get());
    PlanarPicture picture;
    if (!PlanesOf(image.get(), nclx.get(), picture)) {
        // Stored as interleaved RGB, or in a matrix of its own: libheif converts it.
        image.reset();
        if (!Succeeded(heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB, heif_chroma_444, options.get())))
            return Decoded::NotMine;
        image.reset(decoded);
        picture = PlanarPicture();
        if (!PlanesOf(image.get(), nullptr, picture))
            return Decoded::NotMine;
    }
    picture.premultiplied = picture.alpha.bits != nullptr && heif_image_handle_is_premultiplied_alpha(handle.get());

    const int lumaWidth = heif_image_get_width(image.get(), picture.rgb ? heif_channel_G : heif_channel_Y);
    const int lumaHeight = heif_image_get_height(image.get(), picture.rgb ? heif_channel_G : heif_channel_Y);
    if (lumaWidth <= 0 || lumaHeight <= 0 || !PlanesFit(image.get(), picture, lumaWidth, lumaHeight))
        return Decoded::Broken;
    const auto pixelsWide = uint32(lumaWidth);
    const auto pixelsHigh = uint32(lumaHeight);
    const bool alpha = picture.alpha.bits != nullptr;
    const bool swaps = SwapsAxes(orientation);
    uint8* bits =
        out.Begin(swaps ? pixelsHigh : pixelsWide, swaps ? pixelsWide : pixelsHigh, alpha ? B_RGBA32 : B_RGB32);
    if (bits == nullptr)
        return Decoded::Broken;
    const std::unique_ptr<ColourProfile> profile = ProfileOf(handle.get(), nclx.get());
    ConvertPlanes(picture, profile.get(), pixelsWide, pixelsHigh, orientation, bits, size_t(out.BytesPerRow()));
    return Decoded::Success;
}

}   // namespace

const Translator kHeifTranslator = {IdentifyHeif, DecodeHeif};

}   // namespace pellorin::translation
