#include "Translator.h"

#include "translators/AvifTranslator.h"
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
#if PELLORIN_HAVE_AVIF
    &kAvifTranslator,   // ahead of libheif, which reads AVIF too, on fewer threads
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
