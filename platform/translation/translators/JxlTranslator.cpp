#include "JxlTranslator.h"

#if PELLORIN_HAVE_JXL

#include <jxl/decode.h>
#include <jxl/decode_cxx.h>
#include <jxl/thread_parallel_runner.h>
#include <jxl/thread_parallel_runner_cxx.h>

#include <cstdio>
#include <memory>
#include <new>

#include "PixelRows.h"
#include "translation/BitmapWriter.h"
#include "translation/Limits.h"
#include "translation/StreamReader.h"

namespace pellorin::translation {

namespace {

struct Output {
    uint8* bits = nullptr;
    size_t stride = 0;
};

// libjxl hands over runs of straight R, G, B, A pixels, possibly from several threads at
// once, each on pixels of its own.
void OnPixels(void* opaque, size_t x, size_t y, size_t count, const void* pixels)
{
    const auto* output = static_cast<const Output*>(opaque);
    RgbaToPremultipliedBgra(static_cast<const uint8*>(pixels), output->bits + y * output->stride + x * 4, count);
}

// Asks for sRGB output: libjxl can render pictures stored in its own colour space (XYB) in
// any space, and picks linear light otherwise. Other pictures keep their own space.
void PreferSrgb(JxlDecoder* decoder, const JxlBasicInfo& info)
{
    JxlColorEncoding srgb{};
    srgb.color_space = info.num_color_channels == 1 ? JXL_COLOR_SPACE_GRAY : JXL_COLOR_SPACE_RGB;
    srgb.white_point = JXL_WHITE_POINT_D65;
    srgb.primaries = JXL_PRIMARIES_SRGB;
    srgb.transfer_function = JXL_TRANSFER_FUNCTION_SRGB;
    srgb.rendering_intent = JXL_RENDERING_INTENT_PERCEPTUAL;
    JxlDecoderSetPreferredColorProfile(decoder, &srgb);
}

// The whole file: libjxl wants its input in one piece or kept across calls.
bool ReadAll(StreamReader& source, std::unique_ptr<uint8[]>& data, size_t& size)
{
    size = 0;
    size_t capacity = 0;
    for (std::span<const uint8> bytes = source.Next(); !bytes.empty(); bytes = source.Next()) {
        if (size + bytes.size() > capacity) {
            capacity = std::max(capacity * 2, size + bytes.size());
            std::unique_ptr<uint8[]> grown(new (std::nothrow) uint8[capacity]);
            if (!grown)
                return false;
            std::copy(data.get(), data.get() + size, grown.get());
            data = std::move(grown);
        }
        std::copy(bytes.begin(), bytes.end(), data.get() + size);
        size += bytes.size();
    }
    return source.Error() == B_OK;
}

Decoded DecodeJxl(std::span<const uint8>, StreamReader& source, BitmapWriter& out)
{
    std::unique_ptr<uint8[]> data;
    size_t size = 0;
    if (!ReadAll(source, data, size))
        return Decoded::Broken;
    const JxlDecoderPtr decoder = JxlDecoderMake(nullptr);
    const JxlThreadParallelRunnerPtr runner
        = JxlThreadParallelRunnerMake(nullptr, JxlThreadParallelRunnerDefaultNumWorkerThreads());
    if (!decoder || !runner
        || JxlDecoderSetParallelRunner(decoder.get(), JxlThreadParallelRunner, runner.get()) != JXL_DEC_SUCCESS
        || JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING | JXL_DEC_FULL_IMAGE)
            != JXL_DEC_SUCCESS
        || JxlDecoderSetUnpremultiplyAlpha(decoder.get(), JXL_TRUE) != JXL_DEC_SUCCESS
        || JxlDecoderSetInput(decoder.get(), data.get(), size) != JXL_DEC_SUCCESS)
        return Decoded::Broken;
    JxlDecoderCloseInput(decoder.get());

    const JxlPixelFormat format = {4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    JxlBasicInfo info{};
    Output output;
    for (;;) {
        switch (JxlDecoderProcessInput(decoder.get())) {
        case JXL_DEC_BASIC_INFO: {
            if (JxlDecoderGetBasicInfo(decoder.get(), &info) != JXL_DEC_SUCCESS)
                return Decoded::Broken;
            // Refuse a picture too large before libjxl allocates its buffers for it.
            if (!FitsLimits(info.xsize, info.ysize))
                return Decoded::Broken;
            break;
        }
        case JXL_DEC_COLOR_ENCODING:
            PreferSrgb(decoder.get(), info);
            break;
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
            // libjxl turns the picture upright: sizes are stored ones, before the turn.
            const bool swaps = info.orientation >= JXL_ORIENT_TRANSPOSE;
            output.bits = out.Begin(swaps ? info.ysize : info.xsize, swaps ? info.xsize : info.ysize,
                info.alpha_bits > 0 ? B_RGBA32 : B_RGB32);
            output.stride = size_t(out.BytesPerRow());
            if (output.bits == nullptr
                || JxlDecoderSetImageOutCallback(decoder.get(), &format, OnPixels, &output) != JXL_DEC_SUCCESS)
                return Decoded::Broken;
            break;
        }
        case JXL_DEC_FULL_IMAGE:
            return Decoded::Success;   // the first frame is the picture
        default:
            return Decoded::Broken;    // an error, or input that ended early
        }
    }
}

bool IdentifyJxl(std::span<const uint8> head, translator_info& info)
{
    const JxlSignature signature = JxlSignatureCheck(head.data(), head.size());
    if (signature != JXL_SIG_CODESTREAM && signature != JXL_SIG_CONTAINER)
        return false;
    info.type = FourCC("JXL ");
    info.quality = 0.8f;
    info.capability = 0.8f;
    snprintf(info.name, sizeof(info.name), "JPEG XL image");
    snprintf(info.MIME, sizeof(info.MIME), "image/jxl");
    return true;
}

}   // namespace

const Translator kJxlTranslator = {IdentifyJxl, DecodeJxl};

}   // namespace pellorin::translation

#endif
