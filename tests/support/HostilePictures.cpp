/*
 * Builds GIF, BMP, JPEG and SVG files byte by byte, so that small inputs can declare large sizes
 * or much drawing work. The binary formats are put together from the Append helpers, and the two
 * JPEG makers share JpegHeader and differ in frame type, AC symbol and scans. The SVG makers write
 * only a body and leave the root element to Svg. Sizes are not checked here, so callers must keep
 * them within the fields of each format.
 */
#include "HostilePictures.h"

#include <utility>

namespace {

using Bytes = std::vector<uint8>;

void Append(Bytes& bytes, std::initializer_list<int> values)
{
    for (int value : values)
        bytes.push_back(uint8(value));
}

// Low byte first, and bits above the sixteenth are dropped: 1078 = 0x0436 becomes 36 04.
void AppendLittle16(Bytes& bytes, uint32 value)
{
    Append(bytes, {int(value & 0xff), int(value >> 8 & 0xff)});
}

void AppendLittle32(Bytes& bytes, uint32 value)
{
    AppendLittle16(bytes, value & 0xffff);
    AppendLittle16(bytes, value >> 16);
}

// Bits of entropy-coded data, most significant first, with 0xFF stuffed and 1s padding.
class EntropyBits {
public:
    // Takes the low count bits of value, highest first. Put(0x3fff, 15) writes a 0 and fourteen
    // 1s: the byte 7f, then seven 1s that wait for an eighth.
    void Put(uint32 value, int count)
    {
        for (int bit = count - 1; bit >= 0; bit--) {
            fByte = uint8(fByte << 1 | (value >> bit & 1));
            if (++fFilled == 8)
                Flush();
        }
    }
    Bytes Finish()
    {
        // Flush sets fFilled back to 0, which ends the loop, so data that already ends on a byte
        // gets no padding. The seven waiting 1s from the example above become ff, stored as ff 00.
        while (fFilled != 0)
            Put(1, 1);
        return std::move(fBytes);
    }

private:
    void Flush()
    {
        fBytes.push_back(fByte);
        // A bare ff in the data would be read as the start of a marker; the 0 after it marks it as
        // data.
        if (fByte == 0xff)
            fBytes.push_back(0);
        fByte = 0;
        fFilled = 0;
    }
    Bytes fBytes;
    uint8 fByte = 0;
    int fFilled = 0;
};

void AppendMarker(Bytes& jpeg, int marker, const Bytes& payload)
{
    // The length counts its own two bytes but not the marker, so a 65-byte payload is stored as
    // 67. It has 16 bits, which limits a payload to 65533 bytes.
    Append(jpeg, {0xff, marker, int((payload.size() + 2) >> 8), int((payload.size() + 2) & 0xff)});
    jpeg.insert(jpeg.end(), payload.begin(), payload.end());
}

std::string SvgText(uint32 width, uint32 height, const std::string& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\""
        + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\">" + body + "</svg>";
}

std::string Base64(const Bytes& bytes)
{
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t at = 0; at < bytes.size(); at += 3) {
        const uint32 group = uint32(bytes[at]) << 16 | (at + 1 < bytes.size() ? uint32(bytes[at + 1]) << 8 : 0)
            | (at + 2 < bytes.size() ? bytes[at + 2] : 0);
        for (size_t i = 0; i < 4; i++)
            text.push_back(at + i <= bytes.size() ? kDigits[group >> (18 - 6 * i) & 63] : '=');
    }
    return text;
}

// The start of a greyscale JPEG of side x side pixels, frame marker sof, up to its scans:
// one quantisation table and two Huffman tables of one code each, "0", which stands for a
// DC difference of category 0 and for the AC symbol acSymbol.
Bytes JpegHeader(int sof, uint32 side, uint8 acSymbol)
{
    Bytes jpeg;
    Append(jpeg, {0xff, 0xd8});
    // One byte for precision and table number, then 64 divisors of 1.
    Bytes table{0};
    table.resize(65, 1);
    AppendMarker(jpeg, 0xdb, table);
    AppendMarker(jpeg, sof, {8, uint8(side >> 8), uint8(side), uint8(side >> 8), uint8(side), 1, 1, 0x11, 0});
    for (const uint8 tableClass : {0x00, 0x10}) {
        // After the class byte come sixteen counts, one for each code length. The first is 1 and
        // the rest 0, so the only code is the single bit 0.
        Bytes huffman{tableClass, 1};
        huffman.resize(17, 0);
        huffman.push_back(tableClass == 0 ? 0 : acSymbol);
        AppendMarker(jpeg, 0xc4, huffman);
    }
    return jpeg;
}

}   // namespace

