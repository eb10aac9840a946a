#include "JpegTranslator.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "JpegIccProfile.h"
#include "JpegScans.h"
#include "Orientation.h"
#include "translation/BitmapWriter.h"
#include "translation/ColourProfile.h"
#include "translation/ColourTransform.h"
#include "translation/DecodeBudget.h"
#include "translation/Limits.h"
#include "translation/ParallelBands.h"
#include "translation/StreamReader.h"

namespace pellorin::translation {

namespace {

// Corrupt-data warnings beyond this mean the picture is noise, and each costs time.
constexpr int kMaxWarnings = 1000;
constexpr int kRowsPerRead = 16;
// Rows of a turned picture decoded before they are turned into place.
constexpr JDIMENSION kTurnedBandRows = 64;
// Rows decoded before they are handed to a thread that converts their colours.
constexpr JDIMENSION kConvertedBandRows = 128;

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

struct JpegErrors {
    jpeg_error_mgr manager;   // first: libjpeg hands it back as cinfo->err
    jmp_buf jump;
    bool sourceEnded;
    bool pictureData;   // when the source ended: whether a row of blocks had arrived
    int warnings;
    int maxScans;   // set once the size is known
    const DecodeBudget* budget;
};

struct JpegSource {
    jpeg_source_mgr manager;   // first: libjpeg hands it back as cinfo->src
    StreamReader* reader;
    JpegErrors* errors;
    std::vector<uint8>* exif;   // the first EXIF segment, without its "Exif\0\0" prefix
};

// The decompressor and its managers. It lives in the caller of the functions that set the
// error jump, so a jump skips no destructor; destroying it frees all libjpeg allocated.
struct JpegSession {
    jpeg_decompress_struct info{};   // zeroed, so destroying it is safe even before creation
    JpegErrors errors{};
    JpegSource source{};
    jpeg_progress_mgr progress{};
    DecodeBudget budget;
    std::vector<uint8> exif;

    ~JpegSession() { jpeg_destroy_decompress(&info); }
};

[[noreturn]] void OnError(j_common_ptr cinfo)
{
    longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1);
}

void OnMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return;   // trace messages
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    // Running out of entropy data after the file ended means the picture is cut short:
    // libjpeg fills the rest, and what came is shown, unless nothing of it came.
    const bool truncated = errors->sourceEnded && cinfo->err->msg_code == JWRN_HIT_MARKER;
    if (truncated && errors->pictureData)
        return;
    if (truncated || ++errors->warnings > kMaxWarnings)
        longjmp(errors->jump, 1);
}

void OnOutput(j_common_ptr)
{
}

// Called every few rows of work, in each scan and in the output pass.
void OnProgress(j_common_ptr cinfo)
{
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > errors->maxScans || errors->budget->Expired())
        longjmp(errors->jump, 1);
}

void InitSource(j_decompress_ptr)
{
}

void TermSource(j_decompress_ptr)
{
}

boolean FillInput(j_decompress_ptr cinfo)
{
    auto* source = reinterpret_cast<JpegSource*>(cinfo->src);
    if (source->errors->budget->Expired())
        longjmp(source->errors->jump, 1);
    const std::span<const uint8> bytes = source->reader->Next();
    if (bytes.empty()) {
        // A fake end marker lets libjpeg wind down; OnMessage judges what was missing.
        if (!source->errors->sourceEnded)
            source->errors->pictureData = cinfo->input_scan_number > 1 || cinfo->input_iMCU_row > 0;
        source->errors->sourceEnded = true;
        source->manager.next_input_byte = kEndOfImage;
        source->manager.bytes_in_buffer = sizeof(kEndOfImage);
    } else {
        source->manager.next_input_byte = bytes.data();
        source->manager.bytes_in_buffer = bytes.size();
    }
    return TRUE;
}

void SkipInput(j_decompress_ptr cinfo, long count)
{
    auto* source = reinterpret_cast<JpegSource*>(cinfo->src);
    jpeg_source_mgr& manager = source->manager;
    if (count <= 0)
        return;
    if (size_t(count) <= manager.bytes_in_buffer) {
        manager.next_input_byte += count;
        manager.bytes_in_buffer -= size_t(count);
        return;
    }
    const uint64 rest = uint64(count) - manager.bytes_in_buffer;
    manager.bytes_in_buffer = 0;
    source->reader->Skip(rest);
}

