#include "Translator.h"

#include "translators/GdkPixbufTranslator.h"
#include "translators/HeifTranslator.h"
#include "translators/IcoTranslator.h"
#include "translators/JpegTranslator.h"
#include "translators/JxlTranslator.h"
#include "translators/PngTranslator.h"

namespace pellorin::translation {

namespace {

// Order matters: the libraries that decode fastest first, gdk-pixbuf's general loaders
// last, so each picture goes to the most specific translator that claims it.
const Translator* const kTable[] = {
    &kJpegTranslator,
    &kPngTranslator,
#if PELLORIN_HAVE_JXL
    &kJxlTranslator,
#endif
    &kHeifTranslator,
    &kIcoTranslator,
    &kGdkPixbufTranslator,
};

}   // namespace

std::span<const Translator* const> TranslatorTable()
{
    return kTable;
}

}   // namespace pellorin::translation
