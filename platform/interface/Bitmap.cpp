#include "Bitmap.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

constexpr uintptr_t kAlignment = 32;

// Pixels from 0 to a far edge inclusive, or 0 when the edge cannot end a bitmap.
int64 PixelsUpTo(float edge)
{
    if (!std::isfinite(edge) || edge < 0 || edge >= float(std::numeric_limits<int32>::max()))
        return 0;
    return int64(edge) + 1;
}

}   // namespace

BBitmap::BBitmap(BRect bounds, color_space space, bool, bool)
    : fBounds(bounds), fSpace(space)
{
    const int64 bytesPerPixel = int64(bytes_per_pixel(space));
    const int64 width = PixelsUpTo(bounds.right);
    const int64 height = PixelsUpTo(bounds.bottom);
    if (bounds.left != 0 || bounds.top != 0 || bytesPerPixel == 0 || width == 0 || height == 0) {
        fStatus = B_BAD_VALUE;
        return;
    }
    const int64 bytesPerRow = (width * bytesPerPixel + 3) & ~int64(3);
    if (bytesPerRow > std::numeric_limits<int32>::max() / height) {
        fStatus = B_NO_MEMORY;
        return;
    }
    // calloc rather than an aligned allocator: a large block comes as fresh zero pages that
    // cost no clearing, and a bitmap nobody filled shows black instead of stale heap bytes.
    const size_t length = size_t(bytesPerRow * height);
    fAllocation = calloc(length + kAlignment, 1);
    if (fAllocation == nullptr) {
        fStatus = B_NO_MEMORY;
        return;
    }
    const uintptr_t address = reinterpret_cast<uintptr_t>(fAllocation);
    fBits = reinterpret_cast<uint8*>((address + kAlignment - 1) & ~(kAlignment - 1));
    fBytesPerRow = int32(bytesPerRow);
    fStatus = B_OK;
}

BBitmap::~BBitmap()
{
    free(fAllocation);
}

status_t BBitmap::InitCheck() const
{
    return fStatus;
}

bool BBitmap::IsValid() const
{
    return fBits != nullptr;
}

BRect BBitmap::Bounds() const
{
    return fBounds;
}

color_space BBitmap::ColorSpace() const
{
    return fSpace;
}

int32 BBitmap::BytesPerRow() const
{
    return fBytesPerRow;
}

int32 BBitmap::BitsLength() const
{
    if (fBits == nullptr)
        return 0;
    return fBytesPerRow * (int32(fBounds.bottom) + 1);
}

void* BBitmap::Bits() const
{
    return fBits;
}
