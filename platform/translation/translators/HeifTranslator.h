// HEIF (HEIC), and AVIF where libavif does not take it, through libheif on every core (a
// tiled picture's tiles side by side, an untiled HEVC picture's rows by libde265): the primary
// picture, turned and mirrored as its irot and imir boxes say (the format's EXIF
// orientation is not applied: the boxes take its place), 8 to 16 bits per sample, with
// alpha, converted from its ICC profile or nclx colour space. Sizes beyond the limits are
// refused from the container before anything is decoded. What libheif cannot read goes on
// to the next translator.
#pragma once

#include "translation/Translator.h"

namespace pellorin::translation {

extern const Translator kHeifTranslator;

}   // namespace pellorin::translation
