#include "Bitmap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <sys/mman.h>

#include "BitmapMemoryFile.h"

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

// The row stride and byte length of a bitmap: B_OK, B_BAD_VALUE for bad bounds or colour
// space, B_NO_MEMORY when the length does not fit an int32.
status_t Layout(BRect bounds, color_space space, int32& bytesPerRow, size_t& length)
{
    const int64 bytesPerPixel = int64(bytes_per_pixel(space));
    const int64 width = PixelsUpTo(bounds.right);
    const int64 height = PixelsUpTo(bounds.bottom);
    if (bounds.left != 0 || bounds.top != 0 || bytesPerPixel == 0 || width == 0 || height == 0)
        return B_BAD_VALUE;
    const int64 stride = (width * bytesPerPixel + 3) & ~int64(3);
    if (stride > std::numeric_limits<int32>::max() / height)
        return B_NO_MEMORY;
    bytesPerRow = int32(stride);
    length = size_t(stride * height);
    return B_OK;
}

std::atomic<bool> gInMemoryFiles{false};

// A fresh memory file of length zero bytes, mapped shared: its descriptor, or -1.
int NewMemoryFile(size_t length, void*& mapping)
{
    const int file = memfd_create("pellorin-bitmap", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (file < 0)
        return -1;
    if (ftruncate(file, off_t(length)) == 0) {
        mapping = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
        if (mapping != MAP_FAILED)
            return file;
    }
    close(file);
    return -1;
}

}   // namespace

BBitmap::BBitmap(BRect bounds, color_space space, bool, bool) : BBitmap(bounds, space, Contents::Zero)
{
}

BBitmap::BBitmap(BRect bounds, color_space space, Contents contents) : fBounds(bounds), fSpace(space)
{
    size_t length = 0;
    fStatus = Layout(bounds, space, fBytesPerRow, length);
    if (fStatus != B_OK)
        return;
    if (gInMemoryFiles.load(std::memory_order_relaxed)) {
        // A new memory file reads as zeros, whatever the contents asked for.
        fMemoryFile = NewMemoryFile(length, fBlock);
        fMapped = fMemoryFile >= 0;
        fCapacity = length;
        fBits = static_cast<uint8*>(fMapped ? fBlock : nullptr);
    } else {
        fBlock = Cache().Take(length + kAlignment, contents == Contents::Zero, fCapacity);
        if (fBlock != nullptr) {
            const size_t misalignment = reinterpret_cast<uintptr_t>(fBlock) & (kAlignment - 1);
            fBits = static_cast<uint8*>(fBlock) + (misalignment == 0 ? 0 : kAlignment - misalignment);
        }
    }
    if (fBits == nullptr) {
        fBlock = nullptr;
        fBytesPerRow = 0;
        fStatus = B_NO_MEMORY;
    }
}

BBitmap::BBitmap(BRect bounds, color_space space, int32 bytesPerRow, int memoryFile) : fBounds(bounds), fSpace(space)
{
    size_t length = 0;
    int32 expected = 0;
    fStatus = Layout(bounds, space, expected, length);
    if (fStatus == B_OK && bytesPerRow != expected)
        fStatus = B_BAD_VALUE;
    if (fStatus != B_OK)
        return;
    // Sealed first, then measured: a file that can no longer shrink keeps the size read.
    const int seals = F_SEAL_SHRINK | F_SEAL_GROW;
    struct stat status {};
    if ((fcntl(memoryFile, F_ADD_SEALS, seals) != 0 && (fcntl(memoryFile, F_GET_SEALS) & seals) != seals)
        || fstat(memoryFile, &status) != 0 || !S_ISREG(status.st_mode) || uint64(status.st_size) < length) {
        fStatus = B_BAD_VALUE;
        return;
    }
    void* mapping = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, memoryFile, 0);
    if (mapping == MAP_FAILED) {
        fStatus = B_NO_MEMORY;
        return;
    }
    fBlock = mapping;
    fCapacity = length;
    fMapped = true;
    fBits = static_cast<uint8*>(mapping);
    fBytesPerRow = bytesPerRow;
}

BBitmap::~BBitmap()
{
    if (fMapped)
        munmap(fBlock, fCapacity);
    else if (fBlock != nullptr)
        Cache().Give(fBlock, fCapacity);
    if (fMemoryFile >= 0)
        close(fMemoryFile);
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

namespace pellorin::interface {

void BitmapMemoryFile::UseForNewBitmaps()
{
    gInMemoryFiles.store(true, std::memory_order_relaxed);
}

int BitmapMemoryFile::Of(const BBitmap& bitmap)
{
    return bitmap.fMemoryFile;
}

BBitmap* BitmapMemoryFile::Map(int file, BRect bounds, color_space space, int32 bytesPerRow)
{
    auto* bitmap = new (std::nothrow) BBitmap(bounds, space, bytesPerRow, file);
    if (bitmap != nullptr && bitmap->InitCheck() != B_OK) {
        delete bitmap;
        return nullptr;
    }
    return bitmap;
}

}   // namespace pellorin::interface
