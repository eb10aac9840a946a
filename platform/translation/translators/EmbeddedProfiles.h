// The ICC profiles that BMP and GIF files can carry and gdk-pixbuf's loaders leave unread.
#pragma once

#include <memory>

namespace pellorin::translation {

class ColourProfile;
class StreamReader;

// The profile a BMP's version 5 header embeds (colour space type PROFILE_EMBEDDED), read
// from the source's start; nullptr when there is none or it cannot be used.
std::unique_ptr<ColourProfile> BmpProfile(StreamReader& source);
// The profile of a GIF's ICCRGBG1 application extension before its first picture, read
// from the source's start; nullptr when there is none or it cannot be used.
std::unique_ptr<ColourProfile> GifProfile(StreamReader& source);

}   // namespace pellorin::translation
