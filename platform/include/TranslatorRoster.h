// The translation service: turns pictures of any format it can read into the standard
// bitmap stream. Every call decodes anew; nothing is cached. Thread-safe.
#pragma once

#include <memory>

#include "DataIO.h"
#include "TranslationDefs.h"
#include "TranslatorFormats.h"

class BMessage;

class BTranslatorRoster {
public:
    // The default roster with every built-in translator. The caller owns it and deletes it;
    // a later call after that makes a fresh one, so neither use-after-delete nor a double
    // delete can reach a deleted roster through this function.
    static BTranslatorRoster* Default();

    BTranslatorRoster();
    virtual ~BTranslatorRoster();

    // With info NULL the format is recognised from the content (never a name) and the
    // translator that claims it writes the result. Only wantType B_TRANSLATOR_BITMAP is
    // produced. B_OK only when a bitmap stream was written; B_NO_TRANSLATOR for unknown
    // content, B_ILLEGAL_DATA for broken or oversized pictures, or the stream's error.
    status_t Translate(BPositionIO* source, const translator_info* info, BMessage* ioExtension,
        BPositionIO* destination, uint32 wantType, uint32 hintType = 0, const char* hintMIME = nullptr);

    // Fills info for the translator that claims the content. B_NO_TRANSLATOR when none does.
    status_t Identify(BPositionIO* source, BMessage* ioExtension, translator_info* info, uint32 hintType = 0,
        const char* hintMIME = nullptr, uint32 wantType = 0);
};
