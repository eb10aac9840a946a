/*
 * Compares the bitmap's bounds, row length and total length with each other in 64-bit arithmetic,
 * and touches its pixels only once these agree.
 */
#include "BitmapCheck.h"

#include "GraphicsDefs.h"

const char* BitmapInconsistency(const BBitmap& bitmap)
{
    const BRect bounds = bitmap.Bounds();
    // Bounds include both edges, so a rectangle from 0 to 3 is 4 pixels wide.
    const int64 width = int64(bounds.Width()) + 1;
    const int64 height = int64(bounds.Height()) + 1;
    const int64 rowBytes = bitmap.BytesPerRow();
    if (!bitmap.IsValid() || width <= 0 || height <= 0 || rowBytes < width * int64(bytes_per_pixel(bitmap.ColorSpace()))
        || int64(bitmap.BitsLength()) != rowBytes * height)
        return "a translation succeeded with an inconsistent bitmap";
    // Volatile reads are kept by the optimizer.
    const auto* bits = static_cast<const volatile uint8*>(bitmap.Bits());
    for (int64 row = 0; row < height; row++) {
        (void)bits[row * rowBytes];
        (void)bits[row * rowBytes + rowBytes - 1];
    }
    return nullptr;
}
