#include "DeclaredSize.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BigEndian.h"
#include "LittleEndian.h"
#include "SourceBytes.h"
#include "translation/Limits.h"
#include "translation/StreamReader.h"

namespace pellorin::translation {

namespace {

bool IsSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The XPM loader's header search: whitespace-separated words of at most 1023 bytes (as
// fscanf's "%1023s" cuts them), compared as C strings, until one is "XPM".
bool SeekXpmWord(SourceBytes& bytes)
{
    std::string word;
    for (int c = bytes.Get();; c = bytes.Get()) {
        if (c == EOF || IsSpace(c) || word.size() == 1023) {
            if (strcmp(word.c_str(), "XPM") == 0)
                return true;
            word.clear();
            if (c == EOF)
                return false;
        }
        if (!IsSpace(c))
            word.push_back(char(c));
    }
}

// The XPM loader's search for a character outside C comments.
bool SeekOutsideComments(SourceBytes& bytes, int wanted)
{
    for (int c = bytes.Get(); c != EOF; c = bytes.Get()) {
        if (c == wanted)
            return true;
        if (c != '/')
            continue;
        c = bytes.Get();
        if (c == EOF)
            return false;
        if (c != '*')
            continue;
        // The comment's opening '*' does not count towards its end, as in the loader.
        int previous = -1;
        for (c = -1; !(previous == '*' && c == '/');) {
            previous = c;
            c = bytes.Get();
            if (c == EOF)
                return false;
        }
    }
    return false;
}

bool XpmFits(StreamReader& source)
{
    SourceBytes bytes(source);
    if (!SeekXpmWord(bytes) || !SeekOutsideComments(bytes, '{') || !SeekOutsideComments(bytes, '"'))
        return true;   // no header: the loader fails before it allocates
    // The loader reads the string whole; one this long is nothing a program wrote.
    constexpr size_t kLongestHeader = 64 * 1024;
    std::string header;
    for (int c = bytes.Get(); c != '"'; c = bytes.Get()) {
        if (c == EOF)
            return true;
        if (header.size() == kLongestHeader)
            return false;
        header.push_back(char(c));
    }
    // "width height colours chars-per-pixel": only the size matters here.
    int width = 0, height = 0;
    if (sscanf(header.c_str(), "%d %d", &width, &height) != 2 || width <= 0 || height <= 0)
        return true;   // the loader refuses these itself
    return FitsLimits(uint64(width), uint64(height));
}

// The XBM loader's parse: lines of at most 254 bytes, "#define NAME_width N" and
// "_height N" up to the "static ... NAME_bits[] = {" line that starts the data.
bool XbmFits(StreamReader& source)
{
    constexpr size_t kLine = 255;
    SourceBytes bytes(source);
    uint64 width = 0, height = 0;
    for (int c = bytes.Get(); c != EOF;) {
        char line[kLine];
        size_t length = 0;
        for (; c != EOF && length < kLine - 1; c = bytes.Get()) {
            line[length++] = char(c);
            if (c == '\n') {
                c = bytes.Get();
                break;
            }
        }
        line[length] = '\0';
        if (strlen(line) == kLine - 1)
            return true;   // the loader gives up on a line this long
        char name[kLine];
        int value = 0;
        if (sscanf(line, "#define %254s %d", name, &value) == 2) {
            const char* type = strrchr(name, '_');
            type = type != nullptr ? type + 1 : name;
            if ((strcmp(type, "width") == 0 || strcmp(type, "height") == 0) && value <= 0)
                return true;
            if (strcmp(type, "width") == 0)
                width = uint64(value);
            if (strcmp(type, "height") == 0)
                height = uint64(value);
            continue;
        }
        const bool data = sscanf(line, "static short %254s = {", name) == 1
            || sscanf(line, "static const unsigned char %254s = {", name) == 1
            || sscanf(line, "static unsigned char %254s = {", name) == 1
            || sscanf(line, "static const char %254s = {", name) == 1
            || sscanf(line, "static char %254s = {", name) == 1;
        if (!data)
            continue;
        const char* type = strrchr(name, '_');
        if (strcmp(type != nullptr ? type + 1 : name, "bits[]") == 0)
            return width == 0 || height == 0 || FitsLimits(width, height);
    }
    return true;
}

// Reads count bytes at offset; false when the source ends first.
bool ReadAt(StreamReader& source, uint64 offset, uint8* bytes, size_t count)
{
    source.Rewind();
    return source.Skip(offset) && source.Read(bytes, count) == count;
}

// Whether the source holds at least count more bytes; reads exactly those.
bool Holds(StreamReader& source, uint64 count)
{
    uint8 scratch[4096];
    while (count > 0) {
        const size_t wanted = size_t(std::min<uint64>(count, sizeof(scratch)));
        if (source.Read(scratch, wanted) != wanted)
            return false;
        count -= wanted;
    }
    return true;
}

// The BMP loader grows its buffer to the info header's size, the palette's size and the
// pixel data's offset, read as signed numbers, before it checks them: an unknown header,
// a negative colour count or an offset past the end of the file would be gigabytes.
bool BmpFits(StreamReader& source)
{
    constexpr size_t kFileHeader = 14;
    constexpr uint32 kInfoSizes[] = {12, 40, 52, 56, 64, 108, 124};
    uint8 header[kFileHeader + 36];
    const size_t length = source.Read(header, sizeof(header));
    if (length < kFileHeader + 12 || header[0] != 'B' || header[1] != 'M')
        return true;   // the loader reads no further
    const uint32 infoSize = Little32(header + kFileHeader);
    if (std::find(std::begin(kInfoSizes), std::end(kInfoSizes), infoSize) == std::end(kInfoSizes))
        return false;
    if (infoSize != 12 && length == sizeof(header) && int32(Little32(header + kFileHeader + 32)) < 0)
        return false;
    const uint32 dataOffset = Little32(header + 10);
    return dataOffset <= length || Holds(source, dataOffset - length);
}

// gdk-pixbuf's ICO loader grows its buffer to the data offset of each directory entry it
// tries (best score first) and then by the chosen entry's palette, before it has those
// bytes: an entry or palette past the end of the file is up to 2 GiB for nothing.
bool IcoFits(StreamReader& source)
{
    constexpr uint32 kInfoHeader = 40;
    uint8 header[6];
    if (source.Read(header, sizeof(header)) != sizeof(header) || Little16(header) != 0
        || (Little16(header + 2) != 1 && Little16(header + 2) != 2))
        return true;   // the loader stops at its first look
    struct Entry {
        uint64 score;
        uint32 width, height, offset;
    };
    std::vector<Entry> entries;
    for (uint32 i = 0, count = Little16(header + 4); i < count; i++) {
        uint8 bytes[16];
        if (source.Read(bytes, sizeof(bytes)) != sizeof(bytes))
            return true;   // the directory never completes
        const uint32 offset = Little32(bytes + 12);
        if (offset > uint32(INT32_MAX) - kInfoHeader)
            break;   // the loader skips this entry without moving on, so all the later ones too
        const uint32 colours = bytes[2];
        const uint32 depth = colours == 0 ? 32 : colours <= 2 ? 1 : colours <= 16 ? 4 : 8;
        const uint32 width = bytes[0] != 0 ? bytes[0] : 256, height = bytes[1] != 0 ? bytes[1] : 256;
        entries.push_back({uint64(width) * height * depth, width, height, offset});
    }
    // Best first; of equal scores the later entry first, as the loader's sorted insertion does.
    std::reverse(entries.begin(), entries.end());
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.score > b.score; });
    for (const Entry& entry : entries) {
        uint8 info[kInfoHeader];
        if (!ReadAt(source, entry.offset, info, sizeof(info)))
            return false;
        if (Little32(info + 16) != 0)
            continue;   // compressed (a PNG, which this loader leaves): it tries the next
        const int32 storedWidth = int32(Little32(info + 4)), storedHeight = int32(Little32(info + 8)) / 2;
        const int64 width = storedWidth == 0 ? 256 : std::abs(int64(storedWidth));
        const int64 height = storedHeight == 0 ? 256 : std::abs(int64(storedHeight));
        if (width != entry.width || height != entry.height)
            return true;   // refused before the palette
        // The palette in the loader's int arithmetic; 0 means the most the depth allows.
        const uint32 depth = Little16(info + 14);
        int64 palette = int32(Little32(info + 32) * 4);
        if (palette == 0 && (depth == 1 || depth == 4 || depth == 8))
            palette = int64(4) << depth;
        const int64 end = int64(entry.offset) + kInfoHeader + palette;
        if (end < 0 || end > INT32_MAX)
            return true;   // refused as a bad palette size
        uint8 last;
        return end <= int64(entry.offset) + kInfoHeader || ReadAt(source, uint64(end) - 1, &last, 1);
    }
    return true;
}

