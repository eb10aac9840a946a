// AVIF through libavif and dav1d on every core (built only when libavif is found): the
// primary picture (or a sequence's first frame), cropped, turned and mirrored as its clap,
// irot and imir boxes say, 8 to 12 bits per sample, with alpha, converted from its ICC
// profile or nclx colour space. Sizes beyond the limits are refused from the container
// before anything is decoded. What libavif cannot read goes on to the next translator.
#pragma once

#include "translation/Translator.h"

namespace pellorin::translation {

extern const Translator kAvifTranslator;

}   // namespace pellorin::translation
