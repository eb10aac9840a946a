// Feeds arbitrary bytes to the translation service the way a slide is loaded: a stream over
// the bytes, Translate into a BBitmapStream with no translator named, then DetachBitmap.
// Whatever the bytes, the result is either a failure status and no bitmap, or B_OK and a
// bitmap whose every row can be read; nothing may spawn a process (see SpawnGuard.h).
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Bitmap.h"
#include "BitmapStream.h"
#include "DataIO.h"
#include "GraphicsDefs.h"
#include "SpawnGuard.h"
#include "TranslatorRoster.h"

namespace {

[[noreturn]] void Fail(const char* what)
{
    fprintf(stderr, "translate_fuzzer: %s\n", what);
    abort();
}

// Reads the first and last byte of every row the bitmap says it has, so a bitmap smaller
// than its bounds and rows claim is an out-of-bounds read that AddressSanitizer reports.
void CheckBitmap(const BBitmap& bitmap)
{
    const BRect bounds = bitmap.Bounds();
    const int64 width = int64(bounds.Width()) + 1;
    const int64 height = int64(bounds.Height()) + 1;
    const int64 rowBytes = bitmap.BytesPerRow();
    if (!bitmap.IsValid() || width <= 0 || height <= 0 || rowBytes < width * int64(bytes_per_pixel(bitmap.ColorSpace()))
        || int64(bitmap.BitsLength()) != rowBytes * height)
        Fail("a translation succeeded with an inconsistent bitmap");
    // Volatile reads are kept by the optimizer.
    const auto* bits = static_cast<const volatile uint8*>(bitmap.Bits());
    for (int64 row = 0; row < height; row++) {
        (void)bits[row * rowBytes];
        (void)bits[row * rowBytes + rowBytes - 1];
    }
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
    if (bitmap != nullptr)
        CheckBitmap(*bitmap);
    delete bitmap;
    return 0;
}