// gdk-pixbuf's WebP loader decodes incrementally and keeps what arrived when the data stop,
// as a whole picture of the declared size: 65 bytes can come out as 150 megapixels of
// grey. Like libwebp when it has all the data, this refuses a RIFF or a chunk that runs
// past the end.
bool WebpFits(StreamReader& source)
{
    uint8 header[12];
    if (source.Read(header, sizeof(header)) != sizeof(header) || memcmp(header, "RIFF", 4) != 0
        || memcmp(header + 8, "WEBP", 4) != 0)
        return true;   // not a WebP file: the loader refuses it
    uint64 left = Little32(header + 4);   // the bytes after the size, "WEBP" first
    if (left < 4)
        return false;
    for (left -= 4; left > 0;) {
        uint8 chunk[8];
        if (left < sizeof(chunk) || source.Read(chunk, sizeof(chunk)) != sizeof(chunk))
            return false;
        left -= sizeof(chunk);
        const uint64 size = Little32(chunk + 4);
        if (size > left || !Holds(source, size))
            return false;
        left -= size;
        // An odd chunk is padded to even, except where the RIFF ends right after it.
        if ((size & 1) != 0 && left > 0) {
            if (!Holds(source, 1))
                return false;
            left--;
        }
    }
    return true;
}

// The TIFF and ICNS loaders keep every byte they are given until the stream ends and only
// then look at the structure: a header followed by hundreds of megabytes of nothing costs
// that much memory before it is refused. These look at the structure first.
//
// A classic TIFF's first directory must lie in the file and declare a size within the
// limits (BigTIFF is left to libtiff).
bool TiffFits(StreamReader& source)
{
    uint8 header[8];
    if (source.Read(header, sizeof(header)) != sizeof(header))
        return true;   // libtiff refuses it at once
    const bool little = header[0] == 'I' && header[1] == 'I';
    if ((!little && !(header[0] == 'M' && header[1] == 'M')))
        return true;
    auto u16 = [little](const uint8* p) { return little ? Little16(p) : Big16(p); };
    auto u32 = [little](const uint8* p) { return little ? Little32(p) : Big32(p); };
    if (u16(header + 2) != 42)
        return true;
    uint8 count[2];
    if (!ReadAt(source, u32(header + 4), count, sizeof(count)) || u16(count) == 0)
        return false;
    constexpr uint32 kImageWidth = 256, kImageLength = 257, kShort = 3, kLong = 4;
    uint64 width = 0, height = 0;
    for (uint32 i = 0; i < u16(count); i++) {
        uint8 entry[12];
        if (source.Read(entry, sizeof(entry)) != sizeof(entry))
            return false;
        const uint32 tag = u16(entry), type = u16(entry + 2);
        const uint64 value = type == kShort ? u16(entry + 8) : type == kLong ? u32(entry + 8) : 0;
        if (tag == kImageWidth)
            width = value;
        else if (tag == kImageLength)
            height = value;
    }
    return FitsLimits(width, height);
}

