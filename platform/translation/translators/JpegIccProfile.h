// The ICC profile a JPEG file carries in its APP2 markers.
#pragma once

#include <memory>

#include <cstdio>

#include <jpeglib.h>

namespace pellorin::translation {

class ColourProfile;

// The profile from the "ICC_PROFILE" APP2 markers saved in info's marker list, put back
// together by their sequence numbers; nullptr when there is none, or when the markers
// disagree on their count, miss one, repeat one, or hold a profile that cannot be used.
std::unique_ptr<ColourProfile> JpegIccProfile(const jpeg_decompress_struct& info);

}   // namespace pellorin::translation
