#include "Bitmap.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <sys/mman.h>

namespace {

constexpr uintptr_t kAlignment = 32;
// Blocks worth keeping: below, malloc is quick; above, memory kept idle would be missed.
constexpr size_t kMinKept = size_t(1) << 20;
constexpr size_t kMaxKept = size_t(256) << 20;
// Blocks from this size on are mapped whole, in huge pages where the system has them.
constexpr size_t kHugePage = size_t(2) << 20;

// Fresh zeroed memory of at least size bytes; capacity tells how many. Fresh memory costs a
// page fault for each page first written: with 4 KB pages, a fifth of a JPEG decode's time.
// Huge pages make that 512 times fewer faults, and a mapping is given back whole when freed.
void* NewBlock(size_t size, size_t& capacity)
{
    if (size < kHugePage) {
        capacity = size;
        return calloc(size, 1);
    }
    capacity = (size + kHugePage - 1) & ~(kHugePage - 1);
    void* block = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return nullptr;
    madvise(block, capacity, MADV_HUGEPAGE);   // a hint: without huge pages, plain pages serve
    return block;
}

void FreeBlock(void* block, size_t capacity)
{
    if (capacity < kHugePage)
        free(block);
    else if (block != nullptr)
        munmap(block, capacity);
}

// A mapped block made to hold size bytes (size >= kHugePage): its tail given back, or the
// mapping grown (moved if need be), so the pages it already has are used again. nullptr
// when it cannot grow; the block is then unchanged.
void* ResizeMapped(void* block, size_t& capacity, size_t size)
{
    const size_t wanted = (size + kHugePage - 1) & ~(kHugePage - 1);
    if (wanted < capacity) {
        munmap(static_cast<char*>(block) + wanted, capacity - wanted);
    } else if (wanted > capacity) {
        block = mremap(block, capacity, wanted, MREMAP_MAYMOVE);
        if (block == MAP_FAILED)
            return nullptr;
        madvise(block, wanted, MADV_HUGEPAGE);
    }
    capacity = wanted;
    return block;
}

// The memory of the last large bitmap deleted, kept for the next one. A slide show replaces
// one large picture by another, and reused memory costs no page faults; a mapped block is
// cut or grown to the new size, so pictures of other sizes reuse it too.
class BlockCache {
public:
    // A block of at least size bytes (capacity tells how many), zeroed or not.
    void* Take(size_t size, bool zeroed, size_t& capacity)
    {
        void* block = nullptr;
        {
            std::lock_guard lock(fLock);
            // A block from malloc is reused only when it is not much larger than needed,
            // so little lies idle.
            const bool mapped = size >= kHugePage && fCapacity >= kHugePage;
            if (fBlock != nullptr && (mapped || (fCapacity >= size && fCapacity / 2 <= size))) {
                block = fBlock;
                capacity = fCapacity;
                fBlock = nullptr;
            }
        }
        if (block != nullptr && capacity >= kHugePage) {
            if (void* resized = ResizeMapped(block, capacity, size)) {
                block = resized;
            } else {
                FreeBlock(block, capacity);
                block = nullptr;
            }
        }
        if (block == nullptr)
            return NewBlock(size, capacity);
        if (zeroed)
            memset(block, 0, size);
        return block;
    }

    void Give(void* block, size_t capacity)
    {
        if (capacity < kMinKept || capacity > kMaxKept) {
            FreeBlock(block, capacity);
            return;
        }
        void* previous;
        size_t previousCapacity;
        {
            std::lock_guard lock(fLock);
            previous = fBlock;
            previousCapacity = fCapacity;
            fBlock = block;
            fCapacity = capacity;
        }
        FreeBlock(previous, previousCapacity);
    }

private:
    std::mutex fLock;
    void* fBlock = nullptr;
    size_t fCapacity = 0;
};

// Never destroyed, so a bitmap deleted during exit still finds it.
BlockCache& Cache()
{
    static auto* cache = new BlockCache;
    return *cache;
}

// Pixels from 0 to a far edge inclusive, or 0 when the edge cannot end a bitmap.
int64 PixelsUpTo(float edge)
{
    if (!std::isfinite(edge) || edge < 0 || edge >= float(std::numeric_limits<int32>::max()))
        return 0;
    return int64(edge) + 1;
}

}   // namespace

BBitmap::BBitmap(BRect bounds, color_space space, bool, bool) : BBitmap(bounds, space, Contents::Zero)
{
}

BBitmap::BBitmap(BRect bounds, color_space space, Contents contents) : fBounds(bounds), fSpace(space)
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
    const size_t length = size_t(bytesPerRow * height);
    fBlock = Cache().Take(length + kAlignment, contents == Contents::Zero, fCapacity);
    if (fBlock == nullptr) {
        fStatus = B_NO_MEMORY;
        return;
    }
    const size_t misalignment = reinterpret_cast<uintptr_t>(fBlock) & (kAlignment - 1);
    fBits = static_cast<uint8*>(fBlock) + (misalignment == 0 ? 0 : kAlignment - misalignment);
    fBytesPerRow = int32(bytesPerRow);
    fStatus = B_OK;
}

BBitmap::~BBitmap()
{
    if (fBlock != nullptr)
        Cache().Give(fBlock, fCapacity);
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
