// Windows icons and cursors. gdk-pixbuf reads icons whose pictures are BMP data but not the
// PNG-compressed ones that modern icons carry: those go through libpng here.
#pragma once

#include "translation/Translator.h"

namespace pellorin::translation {

extern const Translator kIcoTranslator;

}   // namespace pellorin::translation
