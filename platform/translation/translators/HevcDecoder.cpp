/*
 * Adapts libde265 to libheif's decoder plugin interface, a table of C callbacks whose opaque
 * decoder pointer is the libde265 context itself. For a picture, a context is made,
 * length-prefixed NAL units are pushed into it, and decoding then flushes it, takes the first
 * picture out and copies its planes into a new heif_image. The thread count reaches the callback
 * that makes the context through a thread-local value, since that callback has no parameter for
 * it; HevcThreadsHere raises the value and must therefore live on the thread where libheif makes
 * the decoder.
 */
#include "HevcDecoder.h"

#include <libde265/de265.h>
#include <libheif/heif.h>
#include <libheif/heif_plugin.h>

#include <algorithm>
#include <cstring>
#include <thread>

namespace pellorin::translation {

namespace {

// Below libheif's own HEVC decoder: this one is used only where a decode asks for it.
constexpr int kPriority = 10;
constexpr int kMaxThreads = 32;

// Read once, in NewDecoder: a later change does not alter the workers of a decoder already made.
thread_local int tThreads = 1;   // what a decoder made on this thread starts

// The error holds the pointer, not a copy of the text, so message must outlive the error: callers
// pass literals or libde265's own error strings.
heif_error Failure(heif_error_code code, heif_suberror_code subcode, const char* message)
{
    return {code, subcode, message};
}

const heif_error kOk = {heif_error_Ok, heif_suberror_Unspecified, "Success"};

const char* Name()
{
    return "libde265 on several threads";
}

// Zero tells libheif that the format is not handled.
int Supports(heif_compression_format format)
{
    return format == heif_compression_HEVC ? kPriority : 0;
}

// A decoder is libde265's context itself.
de265_decoder_context* ContextOf(void* decoder)
{
    return static_cast<de265_decoder_context*>(decoder);
}

heif_error NewDecoder(void** out)
{
    de265_decoder_context* context = de265_new_decoder();
    if (context == nullptr)
        return Failure(heif_error_Memory_allocation_error, heif_suberror_Unspecified, "libde265 has no decoder");
    // Threads that cannot be had leave the decoding to the thread that asks for it.
    de265_start_worker_threads(context, tThreads);
    *out = context;
    return kOk;
}

void FreeDecoder(void* decoder)
{
    de265_free_decoder(ContextOf(decoder));
}

// libde265 has no strict mode: it conceals what it can of a damaged stream.
void SetStrict(void*, int)
{
}

// libheif hands over NAL units, each after its length in four big-endian bytes.
heif_error PushData(void* decoder, const void* data, size_t size)
{
    de265_decoder_context* context = ContextOf(decoder);
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t at = 0;
    // Each turn takes one length and its unit: for the bytes 00 00 00 05 and five more, at goes
    // from 0 to 4 to 9. Both checks subtract at from size, which cannot wrap because at stays
    // within size, whereas at + length could where size_t has 32 bits. Units pushed before a
    // failure stay in the context.
    while (at < size) {
        if (size - at < 4)
            return Failure(heif_error_Decoder_plugin_error, heif_suberror_End_of_data, "truncated NAL length");
        const size_t length =
            size_t(bytes[at]) << 24 | size_t(bytes[at + 1]) << 16 | size_t(bytes[at + 2]) << 8 | size_t(bytes[at + 3]);
        at += 4;
        if (length > size - at)
            return Failure(heif_error_Decoder_plugin_error, heif_suberror_End_of_data, "NAL beyond the data");
        const de265_error error = de265_push_NAL(context, bytes + at, int(length), 0, nullptr);
        if (!de265_isOK(error))
            return Failure(heif_error_Decoder_plugin_error, heif_suberror_Unspecified, de265_get_error_text(error));
        at += length;
    }
    return kOk;
}

// The first picture the pushed units make, decoded.
const de265_image* DecodePicture(de265_decoder_context* context)
{
    // Tells libde265 that no more data will come; without it the decoder may hold the picture back
    // and wait for input.
    de265_flush_data(context);
    for (;;) {
        int more = 0;
        // The picture is asked for before the error is looked at, so one that comes out along with
        // an error is still used. Without a picture, the loop goes on only while libde265 reports
        // more to do and the error, if there is one, is a wait for input.
        const de265_error error = de265_decode(context, &more);
        if (const de265_image* picture = de265_get_next_picture(context))
            return picture;
        if (!more || (!de265_isOK(error) && error != DE265_ERROR_WAITING_FOR_INPUT_DATA))
            return nullptr;
    }
}

heif_chroma ChromaOf(de265_chroma chroma)
{
    switch (chroma) {
    case de265_chroma_mono:
        return heif_chroma_monochrome;
    case de265_chroma_420:
        return heif_chroma_420;
    case de265_chroma_422:
        return heif_chroma_422;
    default:
        return heif_chroma_444;
    }
}

// Copies the picture's planes into a heif_image, with the colour the stream records.
heif_error ImageOf(const de265_image* picture, heif_image** out)
{
    const heif_chroma chroma = ChromaOf(de265_get_chroma_format(picture));
    const bool gray = chroma == heif_chroma_monochrome;
    heif_image* image = nullptr;
    heif_error error = heif_image_create(de265_get_image_width(picture, 0), de265_get_image_height(picture, 0),
        gray ? heif_colorspace_monochrome : heif_colorspace_YCbCr, chroma, &image);
    if (error.code != heif_error_Ok)
        return error;
    const heif_channel channels[] = {heif_channel_Y, heif_channel_Cb, heif_channel_Cr};
    for (int c = 0; c < (gray ? 1 : 3); c++) {
        // Planes differ in size: in 4:2:0, a 100 x 50 picture has chroma planes of 50 x 25.
        const int width = de265_get_image_width(picture, c), height = de265_get_image_height(picture, c);
        const int depth = de265_get_bits_per_pixel(picture, c);
        int sourceStride = 0;
        const uint8_t* source = de265_get_image_plane(picture, c, &sourceStride);
        error = heif_image_add_plane(image, channels[c], width, height, depth);
        // The image belongs to this function until it is stored in out, so a failure here has to
        // release it.
        if (error.code != heif_error_Ok || source == nullptr) {
            heif_image_release(image);
            return error.code != heif_error_Ok
                ? error
                : Failure(heif_error_Decoder_plugin_error, heif_suberror_Unspecified, "a plane is missing");
        }
        int targetStride = 0;
        uint8_t* target = heif_image_get_plane(image, channels[c], &targetStride);
        // Samples deeper than 8 bits take two bytes: a row of 100 at depth 10 is 200 bytes. Rows
        // are copied one at a time because the two libraries may pad them to different strides.
        const size_t rowBytes = size_t(width) * (depth > 8 ? 2 : 1);
        for (int y = 0; y < height; y++)
            memcpy(target + size_t(y) * size_t(targetStride), source + size_t(y) * size_t(sourceStride), rowBytes);
    }
    // Code points of 2 are "unspecified", what libde265 answers for a stream without them:
    // the container's colr box then speaks.
    const int primaries = de265_get_image_colour_primaries(picture);
    const int transfer = de265_get_image_transfer_characteristics(picture);
    const int matrix = de265_get_image_matrix_coefficients(picture);
    // One specified code is enough to record all three: primaries 9 with transfer 2 and matrix 2
    // still make a profile. If its allocation fails, the image is returned without one.
    heif_color_profile_nclx* nclx =
        primaries != 2 || transfer != 2 || matrix != 2 ? heif_nclx_color_profile_alloc() : nullptr;
    if (nclx != nullptr) {
        nclx->color_primaries = heif_color_primaries(primaries);
        nclx->transfer_characteristics = heif_transfer_characteristics(transfer);
        nclx->matrix_coefficients = heif_matrix_coefficients(matrix);
        nclx->full_range_flag = uint8_t(de265_get_image_full_range_flag(picture));
        // The image takes a copy, so the profile is still freed here.
        heif_image_set_nclx_color_profile(image, nclx);
        heif_nclx_color_profile_free(nclx);
    }
    *out = image;
    return kOk;
}

heif_error DecodeImage(void* decoder, heif_image** out)
{
    de265_decoder_context* context = ContextOf(decoder);
    const de265_image* picture = DecodePicture(context);
    if (picture == nullptr)
        return Failure(heif_error_Decoder_plugin_error, heif_suberror_Unspecified, "libde265 made no picture");
    // The picture's memory belongs to the context, so its samples are copied out before the
    // release.
    const heif_error error = ImageOf(picture, out);
    de265_release_next_picture(context);
    return error;
}

// libheif keeps a pointer to this table, so it must stay in static storage. The version tells
// libheif which of the fields it may read, and id_name is what a decode's decoder_id is matched
// against.
const heif_decoder_plugin kPlugin = {
    .plugin_api_version = 3,
    .get_plugin_name = Name,
    .init_plugin = nullptr,
    .deinit_plugin = nullptr,
    .does_support_format = Supports,
    .new_decoder = NewDecoder,
    .free_decoder = FreeDecoder,
    .push_data = PushData,
    .decode_image = DecodeImage,
    .set_strict_decoding = SetStrict,
    .id_name = kHevcDecoderId,
};

}   // namespace

HevcThreadsHere::HevcThreadsHere()
{
    // hardware_concurrency may answer 0 when the count is unknown, which becomes 1; 64 cores
    // become 32.
    tThreads = std::clamp(int(std::thread::hardware_concurrency()), 1, kMaxThreads);
}

HevcThreadsHere::~HevcThreadsHere()
{
    // Goes back to 1, not to an earlier value, so two of these should not overlap on one thread.
    tThreads = 1;
}

void RegisterHevcDecoder()
{
    heif_register_decoder_plugin(&kPlugin);
}

}   // namespace pellorin::translation
