/*
 * Works out a PNG's colour space in two steps. The first walks the raw chunk headers for code
 * points and moves the stream as it goes, so the caller rewinds before libpng reads. The second
 * needs png_read_info to have run: it weighs those code points against the chunks libpng parsed
 * and builds a profile from the first that applies, a null result standing for sRGB.
 */
#include "PngColour.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <span>

#include "BigEndian.h"
#include "translation/ColourProfile.h"
#include "translation/StreamReader.h"

namespace pellorin::translation {

namespace {

constexpr size_t kSignatureBytes = 8;
// cICP must come before the picture data; real files put it among the first few chunks.
constexpr int kMaxChunksBeforeData = 64;

// sRGB's primaries with gamma 1/2.2: the pair that writers without an sRGB chunk use
// to say sRGB, shown as such.
bool MeansSrgb(
    double gamma, const double (&white)[2], const double (&red)[2], const double (&green)[2], const double (&blue)[2])
{
    const double values[] = {white[0], white[1], red[0], red[1], green[0], green[1], blue[0], blue[1]};
    const double srgb[] = {0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06};
    for (size_t i = 0; i < std::size(values); i++) {
        if (std::fabs(values[i] - srgb[i]) > 0.001)
            return false;
    }
    // A stored gamma of 0.45455 passes; 0.45 is 0.00455 off, so such a picture gets a profile of
    // its own.
    return std::fabs(gamma - 0.45455) < 0.0005;
}

}   // namespace

PngCodePoints FindPngCodePoints(StreamReader& source)
{
    PngCodePoints found;
    if (!source.Skip(kSignatureBytes))
        return found;
    for (int i = 0; i < kMaxChunksBeforeData; i++) {
        uint8 header[8];
        if (source.Read(header, sizeof(header)) != sizeof(header) || memcmp(header + 4, "IDAT", 4) == 0)
            break;
        const uint32 length = Big32(header);
        if (memcmp(header + 4, "cICP", 4) != 0) {
            // The sum is taken in 64 bits: a declared length of 0xFFFFFFFF plus 4 would wrap to 3
            // in 32.
            if (!source.Skip(uint64(length) + 4))   // and its CRC
                break;
            continue;
        }
        uint8 data[4];
        // Matrix coefficients other than 0 (RGB) and narrow range are not for PNG.
        if (length == sizeof(data) && source.Read(data, sizeof(data)) == sizeof(data) && data[2] == 0 && data[3] == 1)
            found = {true, data[0], data[1]};
        // The first cICP ends the walk, even when its contents were turned down.
        break;
    }
    return found;
}

std::unique_ptr<ColourProfile> PngColourProfile(png_structp png, png_infop info, const PngCodePoints& codePoints)
{
    // Code points that give no profile fall through to the other chunks; an ICC profile that gives
    // none does not.
    if (codePoints.present) {
        if (std::unique_ptr<ColourProfile> profile =
                ColourProfile::FromCodePoints(codePoints.primaries, codePoints.transfer))
            return profile;
    }
    png_charp name = nullptr;
    int compression = 0;
    png_bytep icc = nullptr;
    png_uint_32 iccLength = 0;
    if (png_get_iCCP(png, info, &name, &compression, &icc, &iccLength) != 0 && icc != nullptr)
        return ColourProfile::FromIcc(std::span<const uint8>(icc, iccLength));
    int intent = 0;
    if (png_get_sRGB(png, info, &intent) != 0)
        return nullptr;
    // The stored gamma is the encoding exponent, so its inverse is passed on: 0.5 becomes 2. Zero
    // is ruled out before the division.
    double gamma = 0;
    double white[2], red[2], green[2], blue[2];
    if (png_get_gAMA(png, info, &gamma) != 0 && gamma > 0
        && png_get_cHRM(png, info, &white[0], &white[1], &red[0], &red[1], &green[0], &green[1], &blue[0], &blue[1])
            != 0
        && !MeansSrgb(gamma, white, red, green, blue))
        return ColourProfile::FromPrimaries(
            {white[0], white[1]}, {red[0], red[1]}, {green[0], green[1]}, {blue[0], blue[1]}, 1 / gamma);
    return nullptr;
}

}   // namespace pellorin::translation
