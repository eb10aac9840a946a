// The standard bitmap stream that translators write: a header, then the rows.
#pragma once

#include "GraphicsDefs.h"
#include "Rect.h"
#include "SupportDefs.h"

enum : uint32 { B_TRANSLATOR_BITMAP = FourCC("bits") };

// Header of the standard bitmap stream, written in the machine's byte order.
struct TranslatorBitmap {
    uint32 magic;   // B_TRANSLATOR_BITMAP
    BRect bounds;   // (0, 0, width - 1, height - 1)
    uint32 rowBytes;
    color_space colors;
    uint32 dataSize;   // rowBytes * rows
};
