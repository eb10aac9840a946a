// A look at the header of the formats whose gdk-pixbuf loaders allocate before they report
// a size (XPM and XBM are parsed whole at the end, with no size-prepared signal first), so
// that a header declaring a picture beyond the limits is refused before any loader
// allocates for it.
#pragma once

#include <string_view>

namespace pellorin::translation {

class StreamReader;

// False when the content, read as that format's loader reads it, declares a picture beyond
// the limits. True otherwise, also for other formats and for headers the loader rejects
// itself. Reads the source from its start and leaves it anywhere.
bool DeclaredSizeFits(std::string_view formatName, StreamReader& source);

}   // namespace pellorin::translation
