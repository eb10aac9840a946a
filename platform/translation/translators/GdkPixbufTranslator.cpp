#include "GdkPixbufTranslator.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DeclaredSize.h"
#include "EmbeddedProfiles.h"
#include "GifBlocks.h"
#include "LittleEndian.h"
#include "Orientation.h"
#include "PixelRows.h"
#include "SvgDemand.h"
#include "translation/BitmapWriter.h"
#include "translation/ColourProfile.h"
#include "translation/ColourTransform.h"
#include "translation/DecodeBudget.h"
#include "translation/Limits.h"
#include "translation/StreamReader.h"

namespace pellorin::translation {

namespace {

struct PixbufFormat {
    std::string name;   // gdk-pixbuf's name, "gif"
    std::string description;
    std::string mime;
    std::vector<std::string> contentTypes;
};

// The installed loaders, asked for once: gdk-pixbuf reads its loader cache on first use.
// gdk_pixbuf_get_formats() lists them in the reverse of the order in which gdk-pixbuf
// itself prefers them, so they are kept reversed back.
const std::vector<PixbufFormat>& Formats()
{
    static const std::vector<PixbufFormat> formats = [] {
        std::vector<PixbufFormat> found;
        GSList* list = gdk_pixbuf_get_formats();
        for (GSList* item = list; item != nullptr; item = item->next) {
            auto* format = static_cast<GdkPixbufFormat*>(item->data);
            if (gdk_pixbuf_format_is_disabled(format))
                continue;
            PixbufFormat entry;
            gchar* name = gdk_pixbuf_format_get_name(format);
            gchar* description = gdk_pixbuf_format_get_description(format);
            gchar** mimes = gdk_pixbuf_format_get_mime_types(format);
            entry.name = name ? name : "";
            entry.description = description ? description : "";
            for (gchar** mime = mimes; mime != nullptr && *mime != nullptr; mime++) {
                if (entry.mime.empty())
                    entry.mime = *mime;
                gchar* type = g_content_type_from_mime_type(*mime);
                if (type != nullptr)
                    entry.contentTypes.emplace_back(type);
                g_free(type);
            }
            g_free(name);
            g_free(description);
            g_strfreev(mimes);
            found.insert(found.begin(), std::move(entry));
        }
        g_slist_free(list);
        return found;
    }();
    return formats;
}

const PixbufFormat* FormatNamed(std::string_view name)
{
    for (const PixbufFormat& format : Formats()) {
        if (format.name == name)
            return &format;
    }
    return nullptr;
}

bool StartsWith(std::span<const uint8> head, std::string_view prefix)
{
    return head.size() >= prefix.size() && memcmp(head.data(), prefix.data(), prefix.size()) == 0;
}

// The loaders for the content, most preferred first, found as gdk-pixbuf finds them (by
// the content type that the shared MIME database sees in the bytes, never a name), plus
// the two formats that the database knows only by name.
std::vector<const PixbufFormat*> Candidates(std::span<const uint8> head)
{
    std::vector<const PixbufFormat*> found;
    if (head.empty())
        return found;
    const PixbufFormat* named = nullptr;
    if (StartsWith(head, "\x1f\x8b"))
        named = FormatNamed("svg");   // gzip: of the picture formats only SVG comes gzipped
    else if (StartsWith(head, "#define ")
        && std::string_view(reinterpret_cast<const char*>(head.data()), head.size()).find("_width")
            != std::string_view::npos)
        named = FormatNamed("xbm");
    if (named != nullptr) {
        found.push_back(named);
        return found;
    }
    gboolean uncertain = FALSE;
    gchar* type = g_content_type_guess(nullptr, head.data(), head.size(), &uncertain);
    for (const PixbufFormat& format : Formats()) {
        for (const std::string& candidate : format.contentTypes) {
            if (g_content_type_equals(candidate.c_str(), type)) {
                found.push_back(&format);
                break;
            }
        }
    }
    g_free(type);
    return found;
}

// A loader asked only for its size is given this much at a time, and stopped as soon as it
// tells; an inflated document grows by at least this much at a time.
constexpr size_t kStepBytes = 4096;

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using PixbufPtr = std::unique_ptr<GdkPixbuf, ObjectUnref>;

// A loader that is always closed before it is released, as gdk-pixbuf requires.
class Loader {
public:
    explicit Loader(const char* formatName) : fLoader(gdk_pixbuf_loader_new_with_type(formatName, nullptr)) {}
    ~Loader()
    {
        if (fLoader == nullptr)
            return;
        Close();
        g_object_unref(fLoader);
    }
    Loader(const Loader&) = delete;
    Loader& operator=(const Loader&) = delete;

