// JPEG XL through libjxl (built only when libjxl is found): the first frame, in sRGB where
// the picture allows, upright, B_RGBA32 (premultiplied) when it has alpha, else B_RGB32.
#pragma once

#include "translation/Translator.h"

namespace pellorin::translation {

extern const Translator kJxlTranslator;

}   // namespace pellorin::translation
