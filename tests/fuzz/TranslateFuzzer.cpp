// Feeds arbitrary bytes to the translation service the way a slide is loaded: a stream over
// the bytes, Translate into a BBitmapStream with no translator named, then DetachBitmap.
// Whatever the bytes, the result is either a failure status and no bitmap, or B_OK and a
// bitmap whose every row can be read; nothing may spawn a process (see SpawnGuard.h).
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Bitmap.h"
#include "BitmapCheck.h"
#include "BitmapStream.h"
#include "DataIO.h"
#include "SpawnGuard.h"
#include "TranslatorRoster.h"

namespace {

[[noreturn]] void Fail(const char* what)
{
    fprintf(stderr, "translate_fuzzer: %s\n", what);
    abort();
}

}   // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ForbidProcessCreation();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BMemoryIO source(data, size);
    BBitmapStream destination;
    const status_t status = BTranslatorRoster::Default()->Translate(
        &source, nullptr, nullptr, &destination, B_TRANSLATOR_BITMAP, 0, nullptr);
    BBitmap* bitmap = nullptr;
    destination.DetachBitmap(&bitmap);
    if ((status == B_OK) != (bitmap != nullptr))
        Fail(status == B_OK ? "B_OK without a bitmap" : "a failed translation left a bitmap");
    if (const char* wrong = bitmap != nullptr ? BitmapInconsistency(*bitmap) : nullptr)
        Fail(wrong);
    delete bitmap;
    return 0;
}
