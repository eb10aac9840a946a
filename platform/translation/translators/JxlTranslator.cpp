#include "JxlTranslator.h"

#if PELLORIN_HAVE_JXL

#include <dlfcn.h>
#include <jxl/decode.h>
#include <jxl/thread_parallel_runner.h>
#include <jxl/version.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "Orientation.h"
#include "PixelRows.h"
#include "ReadWhole.h"
#include "translation/BitmapWriter.h"
#include "translation/ColourProfile.h"
#include "translation/ColourTransform.h"
#include "translation/Limits.h"
#include "translation/StreamReader.h"

namespace pellorin::translation {

namespace {

#define PELLORIN_STRING(x) PELLORIN_STRING_OF(x)
#define PELLORIN_STRING_OF(x) #x
#if JPEGXL_MAJOR_VERSION == 0
#define PELLORIN_JXL_SONAME(name) name ".so.0." PELLORIN_STRING(JPEGXL_MINOR_VERSION)
#else
#define PELLORIN_JXL_SONAME(name) name ".so." PELLORIN_STRING(JPEGXL_MAJOR_VERSION)
#endif

// libjxl, opened the first time a JPEG XL picture is decoded: linked in, it and its
// dependencies cost every start of the program about 6 ms of loading and initialising.
struct Jxl {
    decltype(&JxlDecoderCreate) decoderCreate;
    decltype(&JxlDecoderDestroy) decoderDestroy;
    decltype(&JxlDecoderSetParallelRunner) setParallelRunner;
    decltype(&JxlDecoderSubscribeEvents) subscribeEvents;
    decltype(&JxlDecoderSetUnpremultiplyAlpha) setUnpremultiplyAlpha;
    decltype(&JxlDecoderSetKeepOrientation) setKeepOrientation;
    decltype(&JxlDecoderSetCoalescing) setCoalescing;
    decltype(&JxlDecoderGetFrameHeader) getFrameHeader;
    decltype(&JxlDecoderSetInput) setInput;
    decltype(&JxlDecoderCloseInput) closeInput;
    decltype(&JxlDecoderProcessInput) processInput;
    decltype(&JxlDecoderGetBasicInfo) getBasicInfo;
    decltype(&JxlDecoderSetPreferredColorProfile) setPreferredColorProfile;
    decltype(&JxlDecoderGetICCProfileSize) getIccProfileSize;
    decltype(&JxlDecoderGetColorAsICCProfile) getColorAsIccProfile;
    decltype(&JxlDecoderSetImageOutCallback) setImageOutCallback;
    decltype(&JxlThreadParallelRunnerCreate) runnerCreate;
    decltype(&JxlThreadParallelRunnerDestroy) runnerDestroy;
    decltype(&JxlThreadParallelRunnerDefaultNumWorkerThreads) defaultWorkers;
    JxlParallelRunner runner;
};

template<typename Function> bool Find(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

bool Load(Jxl& jxl)
{
    // Never closed: the functions stay valid for the rest of the process.
    void* decoder = dlopen(PELLORIN_JXL_SONAME("libjxl"), RTLD_NOW | RTLD_LOCAL);
    void* threads = dlopen(PELLORIN_JXL_SONAME("libjxl_threads"), RTLD_NOW | RTLD_LOCAL);
    return decoder != nullptr && threads != nullptr && Find(decoder, "JxlDecoderCreate", jxl.decoderCreate)
        && Find(decoder, "JxlDecoderDestroy", jxl.decoderDestroy)
        && Find(decoder, "JxlDecoderSetParallelRunner", jxl.setParallelRunner)
        && Find(decoder, "JxlDecoderSubscribeEvents", jxl.subscribeEvents)
        && Find(decoder, "JxlDecoderSetUnpremultiplyAlpha", jxl.setUnpremultiplyAlpha)
        && Find(decoder, "JxlDecoderSetKeepOrientation", jxl.setKeepOrientation)
        && Find(decoder, "JxlDecoderSetCoalescing", jxl.setCoalescing)
        && Find(decoder, "JxlDecoderGetFrameHeader", jxl.getFrameHeader)
        && Find(decoder, "JxlDecoderSetInput", jxl.setInput) && Find(decoder, "JxlDecoderCloseInput", jxl.closeInput)
        && Find(decoder, "JxlDecoderProcessInput", jxl.processInput)
        && Find(decoder, "JxlDecoderGetBasicInfo", jxl.getBasicInfo)
        && Find(decoder, "JxlDecoderSetPreferredColorProfile", jxl.setPreferredColorProfile)
        && Find(decoder, "JxlDecoderGetICCProfileSize", jxl.getIccProfileSize)
        && Find(decoder, "JxlDecoderGetColorAsICCProfile", jxl.getColorAsIccProfile)
        && Find(decoder, "JxlDecoderSetImageOutCallback", jxl.setImageOutCallback)
        && Find(threads, "JxlThreadParallelRunnerCreate", jxl.runnerCreate)
        && Find(threads, "JxlThreadParallelRunnerDestroy", jxl.runnerDestroy)
        && Find(threads, "JxlThreadParallelRunnerDefaultNumWorkerThreads", jxl.defaultWorkers)
        && Find(threads, "JxlThreadParallelRunner", jxl.runner);
}

// The library's functions, or nullptr when it cannot be opened. Any thread.
const Jxl* Library()
{
    static std::once_flag once;
    static Jxl jxl;
    static bool loaded = false;
    std::call_once(once, [] { loaded = Load(jxl); });
    return loaded ? &jxl : nullptr;
}

struct DecoderDeleter {
    void operator()(JxlDecoder* decoder) const { Library()->decoderDestroy(decoder); }
};

struct RunnerDeleter {
    void operator()(void* runner) const { Library()->runnerDestroy(runner); }
};

struct Output {
    uint8* bits = nullptr;
    size_t stride = 0;
    std::unique_ptr<ColourTransform> transform;   // from the pixels' space to the display's
    bool wide = false;   // 16-bit pixels, for the transform
    int orientation = 1;   // how the stored picture is turned upright
    uint32 width = 0;   // of the stored picture
    uint32 height = 0;
};

// Samples in 0 to 1 (outside it when out of gamut, or not a number) to integers of 0 to max.
template<typename Integer> void Quantise(const float* samples, Integer* target, size_t count, float max)
{
    for (size_t i = 0; i < count; i++) {
        const float value = samples[i];
        target[i] = !(value > 0) ? 0 : value >= 1 ? Integer(max) : Integer(std::lrintf(value * max));
    }
}

// Converts count straight R, G, B, A floats to the bitmap's pixels at target.
void ConvertRun(const Output& output, const float* samples, uint8* target, size_t count)
{
    if (output.wide) {
        // In pieces through a buffer on this thread's stack.
        constexpr size_t kPiece = 256;
        uint16 wide[kPiece * 4];
        for (size_t done = 0; done < count; done += kPiece) {
            const size_t piece = std::min(kPiece, count - done);
            Quantise(samples + done * 4, wide, piece * 4, 65535.0f);
            output.transform->ConvertHere(
                reinterpret_cast<const uint8*>(wide), 0, target + done * 4, 0, uint32(piece), 1);
        }
        return;
    }
    Quantise(samples, target, count * 4, 255.0f);
    if (output.transform)
        output.transform->ConvertHere(target, 0, target, 0, uint32(count), 1);
    else
        RgbaToPremultipliedBgra(target, target, count);
}

// libjxl hands over runs of floats of the stored picture, possibly from several threads
// at once, each on pixels of its own. Asked for floats, libjxl 0.7 renders group by group
// into these runs; asked for integers, or to turn the picture itself, it keeps whole
// frames of its own (12 bytes a sample) to convert or turn from.
void OnPixels(void* opaque, size_t x, size_t y, size_t count, const void* pixels)
{
    const auto* output = static_cast<const Output*>(opaque);
    const auto* samples = static_cast<const float*>(pixels);
    if (output->orientation == JXL_ORIENT_IDENTITY) {
        ConvertRun(*output, samples, output->bits + y * output->stride + x * 4, count);
        return;
    }
    constexpr size_t kPiece = 256;
    uint8 piece[kPiece * 4];
    for (size_t done = 0; done < count; done += kPiece) {
        const size_t length = std::min(kPiece, count - done);
        ConvertRun(*output, samples + done * 4, piece, length);
        ReorientRun(piece, uint32(x + done), uint32(y), uint32(length), output->width, output->height, output->bits,
            output->stride, output->orientation);
    }
}

// libjxl 0.7 renders most pictures group by group, in a few bytes a pixel beyond the
// picture: its coefficients or modular channels. Some it holds as whole frames of 10 to 12
// bytes a sample (lossy ones with alpha, squeezed or lossy modular ones), up to 18 when
// frames are layered, and its basic information does not tell which. Nor can it be
// bounded otherwise: it allocates its planes itself and aborts when one cannot be had.
// So a picture may have the samples of a 50-megapixel one with alpha (67 without, 201 in
// grey), whose whole frames take 2.4 GB. The layers blended into it may have as many
// together, each counted as at least a group of pixels: libjxl cannot be stopped either,
// and decodes them all before the picture.
constexpr uint64 kMaxSamples = uint64(3) << 26;
constexpr uint64 kGroupPixels = 256 * 256;

// Whether the first picture and the layers it is made of fit kMaxSamples, read from their
// headers alone (libjxl skips the rest). True for content it cannot read: the decode
// itself refuses that.
bool FirstPictureFits(const Jxl& jxl, const uint8* data, size_t size)
{
    const std::unique_ptr<JxlDecoder, DecoderDeleter> decoder(jxl.decoderCreate(nullptr));
    if (!decoder || jxl.setCoalescing(decoder.get(), JXL_FALSE) != JXL_DEC_SUCCESS
        || jxl.subscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO | JXL_DEC_FRAME) != JXL_DEC_SUCCESS
        || jxl.setInput(decoder.get(), data, size) != JXL_DEC_SUCCESS)
        return false;
    jxl.closeInput(decoder.get());
    uint64 channels = 0;
    uint64 layerSamples = 0;
    for (;;) {
        switch (jxl.processInput(decoder.get())) {
        case JXL_DEC_BASIC_INFO: {
            JxlBasicInfo info{};
            if (jxl.getBasicInfo(decoder.get(), &info) != JXL_DEC_SUCCESS || !FitsLimits(info.xsize, info.ysize))
                return false;
            channels = uint64(info.num_color_channels) + info.num_extra_channels;
            if (uint64(info.xsize) * info.ysize * channels > kMaxSamples)
                return false;
            break;
        }
        case JXL_DEC_FRAME: {
            JxlFrameHeader header{};
            if (jxl.getFrameHeader(decoder.get(), &header) != JXL_DEC_SUCCESS)
                return false;
            const uint64 pixels = uint64(header.layer_info.xsize) * header.layer_info.ysize;
            layerSamples += std::max(pixels, kGroupPixels) * channels;
            if (layerSamples > kMaxSamples)
                return false;
            if (header.duration > 0 || header.is_last)
                return true;
            break;
        }
        default:
            return true;
        }
    }
}

// The colour space of the pixels libjxl will hand over, as an ICC profile it makes.
std::unique_ptr<ColourProfile> PixelProfile(const Jxl& jxl, const JxlDecoder* decoder)
{
    size_t size = 0;
    if (jxl.getIccProfileSize(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &size) != JXL_DEC_SUCCESS
        || size > kMaxProfileBytes)
        return nullptr;
    std::vector<uint8> bytes(size);
    if (jxl.getColorAsIccProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, bytes.data(), size)
        != JXL_DEC_SUCCESS)
        return nullptr;
    return ColourProfile::FromIcc(bytes);
}

// Asks for sRGB output: libjxl can render pictures stored in its own colour space (XYB) in
// any space, and picks linear light otherwise. Other pictures keep their own space.
void PreferSrgb(const Jxl& jxl, JxlDecoder* decoder, const JxlBasicInfo& info)
{
    JxlColorEncoding srgb{};
    srgb.color_space = info.num_color_channels == 1 ? JXL_COLOR_SPACE_GRAY : JXL_COLOR_SPACE_RGB;
    srgb.white_point = JXL_WHITE_POINT_D65;
    srgb.primaries = JXL_PRIMARIES_SRGB;
    srgb.transfer_function = JXL_TRANSFER_FUNCTION_SRGB;
    srgb.rendering_intent = JXL_RENDERING_INTENT_PERCEPTUAL;
    jxl.setPreferredColorProfile(decoder, &srgb);
}

Decoded DecodeJxl(std::span<const uint8>, StreamReader& source, BitmapWriter& out)
{
    // Without the library another translator may still read the picture.
    const Jxl* jxl = Library();
    if (jxl == nullptr)
        return Decoded::NotMine;
    // libjxl wants its input in one piece or kept across calls.
    std::unique_ptr<uint8[]> data;
    size_t size = 0;
    if (!ReadWhole(source, data, size) || !FirstPictureFits(*jxl, data.get(), size))
        return Decoded::Broken;
    const std::unique_ptr<JxlDecoder, DecoderDeleter> decoder(jxl->decoderCreate(nullptr));
    const std::unique_ptr<void, RunnerDeleter> runner(jxl->runnerCreate(nullptr, jxl->defaultWorkers()));
    if (!decoder || !runner || jxl->setParallelRunner(decoder.get(), jxl->runner, runner.get()) != JXL_DEC_SUCCESS
        || jxl->subscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING | JXL_DEC_FULL_IMAGE)
            != JXL_DEC_SUCCESS
        || jxl->setUnpremultiplyAlpha(decoder.get(), JXL_TRUE) != JXL_DEC_SUCCESS
        || jxl->setKeepOrientation(decoder.get(), JXL_TRUE) != JXL_DEC_SUCCESS
        || jxl->setInput(decoder.get(), data.get(), size) != JXL_DEC_SUCCESS)
        return Decoded::Broken;
    jxl->closeInput(decoder.get());

