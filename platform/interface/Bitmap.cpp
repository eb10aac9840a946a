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
#include <utility>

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

// A memory file handed on from one bitmap to the next, as the block cache does for heap
// blocks: the last mapped bitmap's, released for reuse (viewer), or the one offered for the
// next bitmap (decoder).
class FileSlot {
public:
    int Take()
    {
        std::lock_guard lock(fLock);
        return std::exchange(fFile, -1);
    }
    void Put(int file)
    {
        int previous;
        {
            std::lock_guard lock(fLock);
            previous = std::exchange(fFile, file);
        }
        if (previous >= 0)
            close(previous);
    }

private:
    std::mutex fLock;
    int fFile = -1;
};

FileSlot& Released()
{
    static auto* slot = new FileSlot;
    return *slot;
}

FileSlot& Offered()
{
    static auto* slot = new FileSlot;
    return *slot;
}

// The mappings of the last two memory-file bitmaps deleted, kept mapped: the next bitmap of
// the same file (a decoder and its viewer hand two files back and forth) finds its pages
// mapped already, as the block cache finds its block. Each unmapped 4 KB page of a large
// bitmap costs a fault, and their mapping and unmapping took as long as a photo's decode.
class MappingCache {
public:
    // A shared mapping of length bytes of file, the one kept when there is one.
    void* Map(int file, size_t length)
    {
        struct stat status {};
        if (fstat(file, &status) == 0) {
            std::lock_guard lock(fLock);
            for (Entry& entry : fEntries) {
                if (entry.mapping != nullptr && entry.device == status.st_dev && entry.inode == status.st_ino
                    && entry.length == length)
                    return std::exchange(entry.mapping, nullptr);
            }
        }
        return mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, file, 0);
    }

    // Keeps the mapping of file, unmapping the oldest kept; unmaps it at once when it is too
    // small or too large to be worth keeping.
    void Give(int file, void* mapping, size_t length)
    {
        struct stat status {};
        if (length < kMinKept || length > kMaxKept || fstat(file, &status) != 0) {
            munmap(mapping, length);
            return;
        }
        Entry oldest;
        {
            std::lock_guard lock(fLock);
            oldest = fEntries[1];
            fEntries[1] = fEntries[0];
            fEntries[0] = Entry{status.st_dev, status.st_ino, mapping, length};
        }
        if (oldest.mapping != nullptr)
            munmap(oldest.mapping, oldest.length);
    }

private:
    struct Entry {
        dev_t device = 0;
        ino_t inode = 0;
        void* mapping = nullptr;
        size_t length = 0;
    };
    std::mutex fLock;
    Entry fEntries[2];
};

MappingCache& Mappings()
{
    static auto* cache = new MappingCache;
    return *cache;
}

// The memory file offered for reuse when it suits a bitmap of length bytes (grown to it if
// need be), else a fresh one; -1 when none can be had. reused tells which.
int MemoryFileFor(size_t length, bool& reused)
{
    const int offered = Offered().Take();
    struct stat status {};
    if (offered >= 0 && fstat(offered, &status) == 0 && uint64(status.st_size) / 2 <= length
        && (uint64(status.st_size) >= length || ftruncate(offered, off_t(length)) == 0)) {
        reused = true;
        return offered;
    }
    if (offered >= 0)
        close(offered);
    reused = false;
    const int file = memfd_create("pellorin-bitmap", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (file >= 0 && ftruncate(file, off_t(length)) != 0) {
        close(file);
        return -1;
    }
    return file;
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
        bool reused = false;
        fMemoryFile = MemoryFileFor(length, reused);
        void* mapping = MAP_FAILED;
        if (fMemoryFile >= 0)
            mapping = Mappings().Map(fMemoryFile, length);
        if (mapping != MAP_FAILED) {
            fBlock = mapping;
            fCapacity = length;
            fMapped = true;
            fBits = static_cast<uint8*>(mapping);
            // A new memory file reads as zeros; one reused holds the last picture.
            if (reused && contents == Contents::Zero)
                memset(fBits, 0, length);
        }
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
    // Sealed first, then measured: a file that can no longer shrink keeps the size read, and
    // no page of the mapping can be pulled from under it. It may still grow, for reuse.
    const int seals = F_SEAL_SHRINK;
    struct stat status {};
    if ((fcntl(memoryFile, F_ADD_SEALS, seals) != 0 && (fcntl(memoryFile, F_GET_SEALS) & seals) != seals)
        || fstat(memoryFile, &status) != 0 || !S_ISREG(status.st_mode) || uint64(status.st_size) < length) {
        fStatus = B_BAD_VALUE;
        return;
    }
    void* mapping = Mappings().Map(memoryFile, length);
    if (mapping == MAP_FAILED) {
        fStatus = B_NO_MEMORY;
        return;
    }
    fBlock = mapping;
    fCapacity = length;
    fMapped = true;
    fFromOtherProcess = true;
    fMemoryFile = fcntl(memoryFile, F_DUPFD_CLOEXEC, 0);   // kept for reuse once deleted
    fBits = static_cast<uint8*>(mapping);
    fBytesPerRow = bytesPerRow;
}

BBitmap::~BBitmap()
{
    if (fMapped)
        Mappings().Give(fMemoryFile, fBlock, fCapacity);
    else if (fBlock != nullptr)
        Cache().Give(fBlock, fCapacity);
    if (fMemoryFile >= 0 && fFromOtherProcess && fCapacity >= kMinKept && fCapacity <= kMaxKept)
        Released().Put(fMemoryFile);
    else if (fMemoryFile >= 0)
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

int BitmapMemoryFile::TakeReleased()
{
    return Released().Take();
}

void BitmapMemoryFile::ReuseForNextBitmap(int file)
{
    Offered().Put(file);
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
