// What every bitmap a translation hands over must be, whatever its input.
#pragma once

#include "Bitmap.h"

// NULL when the bitmap is valid, has pixels, and its rows and length agree with its bounds
// and colour space; otherwise what is wrong with it. Reads the first and last byte of every
// row, so a bitmap smaller than it claims is an out-of-bounds read that AddressSanitizer
// reports.
const char* BitmapInconsistency(const BBitmap& bitmap);