// The source never suspends: at its end it hands out an end marker, again and again.
uint32 NextByte(j_decompress_ptr cinfo)
{
    jpeg_source_mgr* source = cinfo->src;
    if (source->bytes_in_buffer == 0)
        source->fill_input_buffer(cinfo);
    source->bytes_in_buffer--;
    return *source->next_input_byte++;
}

// Keeps the first EXIF segment and skips every other APP1 (XMP and the like), so a file of
// many segments costs no memory for them.
boolean ReadApp1(j_decompress_ptr cinfo)
{
    auto* source = reinterpret_cast<JpegSource*>(cinfo->src);
    const uint32 high = NextByte(cinfo);
    uint32 length = high << 8 | NextByte(cinfo);
    length = length < 2 ? 0 : length - 2;
    constexpr uint8 kPrefix[6] = {'E', 'x', 'i', 'f', 0, 0};
    uint32 matched = 0;
    while (matched < length && matched < sizeof(kPrefix) && NextByte(cinfo) == kPrefix[matched])
        matched++;
    const uint32 consumed = std::min<uint32>(length, matched + (matched < sizeof(kPrefix) ? 1 : 0));
    if (matched == sizeof(kPrefix) && source->exif->empty()) {
        source->exif->resize(length - consumed);
        for (uint8& byte : *source->exif)
            byte = uint8(NextByte(cinfo));
    } else if (length > consumed) {
        source->manager.skip_input_data(cinfo, long(length - consumed));
    }
    return TRUE;
}

void Prepare(JpegSession& session, StreamReader& reader)
{
    session.info.err = jpeg_std_error(&session.errors.manager);
    session.errors.manager.error_exit = OnError;
    session.errors.manager.emit_message = OnMessage;
    session.errors.manager.output_message = OnOutput;
    session.errors.maxScans = int(MaxScans(1, 1));   // the most any picture may have
    session.errors.budget = &session.budget;
    session.source.reader = &reader;
    session.source.errors = &session.errors;
    session.source.exif = &session.exif;
    session.source.manager.init_source = InitSource;
    session.source.manager.fill_input_buffer = FillInput;
    session.source.manager.skip_input_data = SkipInput;
    session.source.manager.resync_to_restart = jpeg_resync_to_restart;
    session.source.manager.term_source = TermSource;
    session.progress.progress_monitor = OnProgress;
}

// The functions below run under the error jump: only trivially destructible locals.

bool ReadHeader(JpegSession& session)
{
    if (setjmp(session.errors.jump))
        return false;
    jpeg_create_decompress(&session.info);
    session.info.src = &session.source.manager;
    session.info.progress = &session.progress;
    jpeg_set_marker_processor(&session.info, JPEG_APP0 + 1, ReadApp1);
    // ICC profile segments, joined and checked by JpegIccProfile.
    jpeg_save_markers(&session.info, JPEG_APP0 + 2, 0xFFFF);
    return jpeg_read_header(&session.info, TRUE) == JPEG_HEADER_OK;
}

bool StartDecompress(JpegSession& session)
{
    if (setjmp(session.errors.jump))
        return false;
    return jpeg_start_decompress(&session.info) == TRUE;
}

