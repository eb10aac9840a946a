// JPEG through libjpeg-turbo, decoded straight to B, G, R, X rows (B_RGB32): baseline,
// progressive, arithmetic, greyscale, CMYK and YCCK, turned upright by the EXIF orientation.
#pragma once

#include "translation/Translator.h"

namespace pellorin::translation {

extern const Translator kJpegTranslator;

}   // namespace pellorin::translation
