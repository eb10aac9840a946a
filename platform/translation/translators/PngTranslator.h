// PNG through libpng: every colour type and depth, interlaced, tRNS transparency, 16-bit
// scaled to 8; B_RGBA32 (premultiplied) when the picture has alpha, else B_RGB32.
#pragma once

#include "translation/Translator.h"

namespace pellorin::translation {

extern const Translator kPngTranslator;

// Decodes a PNG from the reader's start; also for PNG pictures inside other containers.
Decoded DecodePng(StreamReader& source, BitmapWriter& out);

}   // namespace pellorin::translation
