// Pixels in memory: rows of Width() + 1 pixels, BytesPerRow() bytes apart, Height() + 1 rows.
#pragma once

#include "GraphicsDefs.h"
#include "Rect.h"
#include "SupportDefs.h"

namespace pellorin::interface {
struct BitmapMemoryFile;
}

class BBitmap {
public:
    // bounds must start at (0, 0). Rows are padded to a multiple of 4 bytes and the bits are
    // 32-byte aligned and start out zero. A bitmap too large to allocate (BitsLength() must
    // fit in an int32) or with bad bounds has InitCheck() != B_OK and no bits.
    BBitmap(BRect bounds, color_space space, bool acceptsViews = false, bool needsContiguous = false);
    ~BBitmap();
    BBitmap(const BBitmap&) = delete;
    BBitmap& operator=(const BBitmap&) = delete;

    status_t InitCheck() const;
    bool IsValid() const;
    BRect Bounds() const;
    color_space ColorSpace() const;
    int32 BytesPerRow() const;
    int32 BitsLength() const;
    void* Bits() const;

private:
    friend class BBitmapStream;
    friend struct pellorin::interface::BitmapMemoryFile;
    // Bits left as they come: for a writer that fills every byte of every row.
    enum class Contents { Zero, Undefined };
    BBitmap(BRect bounds, color_space space, Contents contents);
    // The bits of a memory file that another process filled, mapped in place.
    BBitmap(BRect bounds, color_space space, int32 bytesPerRow, int memoryFile);

    BRect fBounds;
    color_space fSpace;
    int32 fBytesPerRow = 0;
    uint8* fBits = nullptr;
    void* fBlock = nullptr;   // the memory fBits lies in
    size_t fCapacity = 0;   // its size in bytes
    int fMemoryFile = -1;   // the memory file fBlock maps
    bool fMapped = false;   // fBlock is a mapping of a memory file
    bool fFromOtherProcess = false;   // mapped from a memory file that another process filled
    status_t fStatus = B_NO_INIT;
};