// C, M, Y, K to B, G, R, X in place. Adobe's encoders store the inks inverted (255 = none).
void CmykToBgrx(uint8* pixels, size_t count, bool inverted)
{
    for (uint8* p = pixels; p < pixels + 4 * count; p += 4) {
        uint32 c = p[0], m = p[1], y = p[2], k = p[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        p[0] = uint8((y * k + 127) / 255);
        p[1] = uint8((m * k + 127) / 255);
        p[2] = uint8((c * k + 127) / 255);
        p[3] = 255;
    }
}

// Reads rows into bits, at most maxRows of them (all that are left when 0), each stride
// bytes after the one before.
bool ReadRows(JpegSession& session, uint8* bits, size_t stride, bool convertInks, JDIMENSION maxRows = 0)
{
    if (setjmp(session.errors.jump))
        return false;
    jpeg_decompress_struct& info = session.info;
    const JDIMENSION start = info.output_scanline;
    const JDIMENSION end = maxRows == 0 ? info.output_height : std::min(info.output_height, start + maxRows);
    JSAMPROW rows[kRowsPerRead];
    while (info.output_scanline < end) {
        const JDIMENSION first = info.output_scanline;
        const JDIMENSION wanted = std::min<JDIMENSION>(kRowsPerRead, end - first);
        for (JDIMENSION i = 0; i < wanted; i++)
            rows[i] = bits + (first - start + i) * stride;
        const JDIMENSION got = jpeg_read_scanlines(&info, rows, wanted);
        for (JDIMENSION i = 0; convertInks && i < got; i++)
            CmykToBgrx(rows[i], info.output_width, info.saw_Adobe_marker);
    }
    return true;
}

Decoded DecodeJpeg(std::span<const uint8>, StreamReader& source, BitmapWriter& out)
{
    // Too many scans for the picture's size are refused before libjpeg allocates for it.
    const JpegLayout layout = WalkJpegMarkers(source);
    if (layout.progressive && layout.scans > MaxScans(layout.width, layout.height))
        return Decoded::Broken;
    source.Rewind();
    JpegSession session;
    Prepare(session, source);
    if (!ReadHeader(session))
        return Decoded::Broken;
    jpeg_decompress_struct& info = session.info;
    // Refuse a picture too large before libjpeg allocates its buffers for it.
    if (!FitsLimits(info.image_width, info.image_height))
        return Decoded::Broken;
    session.errors.maxScans = int(MaxScans(info.image_width, info.image_height));
    session.budget.AllowFor(info.image_width, info.image_height);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    // With a profile, inks are converted by it once the rows are in; without one, each
    // row as it is read.
    const std::unique_ptr<ColourTransform> transform = ColourTransform::ToDisplay(JpegIccProfile(info).get(),
        !cmyk                       ? PixelLayout::Bgrx8
            : info.saw_Adobe_marker ? PixelLayout::InvertedCmyk8
                                    : PixelLayout::Cmyk8);
    const bool convertInks = cmyk && !transform;
    if (!StartDecompress(session) || info.output_components != 4)
        return Decoded::Broken;

    const uint32 width = info.output_width;
    const uint32 height = info.output_height;
    const int orientation = ExifOrientation(session.exif);
    const bool swaps = SwapsAxes(orientation);
    uint8* bits = out.Begin(swaps ? height : width, swaps ? width : height, B_RGB32);
    if (bits == nullptr)
        return Decoded::Broken;
    const size_t targetStride = size_t(out.BytesPerRow());
    if (orientation == 1 && !transform)
        return ReadRows(session, bits, targetStride, convertInks) ? Decoded::Success : Decoded::Broken;
    if (orientation == 1) {
        // Each band is converted while the next ones decode.
        BandsAlongside conversions([&](uint32 first, uint32 count) {
            uint8* rows = bits + first * targetStride;
            transform->ConvertHere(rows, targetStride, rows, targetStride, width, count);
        });
        while (info.output_scanline < height) {
            const uint32 first = info.output_scanline;
            if (!ReadRows(session, bits + first * targetStride, targetStride, false, kConvertedBandRows))
                return Decoded::Broken;
            conversions.Add(first, info.output_scanline - first);
        }
        return Decoded::Success;
    }

    // Rows arrive in stored order: a turned picture decodes a band at a time into a scratch
    // band, which is turned into place before the next one.
    const size_t stride = size_t(width) * 4;
    std::unique_ptr<uint8[]> band(new (std::nothrow) uint8[stride * kTurnedBandRows]);
    if (!band)
        return Decoded::Broken;
    while (info.output_scanline < height) {
        const uint32 first = info.output_scanline;
        if (!ReadRows(session, band.get(), stride, convertInks, kTurnedBandRows))
            return Decoded::Broken;
        ReorientRows(
            band.get(), first, info.output_scanline - first, width, height, stride, bits, targetStride, orientation);
    }
    if (transform)
        transform->Convert(bits, targetStride, bits, targetStride, out.Width(), out.Height());
    return Decoded::Success;
}

bool IdentifyJpeg(std::span<const uint8> head, translator_info& info)
{
    if (head.size() < 3 || head[0] != 0xFF || head[1] != 0xD8 || head[2] != 0xFF)
        return false;
    info.type = FourCC("JPEG");
    info.quality = 0.9f;
    info.capability = 0.9f;
    snprintf(info.name, sizeof(info.name), "JPEG image");
    snprintf(info.MIME, sizeof(info.MIME), "image/jpeg");
    return true;
}

}   // namespace

const Translator kJpegTranslator = {IdentifyJpeg, DecodeJpeg};

}   // namespace pellorin::translation
