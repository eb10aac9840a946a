// Pictures whose header or metadata asks for far more than the picture they make, made
// here rather than stored (some are large, or mostly a hole): shared by the tests and the
// benchmark that decode them.
#pragma once

#include <string>
#include <vector>

#include "SupportDefs.h"

// A GIF whose logical screen is width x height pixels, holding one 1 x 1 frame (35 bytes).
std::vector<uint8> GifScreen(uint16 width, uint16 height);
// A BMP of width x height, RLE8-compressed, whose data ends the picture at once (1 KB).
std::vector<uint8> BmpRle8(uint32 width, uint32 height);
// A progressive greyscale JPEG of side x side pixels whose coefficients are all zero, in
// scans scans: one DC scan, then valid AC scans (one coefficient each, by successive
// approximation), each a few end-of-band runs. About side^2 / 512 bytes.
std::vector<uint8> ProgressiveJpeg(uint32 side, int scans);
// A baseline greyscale JPEG of side x side pixels, all of one grey (2 bits a block): the
// ordinary picture the hostile ones are compared with.
std::vector<uint8> BaselineJpeg(uint32 side);
// An SVG document of width x height holding body.
std::vector<uint8> Svg(uint32 width, uint32 height, const std::string& body);
// A turbulence filter of octaves over the whole of a side x side canvas.
std::vector<uint8> SvgTurbulence(uint32 side, int octaves);
// A blur over the whole of a side x side canvas.
std::vector<uint8> SvgBlur(uint32 side);
// A 2000 x 2000 document that draws a triangle stroked 300 wide in dashes of 1 2^levels
// times, through levels of groups that each use the one before twice.
std::vector<uint8> SvgUsesOfDashedStroke(int levels);
// A 100 x 100 document with one gradient of stops stops.
std::vector<uint8> SvgGradientStops(int stops);
// A 100 x 100 document that shows picture (of type mime) count times, as data: URIs.
std::vector<uint8> SvgEmbedding(const std::vector<uint8>& picture, const std::string& mime, int count);
