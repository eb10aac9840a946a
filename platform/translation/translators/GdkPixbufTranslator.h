// Every other format through gdk-pixbuf's installed loaders (GIF, WebP, AVIF, HEIF, SVG,
// TIFF, BMP, ICO, TGA, PNM, XPM, XBM, ...): the first frame of an animation, turned upright
// by an embedded orientation, B_RGBA32 (premultiplied) when it has alpha, else B_RGB32.
#pragma once

#include "translation/Translator.h"

namespace pellorin::translation {

extern const Translator kGdkPixbufTranslator;

// Decodes with the loader of one gdk-pixbuf format, named as gdk-pixbuf names it ("ico").
Decoded DecodeWithPixbufLoader(const char* formatName, StreamReader& source, BitmapWriter& out);

}   // namespace pellorin::translation
