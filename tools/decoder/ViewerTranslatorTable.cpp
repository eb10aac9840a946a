// Linked into the viewer alone, in place of the kits' table: the same translators in the
// same order (a translator's id names the same one in the viewer and the decoder process),
// but HEIF and AVIF are only identified here. The decoder process decodes them, so the
// viewer never loads libheif, libavif, libde265 and the thirty libraries they bring, which
// would cost every start several milliseconds.
#include <cstdio>
#include <mutex>

#include "translation/Translator.h"
#include "translation/translators/FileTypeBox.h"
#include "translation/translators/GdkPixbufTranslator.h"
#include "translation/translators/IcoTranslator.h"
#include "translation/translators/JpegTranslator.h"
#include "translation/translators/JxlTranslator.h"
#include "translation/translators/PngTranslator.h"

namespace pellorin::translation {

namespace {

// Reached only when the decoder process cannot be started: the picture goes on to the next
// translator that claims it (gdk-pixbuf's loaders, where they read the format).
Decoded LeftToDecoderProcess(std::span<const uint8>, StreamReader&, BitmapWriter&)
{
    static std::once_flag once;
    std::call_once(once, [] {
        fputs("pellorin: HEIF and AVIF pictures are decoded in the decoder process alone: gdk-pixbuf's loaders "
              "are tried instead\n",
            stderr);
    });
    return Decoded::NotMine;
}

#if PELLORIN_HAVE_AVIF
const Translator kAvifIdentified = {IdentifyAvif, LeftToDecoderProcess};
#endif
const Translator kHeifIdentified = {IdentifyHeif, LeftToDecoderProcess};

const Translator* const kTable[] = {
    &kJpegTranslator,
    &kPngTranslator,
#if PELLORIN_HAVE_JXL
    &kJxlTranslator,   // opens libjxl at its first picture
#endif
#if PELLORIN_HAVE_AVIF
    &kAvifIdentified,
#endif
    &kHeifIdentified,
    &kIcoTranslator,
    &kGdkPixbufTranslator,
};

}   // namespace

std::span<const Translator* const> TranslatorTable()
{
    return kTable;
}

}   // namespace pellorin::translation
