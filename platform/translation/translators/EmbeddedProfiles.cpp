/*
 * Pulls an embedded ICC profile out of a BMP or GIF and hands its bytes to ColourProfile::FromIcc.
 * Neither reader rewinds: each moves only forward from where the source stands, so the caller must
 * rewind before calling. The BMP path jumps to an offset held in its header, while the GIF path
 * walks extension blocks and joins the profile from small pieces. Both keep the profile within
 * kMaxProfileBytes.
 */
#include "EmbeddedProfiles.h"

#include <cstring>
#include <vector>

#include "LittleEndian.h"
#include "translation/ColourProfile.h"
#include "translation/StreamReader.h"

namespace pellorin::translation {

namespace {

constexpr size_t kBmpFileHeader = 14;
constexpr uint32 kBmpV5Header = 124;
constexpr uint32 kProfileEmbedded = 0x4D424544;   // "MBED"

bool ReadByte(StreamReader& source, uint8& byte)
{
    return source.Read(&byte, 1) == 1;
}

// Skips the data sub-blocks that follow a GIF extension's label, up to their terminator.
bool SkipSubBlocks(StreamReader& source)
{
    for (uint8 size = 0; ReadByte(source, size);) {
        if (size == 0)
            return true;
        if (!source.Skip(size))
            return false;
    }
    return false;
}

}   // namespace

std::unique_ptr<ColourProfile> BmpProfile(StreamReader& source)
{
    uint8 header[kBmpFileHeader + kBmpV5Header];
    if (source.Read(header, sizeof(header)) != sizeof(header) || memcmp(header, "BM", 2) != 0)
        return nullptr;
    const uint8* info = header + kBmpFileHeader;
    if (Little32(info) < kBmpV5Header || Little32(info + 56) != kProfileEmbedded)
        return nullptr;
    // The profile's offset counts from the start of the info header.
    const uint64 offset = uint64(Little32(info + 112)) + kBmpFileHeader;
    const uint32 size = Little32(info + 116);
    // The size is bounded before the vector is allocated. The header's 138 bytes are already
    // consumed and the source can't step back, so a smaller offset is refused; a stored offset of
    // 124 becomes 138 and skips nothing.
    if (size == 0 || size > kMaxProfileBytes || offset < sizeof(header) || !source.Skip(offset - sizeof(header)))
        return nullptr;
    std::vector<uint8> bytes(size);
    if (source.Read(bytes.data(), size) != size)
        return nullptr;
    return ColourProfile::FromIcc(bytes);
}

std::unique_ptr<ColourProfile> GifProfile(StreamReader& source)
{
    uint8 header[13];
    if (source.Read(header, sizeof(header)) != sizeof(header) || memcmp(header, "GIF", 3) != 0)
        return nullptr;
    // The low three bits give the table's length: 7 means 3 << 8, or 768 bytes for 256 colours.
    if ((header[10] & 0x80) != 0 && !source.Skip(3u << ((header[10] & 7) + 1)))
        return nullptr;   // the global colour table
    for (uint8 introducer = 0; ReadByte(source, introducer) && introducer == 0x21;) {
        uint8 label = 0, size = 0;
        char application[11];
        if (!ReadByte(source, label))
            return nullptr;
        const bool named = label == 0xFF && ReadByte(source, size) && size == sizeof(application)
            && source.Read(application, sizeof(application)) == sizeof(application);
        if (!named || memcmp(application, "ICCRGBG1012", sizeof(application)) != 0) {
            if (!SkipSubBlocks(source))
                return nullptr;
            continue;
        }
        std::vector<uint8> bytes;
        for (uint8 length = 0; ReadByte(source, length) && length != 0;) {
            // No total length is declared up front, so the limit is checked before each sub-block,
            // of at most 255 bytes, grows the buffer.
            if (bytes.size() + length > kMaxProfileBytes)
                return nullptr;
            const size_t at = bytes.size();
            bytes.resize(at + length);
            if (source.Read(bytes.data() + at, length) != length)
                return nullptr;
        }
        return ColourProfile::FromIcc(bytes);
    }
    return nullptr;   // the first picture, the trailer, or the end came first
}

}   // namespace pellorin::translation