    GdkPixbufLoader* Get() const { return fLoader; }
    bool Write(std::span<const uint8> bytes)
    {
        GError* error = nullptr;
        const bool written = gdk_pixbuf_loader_write(fLoader, bytes.data(), bytes.size(), &error);
        g_clear_error(&error);
        return written;
    }
    bool Close()
    {
        if (fClosed)
            return fClosedCleanly;
        fClosed = true;
        GError* error = nullptr;
        fClosedCleanly = gdk_pixbuf_loader_close(fLoader, &error);
        g_clear_error(&error);
        return fClosedCleanly;
    }

private:
    GdkPixbufLoader* fLoader;
    bool fClosed = false;
    bool fClosedCleanly = false;
};

// An SVG drawing's filters may make this many passes over canvas pixels (4 megapixels
// with four primitives, about a second in librsvg), and hold canvas-sized planes of 4
// bytes a pixel, with the canvas librsvg draws on before it is copied into the pixbuf, in
// the working set less what the libraries hold: a blur over 2 megapixels (1448 x 1448),
// a drop shadow (blur, offset, merge) over 1.5 (1280 x 1024 and more). Real drawings
// filter small regions, which this counts as the whole canvas.
constexpr uint64 kMaxFilterWork = uint64(1) << 24;
constexpr uint64 kFilterBytes = kWorkingBytes - (uint64(16) << 20);
// A drawing whose filters ask for more is rendered smaller, as a drawing can be, down to a
// sixteenth of its sides; a smaller rendering would not show it, and it is refused.
constexpr uint64 kMinFilterScale = 16;
// The pictures an SVG document embeds are decoded whole; together they get the working set.
constexpr uint64 kMaxEmbeddedPixels = kWorkingBytes / 4;
// Stops of one gradient: librsvg takes minutes over hundreds of thousands; drawings have a
// few, a colour map a few hundred.
constexpr uint64 kMaxGradientStops = 1024;
// How deep an SVG embedded in an SVG may go.
constexpr int kMaxEmbeddingDepth = 3;

// What a loader's size must fit, and what it turned out to be.
struct SizeCheck {
    uint64 passes = 0;   // per pixel, of an SVG's filters and strokes
    uint64 filterPlanes = 0;   // canvas-sized, for an SVG
    DecodeBudget* budget = nullptr;   // given the time for the size, when there is one
    bool refused = false;
    uint64 width = 0;
    uint64 height = 0;
};

// The pixels an SVG drawing's filters and strokes allow its canvas.
uint64 FilterPixels(const SizeCheck& check)
{
    if (check.passes == 0 && check.filterPlanes == 0)
        return UINT64_MAX;
    return std::min(kMaxFilterWork / std::max<uint64>(check.passes, 1), kFilterBytes / (4 * (check.filterPlanes + 1)));
}

// Called before a loader allocates the picture: it may set the size the loader renders
// (an SVG's). Setting the size to 0 x 0 is gdk-pixbuf's convention for "stop": the loader
// then allocates nothing and fails.
void OnSizePrepared(GdkPixbufLoader* loader, gint width, gint height, gpointer data)
{
    auto* check = static_cast<SizeCheck*>(data);
    check->width = uint64(std::max(width, 0));
    check->height = uint64(std::max(height, 0));
    if (width > 0 && height > 0 && FitsLimits(uint64(width), uint64(height))) {
        uint64 renderedWidth = check->width, renderedHeight = check->height;
        const uint64 allowed = FilterPixels(*check);
        if (renderedWidth * renderedHeight > allowed) {
            const double scale = std::sqrt(double(allowed) / double(renderedWidth * renderedHeight));
            renderedWidth = uint64(double(renderedWidth) * scale);
            renderedHeight = uint64(double(renderedHeight) * scale);
            if (renderedWidth * kMinFilterScale >= check->width && renderedHeight * kMinFilterScale >= check->height)
                gdk_pixbuf_loader_set_size(loader, gint(renderedWidth), gint(renderedHeight));
            else
                renderedWidth = 0;
        }
        if (renderedWidth > 0 && renderedHeight > 0) {
            if (check->budget != nullptr)
                check->budget->AllowFor(renderedWidth, renderedHeight);
            return;
        }
    }
    check->refused = true;
    gdk_pixbuf_loader_set_size(loader, 0, 0);
}

// The profile a loader found in the file (the TIFF and WebP loaders report one).
std::unique_ptr<ColourProfile> PixbufProfile(GdkPixbuf* pixbuf)
{
    const gchar* encoded = gdk_pixbuf_get_option(pixbuf, "icc-profile");
    if (encoded == nullptr || strlen(encoded) / 4 * 3 > kMaxProfileBytes)
        return nullptr;
    gsize length = 0;
    guchar* bytes = g_base64_decode(encoded, &length);
    std::unique_ptr<ColourProfile> profile = ColourProfile::FromIcc(std::span<const uint8>(bytes, length));
    g_free(bytes);
    return profile;
}

// Rows of a loader's pixbuf copied before their memory is handed back.
constexpr int kReleasedRows = 64;

// Hands back to the system the whole pages from pixels + released to pixels + copied, whose
// rows are in the bitmap, and moves released past them: the pixbuf is read no more once
// copied, so a large picture is never held twice. The pages read as zeros afterwards; the
// allocator's own bookkeeping lies outside the pixel rows, on pages left alone.
void ReleaseCopied(const guint8* pixels, size_t copied, size_t& released)
{
    const auto page = size_t(sysconf(_SC_PAGESIZE));
    const auto base = reinterpret_cast<uintptr_t>(pixels);
    const size_t first = (base + released + page - 1) / page * page - base;
    const size_t end = (base + copied) / page * page - base;
    if (end <= first)
        return;
    madvise(const_cast<guint8*>(pixels + first), end - first, MADV_DONTNEED);
    released = end;
}

bool CopyPixbuf(const GdkPixbuf* pixbuf, BitmapWriter& out, const ColourProfile* profile)
{
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    if (gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8
        || channels != (alpha ? 4 : 3))
        return false;
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    if (width <= 0 || height <= 0)
        return false;
    uint8* bits = out.Begin(uint32(width), uint32(height), alpha ? B_RGBA32 : B_RGB32);
    if (bits == nullptr)
        return false;
    const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
    size_t released = 0;
    const size_t sourceStride = size_t(gdk_pixbuf_get_rowstride(pixbuf));
    const size_t stride = size_t(out.BytesPerRow());
    // A transform converts straight colours, and premultiplies after.
    const std::unique_ptr<ColourTransform> transform =
        ColourTransform::ToDisplay(profile, alpha ? PixelLayout::Rgba8 : PixelLayout::Bgrx8);
    for (int y = 0; y < height; y++) {
        const guint8* from = pixels + size_t(y) * sourceStride;
        uint8* to = bits + size_t(y) * stride;
        if (alpha && transform)
            memcpy(to, from, size_t(width) * 4);
        else if (alpha)
            RgbaToPremultipliedBgra(from, to, size_t(width));
        else
            RgbToBgrx(from, to, size_t(width));
        if ((y + 1) % kReleasedRows == 0 || y + 1 == height)
            ReleaseCopied(pixels, size_t(y + 1) * sourceStride, released);
    }
    if (transform)
        transform->Convert(bits, stride, bits, stride, uint32(width), uint32(height));
    return true;
}

struct WebpMetadata {
    int orientation = 1;
    std::unique_ptr<ColourProfile> profile;
};

// gdk-pixbuf's WebP loader leaves the EXIF orientation and the ICC profile unread. A WebP
// file is a RIFF list of chunks; the profile sits in its ICCP chunk before the picture,
// the orientation in its EXIF chunk, usually after it.
WebpMetadata ReadWebpMetadata(StreamReader& source)
{
    WebpMetadata found;
    uint8 header[12];
    if (source.Read(header, sizeof(header)) != sizeof(header) || memcmp(header, "RIFF", 4) != 0
        || memcmp(header + 8, "WEBP", 4) != 0)
        return found;
    for (uint8 chunk[8]; source.Read(chunk, sizeof(chunk)) == sizeof(chunk);) {
        const uint32 size = Little32(chunk + 4);
        const bool exif = memcmp(chunk, "EXIF", 4) == 0;
        const bool icc = memcmp(chunk, "ICCP", 4) == 0 && size <= kMaxProfileBytes;
        if (!exif && !icc) {
            if (!source.Skip(uint64(size) + (size & 1)))
                return found;
            continue;
        }
        constexpr uint32 kMaxExif = 1 << 20;
        std::vector<uint8> bytes(icc ? size : std::min(size, kMaxExif));
        if (source.Read(bytes.data(), bytes.size()) != bytes.size())
            return found;
        if (icc) {
            found.profile = ColourProfile::FromIcc(bytes);
            if (!source.Skip(size & 1))
                return found;
            continue;
        }
        // The chunk holds the TIFF structure, in some writers after an "Exif\0\0" prefix.
        const size_t skip = bytes.size() >= 6 && memcmp(bytes.data(), "Exif\0\0", 6) == 0 ? 6 : 0;
        found.orientation = ExifOrientation(std::span<const uint8>(bytes).subspan(skip));
        return found;
    }
    return found;
}

enum class Loaded {
    Done,   // the picture is in the writer
    Failed,   // this loader could not read it; another loader might
    Refused,   // too large, or the stream or the writer failed: no other loader helps
    Unavailable,   // the loader cannot be made
};

Decoded Outcome(Loaded loaded)
{
    switch (loaded) {
    case Loaded::Done:
        return Decoded::Success;
    case Loaded::Unavailable:
        return Decoded::NotMine;
    case Loaded::Failed:
    case Loaded::Refused:
        break;
    }
    return Decoded::Broken;
}

// The whole content of source, inflated when it is gzipped, up to the working set; nothing
// when it is larger or cannot be read.
std::optional<std::vector<uint8>> ReadDocument(StreamReader& source)
{
    std::vector<uint8> bytes;
    for (std::span<const uint8> chunk = source.Next(); !chunk.empty(); chunk = source.Next()) {
        if (bytes.size() + chunk.size() > kWorkingBytes)
            return std::nullopt;
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    }
    if (source.Error() != B_OK)
        return std::nullopt;
    if (!StartsWith(bytes, "\x1f\x8b"))
        return bytes;
    std::vector<uint8> text(kStepBytes);
    GZlibDecompressor* inflater = g_zlib_decompressor_new(G_ZLIB_COMPRESSOR_FORMAT_GZIP);
    size_t read = 0;
    size_t written = 0;
    GConverterResult result = G_CONVERTER_CONVERTED;
    while (result == G_CONVERTER_CONVERTED && written < kWorkingBytes) {
        if (text.size() - written < kStepBytes)
            text.resize(std::min(text.size() * 2, kWorkingBytes + kStepBytes));
        gsize in = 0;
        gsize outBytes = 0;
        result = g_converter_convert(G_CONVERTER(inflater), bytes.data() + read, bytes.size() - read,
            text.data() + written, text.size() - written, G_CONVERTER_INPUT_AT_END, &in, &outBytes, nullptr);
        read += in;
        written += outBytes;
    }
    g_object_unref(inflater);
    if (result != G_CONVERTER_FINISHED || written > kWorkingBytes)
        return std::nullopt;
    text.resize(written);
    return text;
}

// Notes the size and stops the loader before it allocates the picture.
void OnSizeDeclared(GdkPixbufLoader* loader, gint width, gint height, gpointer data)
{
    OnSizePrepared(loader, width, height, data);
    gdk_pixbuf_loader_set_size(loader, 0, 0);
}

// The size a loader declares for the bytes, which it is given until it does (and stops
// there, before it decodes); 0 x 0 when it declares none.
SizeCheck DeclaredPixbufSize(const char* formatName, std::span<const uint8> bytes)
{
    SizeCheck check;
    Loader loader(formatName);
    if (loader.Get() == nullptr)
        return check;
    g_signal_connect(loader.Get(), "size-prepared", G_CALLBACK(OnSizeDeclared), &check);
    for (size_t at = 0; !check.refused && check.width == 0 && at < bytes.size(); at += kStepBytes) {
        if (!loader.Write(bytes.subspan(at, std::min(kStepBytes, bytes.size() - at))))
            break;
    }
    loader.Close();
    return check;
}

std::optional<SvgDemand> MeasureDocument(std::span<const uint8> text, int depth);

// The pixels librsvg decodes for a picture embedded in an SVG document, or nothing when
// that picture would be refused on its own.
std::optional<uint64> EmbeddedPicturePixels(std::span<const uint8> picture, int depth)
{
    const std::vector<const PixbufFormat*> formats = Candidates(picture.first(std::min(picture.size(), kSniffBytes)));
    if (formats.empty())
        return 0;   // not a picture: librsvg leaves it out
    const char* formatName = formats.front()->name.c_str();
    BMemoryIO memory(picture.data(), picture.size());
    StreamReader reader(memory);
    if (!DeclaredSizeFits(formatName, reader))
        return std::nullopt;
    const SizeCheck size = DeclaredPixbufSize(formatName, picture);
    if (size.refused)
        return std::nullopt;
    const uint64 pixels = size.width * size.height;
    if (strcmp(formatName, "svg") != 0)
        return pixels;
    const std::optional<SvgDemand> demand =
        depth <= kMaxEmbeddingDepth ? MeasureDocument(picture, depth) : std::nullopt;
    if (!demand || pixels * (demand->filterPasses + demand->drawingPasses) > kMaxFilterWork
        || demand->mostGradientStops > kMaxGradientStops)
        return std::nullopt;
    return pixels + demand->embeddedPixels;
}

std::optional<SvgDemand> MeasureDocument(std::span<const uint8> text, int depth)
{
    return MeasureSvg(text, depth, EmbeddedPicturePixels);
}

Loaded Load(const char* formatName, StreamReader& source, BitmapWriter& out)
{
    if (!DeclaredSizeFits(formatName, source))
        return Loaded::Refused;
    DecodeBudget budget;
    SizeCheck check;   // outlives the loader that reports to it
    check.budget = &budget;
    if (strcmp(formatName, "svg") == 0) {
        source.Rewind();
        const std::optional<std::vector<uint8>> text = ReadDocument(source);
        const std::optional<SvgDemand> demand = text ? MeasureDocument(*text, 0) : std::nullopt;
        if (!demand || demand->embeddedPixels > kMaxEmbeddedPixels || demand->mostGradientStops > kMaxGradientStops)
            return Loaded::Refused;
        check.passes = demand->filterPasses + demand->drawingPasses;
        check.filterPlanes = demand->filterPlanes;
    }
    source.Rewind();
    bool& refused = check.refused;
    Loader loader(formatName);
    if (loader.Get() == nullptr)
        return Loaded::Unavailable;
    g_signal_connect(loader.Get(), "size-prepared", G_CALLBACK(OnSizePrepared), &check);
    // Fed no more than the stream holds (the reader is bounded), so no loader waits forever;
    // a GIF only as far as its blocks go.
    const bool gif = strcmp(formatName, "gif") == 0;
    GifBlocks gifBlocks;
    std::vector<uint8> kept;
    bool written = true;
    for (std::span<const uint8> bytes = source.Next(); written && !refused && !bytes.empty() && !gifBlocks.Ended();
         bytes = source.Next()) {
        if (gif) {
            kept.clear();
            gifBlocks.Filter(bytes, kept);
            bytes = kept;
        }
        if (!bytes.empty())
            written = loader.Write(bytes);
        refused = refused || budget.Expired();
    }
    const bool closed = loader.Close();
    if (refused || budget.Expired() || source.Error() != B_OK)
        return Loaded::Refused;
    if (!written || !closed)
        return Loaded::Failed;
    // An animation's pixbuf is its first frame.
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.Get());
    if (pixbuf == nullptr)
        return Loaded::Failed;
    std::unique_ptr<ColourProfile> profile = PixbufProfile(pixbuf);
    if (!profile && (strcmp(formatName, "bmp") == 0 || strcmp(formatName, "gif") == 0)) {
        source.Rewind();
        profile = strcmp(formatName, "bmp") == 0 ? BmpProfile(source) : GifProfile(source);
    }
    if (strcmp(formatName, "webp") == 0) {
        source.Rewind();
        WebpMetadata metadata = ReadWebpMetadata(source);
        if (gdk_pixbuf_get_option(pixbuf, "orientation") == nullptr) {
            const std::string orientation = std::to_string(metadata.orientation);
            gdk_pixbuf_set_option(pixbuf, "orientation", orientation.c_str());
        }
        if (!profile)
            profile = std::move(metadata.profile);
    }
    const PixbufPtr upright(gdk_pixbuf_apply_embedded_orientation(pixbuf));
    if (!upright)
        return Loaded::Refused;
    if (CopyPixbuf(upright.get(), out, profile.get()))
        return Loaded::Done;
    return out.Error() != B_OK ? Loaded::Refused : Loaded::Failed;
}

bool IdentifyPixbuf(std::span<const uint8> head, translator_info& info)
{
    const std::vector<const PixbufFormat*> candidates = Candidates(head);
    if (candidates.empty())
        return false;
    const PixbufFormat* format = candidates.front();
    char code[5] = "    ";
    for (size_t i = 0, j = 0; i < format->name.size() && j < 4; i++) {
        if (g_ascii_isalnum(format->name[i]))
            code[j++] = g_ascii_toupper(format->name[i]);
    }
    info.type = FourCC(code);
    info.quality = 0.6f;
    info.capability = 0.6f;
    snprintf(info.name, sizeof(info.name), "%s", format->description.c_str());
    snprintf(info.MIME, sizeof(info.MIME), "%s", format->mime.c_str());
    return true;
}

Decoded DecodePixbuf(std::span<const uint8> head, StreamReader& source, BitmapWriter& out)
{
    // Several loaders may claim one content type (two read AVIF, each with gaps): each is
    // given the content in turn until one decodes it.
    Loaded result = Loaded::Unavailable;
    for (const PixbufFormat* format : Candidates(head)) {
        source.Rewind();
        result = Load(format->name.c_str(), source, out);
        if (result != Loaded::Failed && result != Loaded::Unavailable)
            break;
    }
    return Outcome(result);
}

}   // namespace

Decoded DecodeWithPixbufLoader(const char* formatName, StreamReader& source, BitmapWriter& out)
{
    return Outcome(Load(formatName, source, out));
}

const Translator kGdkPixbufTranslator = {IdentifyPixbuf, DecodePixbuf};

}   // namespace pellorin::translation
