// A walk over the markers of a JPEG file that reads no pixel data, so that a progressive
// file of too many scans is refused before libjpeg allocates the coefficients of its
// picture and decodes scan after scan into them.
#pragma once

#include "SupportDefs.h"

namespace pellorin::translation {

class StreamReader;

// Each scan of a progressive file costs a pass over all of its pixels, so a hostile file's
// hundreds of scans take minutes. Scans times pixels is bounded: 2^32 lets a picture at the
// limits (2^28 pixels) have 16 scans and a 12-megapixel one 341; real encoders write 10 or
// so (libjpeg's and mozjpeg's scripts), however large the picture.
uint32 MaxScans(uint64 width, uint64 height);

struct JpegLayout {
    uint32 width = 0, height = 0;   // of the first frame; 0 when there is none
    bool progressive = false;
    uint32 scans = 0;   // counted only in a progressive file, to one past MaxScans at most
};

// Reads source from where it is: its frame header and, when the frame is progressive, its
// scan headers up to the end of the picture or the first scan past MaxScans; entropy-coded
// data is skipped by looking for the marker that ends it. Leaves the source anywhere.
JpegLayout WalkJpegMarkers(StreamReader& source);

}   // namespace pellorin::translation
