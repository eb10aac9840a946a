// The colour space a PNG file records, in the order of precedence the format gives:
// a cICP chunk, an embedded ICC profile (iCCP), the sRGB chunk, gAMA with cHRM.
#pragma once

#include <memory>

#include <png.h>

namespace pellorin::translation {

class ColourProfile;
class StreamReader;

struct PngCodePoints {
    bool present = false;
    int primaries = 0;
    int transfer = 0;
};

// The cICP chunk of full-range RGB, found by walking the chunk headers from the source's
// start up to the first IDAT. Leaves the source anywhere.
PngCodePoints FindPngCodePoints(StreamReader& source);

// The picture's space once png_read_info has run; nullptr for sRGB, for none, and for
// one that cannot be used (the picture is then shown as sRGB).
std::unique_ptr<ColourProfile> PngColourProfile(png_structp png, png_infop info, const PngCodePoints& codePoints);

}   // namespace pellorin::translation