// An ICNS file is a list of elements, each a type and a length that counts its own header;
// together they must fill the length the file declares, within the file.
bool IcnsFits(StreamReader& source)
{
    constexpr uint32 kHeader = 8;
    uint8 header[kHeader];
    if (source.Read(header, sizeof(header)) != sizeof(header) || memcmp(header, "icns", 4) != 0)
        return true;   // the loader refuses it at once
    const uint64 total = Big32(header + 4);
    for (uint64 at = kHeader; at < total;) {
        uint8 element[kHeader];
        if (source.Read(element, sizeof(element)) != sizeof(element))
            return false;
        const uint64 length = Big32(element + 4);
        if (length < kHeader || length > total - at || !source.Skip(length - kHeader))
            return false;
        at += length;
    }
    return true;
}

// An uncompressed TGA's pixels are its width times height times their size: a file that
// cannot hold them is decoded for seconds into a picture of the declared size and then
// refused as truncated.
bool TgaFits(StreamReader& source)
{
    constexpr size_t kHeader = 18;
    uint8 header[kHeader];
    if (source.Read(header, sizeof(header)) != sizeof(header))
        return true;   // the loader waits for a header that never comes
    const uint32 type = header[2];
    if (type != 1 && type != 2 && type != 3)
        return true;   // run-length encoded (or not a picture): its size tells nothing
    const uint64 palette = header[1] != 0 ? uint64(Little16(header + 5)) * ((header[7] + 7) / 8) : 0;
    const uint64 pixels = uint64(Little16(header + 12)) * Little16(header + 14) * ((header[16] + 7) / 8);
    const uint64 end = kHeader + header[0] + palette + pixels;
    uint8 last;
    return pixels == 0 || ReadAt(source, end - 1, &last, 1);
}

}   // namespace

bool DeclaredSizeFits(std::string_view formatName, StreamReader& source)
{
    source.Rewind();
    if (formatName == "xpm")
        return XpmFits(source);
    if (formatName == "xbm")
        return XbmFits(source);
    if (formatName == "bmp")
        return BmpFits(source);
    if (formatName == "ico")
        return IcoFits(source);
    if (formatName == "webp")
        return WebpFits(source);
    if (formatName == "tiff")
        return TiffFits(source);
    if (formatName == "icns")
        return IcnsFits(source);
    if (formatName == "tga")
        return TgaFits(source);
    return true;
}

}   // namespace pellorin::translation
