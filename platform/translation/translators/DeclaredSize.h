// A look at the header of the formats whose gdk-pixbuf loaders allocate what a header
// declares before they check it or report a size (XPM and XBM are parsed whole at the end,
// with no size-prepared signal first; BMP and ICO grow their buffers to sizes and offsets
// taken as they come; WebP shows a picture of the declared size from however few bytes
// arrive; TIFF and ICNS are kept whole before they are parsed), so that such a header is
// refused before any loader allocates for it.
#pragma once

#include <string_view>

namespace pellorin::translation {

class StreamReader;

// False when the content, read as that format's loader reads it, declares a picture beyond
// the limits, a header, palette or data offset the loader would allocate for and then fail
// on, more data than the file holds (WebP, ICNS, uncompressed TGA) or no first directory
// (TIFF). True otherwise, also for other formats and for headers the loader rejects before
// it allocates. Reads the source from its start and leaves it anywhere.
bool DeclaredSizeFits(std::string_view formatName, StreamReader& source);

}   // namespace pellorin::translation
