// Pictures as an independent decoder, ImageMagick's convert, reads them: upright, 8-bit
// straight RGBA, converted from their ICC profile to sRGB. Conversions are cached in a directory of
// the build so that only the first run pays for them.
#pragma once

#include <string>
#include <vector>

#include "SupportDefs.h"

struct ReferencePicture {
    uint32 width = 0;
    uint32 height = 0;
    std::vector<uint8> rgba;   // straight alpha, width * 4 bytes per row
};

struct ReferenceRequest {
    std::string path;
    std::string cacheKey;   // unique per file content, e.g. its name and hash
    bool allPictures = false;   // every entry (icons), else the first frame only
    bool onCanvas = false;   // lay the first frame on its transparent canvas (GIF)
    bool storedValues = false;   // take the samples as sRGB as they are (PNG: no gamma applied)
};

// Empty when convert cannot read the file.
std::vector<ReferencePicture> ReferencePictures(const ReferenceRequest& request);