    JxlBasicInfo info{};
    Output output;
    for (;;) {
        switch (jxl->processInput(decoder.get())) {
        case JXL_DEC_BASIC_INFO: {
            if (jxl->getBasicInfo(decoder.get(), &info) != JXL_DEC_SUCCESS)
                return Decoded::Broken;
            break;
        }
        case JXL_DEC_COLOR_ENCODING: {
            PreferSrgb(*jxl, decoder.get(), info);
            // A picture libjxl cannot render in sRGB is converted by its profile; one with
            // more than 8 bits keeps them through the transform.
            const std::unique_ptr<ColourProfile> profile = PixelProfile(*jxl, decoder.get());
            if (info.bits_per_sample > 8)
                output.transform = ColourTransform::ToDisplay(profile.get(), PixelLayout::Rgba16);
            output.wide = output.transform != nullptr;
            if (!output.transform)
                output.transform = ColourTransform::ToDisplay(profile.get(), PixelLayout::Rgba8);
            break;
        }
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
            // Sizes are stored ones, before the turn upright.
            output.orientation = int(info.orientation);
            output.width = info.xsize;
            output.height = info.ysize;
            const bool swaps = SwapsAxes(output.orientation);
            output.bits = out.Begin(swaps ? info.ysize : info.xsize, swaps ? info.xsize : info.ysize,
                info.alpha_bits > 0 ? B_RGBA32 : B_RGB32);
            output.stride = size_t(out.BytesPerRow());
            const JxlPixelFormat format = {4, JXL_TYPE_FLOAT, JXL_NATIVE_ENDIAN, 0};
            if (output.bits == nullptr
                || jxl->setImageOutCallback(decoder.get(), &format, OnPixels, &output) != JXL_DEC_SUCCESS)
                return Decoded::Broken;
            break;
        }
        case JXL_DEC_FULL_IMAGE:
            return Decoded::Success;   // the first frame is the picture
        default:
            return Decoded::Broken;   // an error, or input that ended early
        }
    }
}

// A bare codestream, or the container's signature box.
bool IdentifyJxl(std::span<const uint8> head, translator_info& info)
{
    static const uint8 kCodestream[] = {0xFF, 0x0A};
    static const uint8 kContainer[] = {0, 0, 0, 0x0C, 'J', 'X', 'L', ' ', 0x0D, 0x0A, 0x87, 0x0A};
    auto startsWith = [head](const uint8* bytes, size_t size) {
        return head.size() >= size && memcmp(head.data(), bytes, size) == 0;
    };
    if (!startsWith(kCodestream, sizeof(kCodestream)) && !startsWith(kContainer, sizeof(kContainer)))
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