// The three codes are packed from the low bit up: 4 | 0 << 3 | 5 << 6 = 0x144, stored as 44 01.
Bytes GifScreen(uint16 width, uint16 height)
{
    const auto low = [](uint16 value) { return uint8(value); };
    const auto high = [](uint16 value) { return uint8(value >> 8); };
    // A frame with a table of two colours; LZW in 3-bit codes: clear (4), colour 0, end (5).
    return {'G', 'I', 'F', '8', '9', 'a', low(width), high(width), low(height), high(height), 0x00, 0, 0, 0x2C, 0, 0, 0,
        0, 1, 0, 1, 0, 0x80, 0, 0, 0, 255, 255, 255, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
}

Bytes BmpRle8(uint32 width, uint32 height)
{
    // File header, info header and 256 palette entries of four bytes make 1078, which is also
    // where the pixel data starts. With the two bytes of data the file has 1080.
    constexpr uint32 kHeaders = 14 + 40 + 256 * 4;
    Bytes bmp{'B', 'M'};
    AppendLittle32(bmp, kHeaders + 2);
    AppendLittle32(bmp, 0);
    AppendLittle32(bmp, kHeaders);
    AppendLittle32(bmp, 40);
    AppendLittle32(bmp, width);
    AppendLittle32(bmp, height);
    AppendLittle16(bmp, 1);
    AppendLittle16(bmp, 8);
    AppendLittle32(bmp, 1);   // RLE8
    AppendLittle32(bmp, 2);
    for (int i = 0; i < 4; i++)
        AppendLittle32(bmp, i == 2 ? 256 : 0);   // resolution twice, 256 colours, 0 important
    for (int i = 0; i < 256; i++)
        AppendLittle32(bmp, uint32(i) * 0x010101);
    Append(bmp, {0, 1});   // end of bitmap
    return bmp;
}

Bytes ProgressiveJpeg(uint32 side, int scans)
{
    // The AC code stands for an end-of-band run of 2^14 + 14 bits.
    Bytes jpeg = JpegHeader(0xc2, side, 0xe0);
    // Blocks are 8 x 8 and partial ones count in full. A side of 4096 gives 512 * 512 = 262144
    // blocks, so at one bit each the DC scan takes 32768 bytes.
    const uint64 blocks = uint64((side + 7) / 8) * ((side + 7) / 8);
    AppendMarker(jpeg, 0xda, {1, 1, 0x00, 0, 0, 0});
    EntropyBits dcBits;
    for (uint64 i = 0; i < blocks; i++)
        dcBits.Put(0, 1);
    const Bytes dcData = dcBits.Finish();
    jpeg.insert(jpeg.end(), dcData.begin(), dcData.end());
    // The DC scan counts as the first, so scans of 1 or less adds no AC scan. The loops end at 1 +
    // 63 * 14 = 883 scans, however many are asked for.
    int written = 1;
    for (int k = 1; k <= 63 && written < scans; k++) {
        for (int al = 13; al >= 0 && written < scans; al--, written++) {
            // Each scan names the bit position of the one before it, and the first names 0, so the
            // last parameter byte runs 0d, dc, cb and on down to 10. As no coefficient is ever
            // nonzero, the refining scans need no correction bits and the same runs serve them
            // all.
            const int ah = al == 13 ? 0 : al + 1;
            AppendMarker(jpeg, 0xda, {1, 1, 0x00, uint8(k), uint8(k), uint8(ah << 4 | al)});
            EntropyBits acBits;
            // For 262144 blocks this takes nine runs, as eight cover only 262136.
            for (uint64 covered = 0; covered < blocks; covered += 32767)
                acBits.Put(0x3fff, 15);   // "0", then 14 extra bits of 1: a run of 32767 blocks
            const Bytes acData = acBits.Finish();
            jpeg.insert(jpeg.end(), acData.begin(), acData.end());
        }
    }
    Append(jpeg, {0xff, 0xd9});
    return jpeg;
}

Bytes BaselineJpeg(uint32 side)
{
    Bytes jpeg = JpegHeader(0xc0, side, 0x00);   // the AC code is the end of a block
    AppendMarker(jpeg, 0xda, {1, 1, 0x00, 0, 63, 0});
    const uint64 blocks = uint64((side + 7) / 8) * ((side + 7) / 8);
    // Each block is two 0 bits, one for the DC difference and one for the end of the block, so
    // zero bytes are the whole scan and need no stuffing. A side of 64 has 64 blocks and takes 16
    // bytes.
    jpeg.resize(jpeg.size() + size_t((blocks * 2 + 7) / 8), 0);
    Append(jpeg, {0xff, 0xd9});
    return jpeg;
}

Bytes Svg(uint32 width, uint32 height, const std::string& body)
{
    const std::string text = SvgText(width, height, body);
    return Bytes(text.begin(), text.end());
}

Bytes SvgTurbulence(uint32 side, int octaves)
{
    const std::string size = std::to_string(side);
    return Svg(side, side,
        "<filter id=\"t\"><feTurbulence baseFrequency=\"0.05\" numOctaves=\"" + std::to_string(octaves)
            + "\"/></filter><rect width=\"" + size + "\" height=\"" + size + "\" filter=\"url(#t)\"/>");
}

Bytes SvgUsesOfDashedStroke(int levels)
{
    std::string body = "<defs><path id=\"p0\" d=\"M0 0 L2000 2000 L0 2000 Z\" fill=\"blue\" stroke=\"red\" "
                       "stroke-width=\"300\" stroke-dasharray=\"1 1\"/>";
    // Each group draws the one below twice, so the text grows by one group a level while the
    // drawing doubles: 3 levels draw the path 8 times. With 0 levels the path is drawn once.
    for (int level = 1; level <= levels; level++) {
        const std::string below = "<use xlink:href=\"#p" + std::to_string(level - 1) + "\"/>";
        body += "<g id=\"p" + std::to_string(level) + "\">";
        body += below;
        body += below;
        body += "</g>";
    }
    body += "</defs><use xlink:href=\"#p" + std::to_string(levels) + "\"/>";
    return Svg(2000, 2000, body);
}

Bytes SvgGradientStops(int stops)
{
    std::string body = "<linearGradient id=\"g\">";
    for (int i = 0; i < stops; i++) {
        body += "<stop offset=\"";
        // Offsets rise evenly and stay below 1: four stops lie at 0, 0.25, 0.5 and 0.75, in turn
        // blue and red.
        body += std::to_string(double(i) / stops);
        body += i % 2 ? "\" stop-color=\"#f00\"/>" : "\" stop-color=\"#00f\"/>";
    }
    body += "</linearGradient><rect width=\"100\" height=\"100\" fill=\"url(#g)\"/>";
    return Svg(100, 100, body);
}

Bytes SvgBlur(uint32 side)
{
    const std::string size = std::to_string(side);
    return Svg(side, side,
        "<filter id=\"b\"><feGaussianBlur stdDeviation=\"50\"/></filter><rect width=\"" + size + "\" height=\"" + size
            + "\" fill=\"red\" filter=\"url(#b)\"/>");
}

Bytes SvgEmbedding(const Bytes& picture, const std::string& mime, int count)
{
    const std::string uri = "data:" + mime + ";base64," + Base64(picture);
    std::string body;
    // The whole URI is repeated for each image, so the document grows with count times the encoded
    // size.
    for (int i = 0; i < count; i++)
        body += "<image width=\"100\" height=\"100\" xlink:href=\"" + uri + "\"/>";
    return Svg(100, 100, body);
}
