#include "PngTranslator.h"

#include <png.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "PixelRows.h"
#include "PngColour.h"
#include "translation/BitmapWriter.h"
#include "translation/ColourProfile.h"
#include "translation/ColourTransform.h"
#include "translation/DecodeBudget.h"
#include "translation/Limits.h"
#include "translation/StreamReader.h"

namespace pellorin::translation {

namespace {

constexpr uint8 kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Chunks a viewer has no use for: skipping them spares inflating text.
constexpr png_byte kIgnoredChunks[] = "iTXt\0tEXt\0zTXt\0sPLT\0eXIf";
// No chunk a viewer reads comes near these; libpng refuses a longer chunk before it
// allocates for it, and stores no more than this many text, palette and unknown chunks.
constexpr png_alloc_size_t kMaxChunkBytes = 8 << 20;
constexpr png_uint_32 kMaxStoredChunks = 256;
// Picture data is read this much at a time, so that a file cut short loses no more of the
// rows it holds (libpng inflates only what it has read).
constexpr size_t kPictureDataReadBytes = 1024;
// Rows of 16-bit samples held at a time on their way through a colour transform.
constexpr size_t kWideBandBytes = size_t(16) << 20;

// libpng's state and everything a decode allocates. It lives in the caller of the function
// that sets libpng's error jump, so a jump skips no destructor and this frees it all.
// libpng allocates from the budget's working set, so that no length or count a chunk
// declares can make it allocate more.
struct PngSession {
    PngSession(StreamReader& source, BitmapWriter& target) : reader(source), out(target) {}
    ~PngSession() { png_destroy_read_struct(&png, &info, nullptr); }

    StreamReader& reader;
    BitmapWriter& out;
    DecodeBudget budget;
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngCodePoints codePoints;
    std::unique_ptr<ColourProfile> profile;
    std::unique_ptr<ColourTransform> transform;
    std::unique_ptr<uint8[]> wideBand;   // 16-bit rows for the transform

    // The bitmap being filled, and how far: a file cut short shows the rows it holds.
    uint8* bits = nullptr;
    size_t stride = 0;
    bool premultiply = false;   // rows as libpng delivers them (with no transform)
    bool interlaced = false;
    png_uint_32 rowsRead = 0;   // calls to png_read_row, of all passes
    png_uint_32 bandStart = 0;   // of the 16-bit rows in wideBand not yet converted
    bool truncated = false;
};

[[noreturn]] void OnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp)
{
}

void OnRead(png_structp png, png_bytep data, size_t length)
{
    auto* session = static_cast<PngSession*>(png_get_io_ptr(png));
    if (session->budget.Expired())
        png_error(png, "out of time");
    if (session->reader.Read(data, length) != length) {
        session->truncated = session->reader.Error() == B_OK;
        png_error(png, "truncated");
    }
}

// After each row of each pass: a picture whose rows take too long is abandoned.
void OnRow(png_structp png, png_uint_32, int)
{
    if (static_cast<DecodeBudget*>(png_get_mem_ptr(png))->Expired())
        png_error(png, "out of time");
}

png_voidp OnAllocate(png_structp png, png_alloc_size_t size)
{
    return static_cast<DecodeBudget*>(png_get_mem_ptr(png))->Allocate(size);
}

void OnFree(png_structp png, png_voidp block)
{
    static_cast<DecodeBudget*>(png_get_mem_ptr(png))->Release(block);
}

bool HasAlpha(png_structp png, png_infop info)
{
    return png_get_valid(png, info, PNG_INFO_tRNS) != 0 || (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0;
}

// Asks libpng for R, G, B, A bytes (turned into premultiplied B, G, R, A row by row) or
// for B, G, R, X bytes, whatever the stored format; with wide, a 16-bit picture keeps its
// 16 bits, as native R, G, B (and A). True when the result has alpha.
bool RequestBgra(png_structp png, png_infop info, bool wide)
{
    const int colorType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (transparency)
        png_set_tRNS_to_alpha(png);
    if (depth == 16 && !wide)
        png_set_scale_16(png);
    if (depth == 16 && wide && std::endian::native == std::endian::little)
        png_set_swap(png);
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0)
        png_set_gray_to_rgb(png);
    const bool alpha = transparency || (colorType & PNG_COLOR_MASK_ALPHA) != 0;
    if (!alpha && !wide) {
        png_set_bgr(png);
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    }
    return alpha;
}

// Reads a non-interlaced 16-bit picture a band of rows at a time through the transform.
bool ReadWideRows(PngSession& session, png_uint_32 width, png_uint_32 height)
{
    const size_t rowBytes = png_get_rowbytes(session.png, session.info);
    const png_uint_32 bandRows = png_uint_32(std::clamp<size_t>(kWideBandBytes / rowBytes, 1, height));
    session.wideBand.reset(new (std::nothrow) uint8[rowBytes * bandRows]);
    if (!session.wideBand)
        return false;
    for (png_uint_32 first = 0; first < height; first += bandRows) {
        const png_uint_32 count = std::min(bandRows, height - first);
        session.bandStart = first;
        for (png_uint_32 y = 0; y < count; y++, session.rowsRead++)
            png_read_row(session.png, session.wideBand.get() + y * rowBytes, nullptr);
        session.transform->Convert(
            session.wideBand.get(), rowBytes, session.bits + first * session.stride, session.stride, width, count);
        session.bandStart = first + count;
    }
    return true;
}

// Makes the rows read so far into the bitmap's pixels, once a picture is read or cut short:
// the 16-bit rows not yet converted, or the colours of all the rows read.
void FinishRows(PngSession& session, png_uint_32 width, png_uint_32 height)
{
    if (session.wideBand) {
        if (session.rowsRead > session.bandStart)
            session.transform->Convert(session.wideBand.get(), png_get_rowbytes(session.png, session.info),
                session.bits + session.bandStart * session.stride, session.stride, width,
                session.rowsRead - session.bandStart);
        return;
    }
    // Every pass of an interlaced picture fills all rows, the first ones in blocks.
    const png_uint_32 rows = session.interlaced ? height : std::min(session.rowsRead, height);
    for (png_uint_32 y = 0; session.interlaced && session.premultiply && y < rows; y++)
        RgbaToPremultipliedBgra(session.bits + y * session.stride, session.bits + y * session.stride, width);
    if (session.transform)
        session.transform->Convert(session.bits, session.stride, session.bits, session.stride, width, rows);
}

// The whole decode, under libpng's error jump. Only trivially destructible locals live
// here; whatever must be released belongs to the session.
bool DecodeUnderJump(PngSession& session)
{
    png_structp png = session.png;
    png_infop info = session.info;
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_set_chunk_cache_max(png, kMaxStoredChunks);
    png_set_read_status_fn(png, OnRow);
    png_set_compression_buffer_size(png, kPictureDataReadBytes);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks, 5);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    session.budget.AllowFor(width, height);
    // A 16-bit picture with a colour space keeps its precision through the transform; an
    // interlaced one is brought to 8 bits first, as its rows come in several passes.
    session.profile = PngColourProfile(png, info, session.codePoints);
    const bool hasAlpha = HasAlpha(png, info);
    if (png_get_bit_depth(png, info) == 16 && png_get_interlace_type(png, info) == PNG_INTERLACE_NONE)
        session.transform =
            ColourTransform::ToDisplay(session.profile.get(), hasAlpha ? PixelLayout::Rgba16 : PixelLayout::Rgb16);
    const bool wide = session.transform != nullptr;
    if (!wide)
        session.transform =
            ColourTransform::ToDisplay(session.profile.get(), hasAlpha ? PixelLayout::Rgba8 : PixelLayout::Bgrx8);
    const bool alpha = RequestBgra(png, info, wide);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * (wide ? (alpha ? 8 : 6) : 4))
        return false;
    session.bits = session.out.Begin(width, height, alpha ? B_RGBA32 : B_RGB32);
    if (session.bits == nullptr)
        return false;
    session.stride = size_t(session.out.BytesPerRow());
    session.interlaced = passes > 1;
    // With a transform, it premultiplies once it has converted the colours.
    session.premultiply = alpha && !session.transform;
    if (wide)
        return ReadWideRows(session, width, height);
    // An interlaced picture's passes are shown as libpng displays them, each pixel a block
    // until the passes after it come, so that a file cut short shows all its rows.
    for (int pass = 0; pass < passes; pass++) {
        for (png_uint_32 y = 0; y < height; y++, session.rowsRead++) {
            uint8* row = session.bits + y * session.stride;
            png_read_row(png, nullptr, row);
            if (session.premultiply && !session.interlaced)
                RgbaToPremultipliedBgra(row, row, width);
        }
    }
    FinishRows(session, width, height);
    return true;
}

// A picture cut short shows the rows that came, once the first one has.
bool DecodeOrKeepRows(PngSession& session)
{
    if (DecodeUnderJump(session))
        return true;
    if (!session.truncated || session.rowsRead == 0)
        return false;
    FinishRows(
        session, png_get_image_width(session.png, session.info), png_get_image_height(session.png, session.info));
    return true;
}

bool IdentifyPng(std::span<const uint8> head, translator_info& info)
{
    if (head.size() < sizeof(kSignature) || memcmp(head.data(), kSignature, sizeof(kSignature)) != 0)
        return false;
    info.type = FourCC("PNG ");
    info.quality = 0.9f;
    info.capability = 0.9f;
    snprintf(info.name, sizeof(info.name), "PNG image");
    snprintf(info.MIME, sizeof(info.MIME), "image/png");
    return true;
}

}   // namespace

Decoded DecodePng(StreamReader& source, BitmapWriter& out)
{
    PngSession session(source, out);
    session.codePoints = FindPngCodePoints(source);
    source.Rewind();
    session.png = png_create_read_struct_2(
        PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning, &session.budget, OnAllocate, OnFree);
    if (session.png == nullptr)
        return Decoded::Broken;
    session.info = png_create_info_struct(session.png);
    if (session.info == nullptr)
        return Decoded::Broken;
    png_set_read_fn(session.png, &session, OnRead);
    return DecodeOrKeepRows(session) ? Decoded::Success : Decoded::Broken;
}

namespace {

Decoded DecodePngContent(std::span<const uint8>, StreamReader& source, BitmapWriter& out)
{
    return DecodePng(source, out);
}

}   // namespace

const Translator kPngTranslator = {IdentifyPng, DecodePngContent};

}   // namespace pellorin::translation
