/*
 * Implements byte streams with a position, over memory and in general. BPositionIO builds Read and
 * Write from Position, the positioned transfer and Seek, so a derived class need not write them
 * again. BMemoryIO works in a buffer of fixed size supplied by the caller, while BMallocIO owns
 * one that grows on demand. Both share the helpers for range checks, reading and seeking, and keep
 * the position separate from the length.
 */
#include "DataIO.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr off_t kMaxOffset = std::numeric_limits<off_t>::max();

// The position a Seek asks for, or a negative status when it is not a valid offset.
off_t SeekTarget(off_t position, uint32 seekMode, off_t current, off_t size)
{
    off_t base = 0;
    switch (seekMode) {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = current;
        break;
    case SEEK_END:
        base = size;
        break;
    default:
        return B_BAD_VALUE;
    }
    // The room left is compared before adding, since signed overflow is undefined. From position
    // 3, a move of -5 would land at -2 and is refused.
    if ((position > 0 && base > kMaxOffset - position) || base + position < 0)
        return B_BAD_VALUE;
    return base + position;
}

// Whether [position, position + size) is a range of offsets that can exist.
bool ValidRange(off_t position, size_t size)
{
    // The order matters: a position of at least 0 keeps the subtraction in range, and the second
    // test lets size be cast to off_t unchanged.
    return position >= 0 && size <= size_t(kMaxOffset) && off_t(size) <= kMaxOffset - position;
}

// ReadAt of a stream held in memory: its first length bytes at data.
ssize_t ReadFromMemory(const char* data, size_t length, off_t position, void* buffer, size_t size)
{
    if (buffer == nullptr || !ValidRange(position, size))
        return B_BAD_VALUE;
    if (size_t(position) >= length)
        return 0;
    // A read that crosses the end is cut short: 5 bytes asked at position 8 of 10 yield 2.
    const size_t count = std::min(size, length - size_t(position));
    memcpy(buffer, data + position, count);
    return ssize_t(count);
}

// Seek of a stream of length bytes at *current: moves it, and returns the new position or a
// negative status (leaving it).
off_t SeekWithin(off_t* current, off_t position, uint32 seekMode, size_t length)
{
    // A target beyond the end is allowed; a read there simply returns 0.
    const off_t target = SeekTarget(position, seekMode, *current, off_t(length));
    if (target >= 0)
        *current = target;
    return target;
}

}   // namespace

BDataIO::~BDataIO() = default;

ssize_t BPositionIO::Read(void* buffer, size_t size)
{
    const off_t position = Position();
    const ssize_t result = ReadAt(position, buffer, size);
    // Advances by what was really transferred, so a short read continues at the right byte and a
    // failed one does not move.
    if (result > 0)
        Seek(position + result, SEEK_SET);
    return result;
}

ssize_t BPositionIO::Write(const void* buffer, size_t size)
{
    const off_t position = Position();
    const ssize_t result = WriteAt(position, buffer, size);
    if (result > 0)
        Seek(position + result, SEEK_SET);
    return result;
}

status_t BPositionIO::SetSize(off_t)
{
    return B_ERROR;
}

status_t BPositionIO::GetSize(off_t* size) const
{
    if (size == nullptr)
        return B_BAD_VALUE;
    // Seeking is how a plain positioned stream tells its end; the position is restored, so
    // the stream looks unchanged to the caller.
    auto* self = const_cast<BPositionIO*>(this);
    const off_t position = self->Position();
    const off_t end = self->Seek(0, SEEK_END);
    // Restored before end is checked, so a failed seek to the end goes through the same step.
    self->Seek(position, SEEK_SET);
    if (end < 0)
        return status_t(end);
    *size = end;
    return B_OK;
}

BMemoryIO::BMemoryIO(void* data, size_t length)
    : fData(static_cast<char*>(data)), fReadOnly(false), fLength(length), fBufferSize(length)
{
}

// The const is cast away only to share the field; fReadOnly makes WriteAt and SetSize refuse.
BMemoryIO::BMemoryIO(const void* data, size_t length)
    : fData(const_cast<char*>(static_cast<const char*>(data))), fReadOnly(true), fLength(length), fBufferSize(length)
{
}

BMemoryIO::~BMemoryIO() = default;

ssize_t BMemoryIO::ReadAt(off_t position, void* buffer, size_t size)
{
    return ReadFromMemory(fData, fLength, position, buffer, size);
}

ssize_t BMemoryIO::WriteAt(off_t position, const void* buffer, size_t size)
{
    if (fReadOnly)
        return B_NOT_ALLOWED;
    if (buffer == nullptr || !ValidRange(position, size))
        return B_BAD_VALUE;
    // Writing is bounded by the buffer's size, not by the current length. At its end the result is
    // 0 bytes, not an error.
    if (size_t(position) >= fBufferSize)
        return 0;
    const size_t count = std::min(size, fBufferSize - size_t(position));
    // The source may lie in the same memory, so the copy must tolerate overlap.
    memmove(fData + position, buffer, count);
    fLength = std::max(fLength, size_t(position) + count);
    return ssize_t(count);
}

off_t BMemoryIO::Seek(off_t position, uint32 seekMode)
{
    return SeekWithin(&fPosition, position, seekMode, fLength);
}

off_t BMemoryIO::Position() const
{
    return fPosition;
}

status_t BMemoryIO::SetSize(off_t size)
{
    if (fReadOnly)
        return B_NOT_ALLOWED;
    if (size < 0 || uint64(size) > fBufferSize)
        return B_BAD_VALUE;
    // Only the length moves, within the buffer; bytes brought back by growing keep their old
    // content.
    fLength = size_t(size);
    return B_OK;
}

BMallocIO::BMallocIO() = default;

BMallocIO::~BMallocIO()
{
    free(fData);
}

ssize_t BMallocIO::ReadAt(off_t position, void* buffer, size_t size)
{
    return ReadFromMemory(fData, fLength, position, buffer, size);
}

ssize_t BMallocIO::WriteAt(off_t position, const void* buffer, size_t size)
{
    if (buffer == nullptr || !ValidRange(position, size))
        return B_BAD_VALUE;
    // ValidRange has already ruled out overflow of this sum.
    const size_t end = size_t(position) + size;
    if (end > fLength) {
        // SetSize also zeroes a gap before the write: with length 4, writing 2 bytes at 10 sets
        // the length to 12 and clears bytes 4 to 9.
        const status_t status = SetSize(off_t(end));
        if (status != B_OK)
            return status;
    }
    memcpy(fData + position, buffer, size);
    return ssize_t(size);
}

off_t BMallocIO::Seek(off_t position, uint32 seekMode)
{
    return SeekWithin(&fPosition, position, seekMode, fLength);
}

off_t BMallocIO::Position() const
{
    return fPosition;
}

status_t BMallocIO::SetSize(off_t size)
{
    if (size < 0 || uint64(size) > uint64(std::numeric_limits<ssize_t>::max()))
        return B_BAD_VALUE;
    const size_t length = size_t(size);
    if (length > fAllocated) {
        // Doubling keeps a stream written piece by piece linear in its final size.
        size_t capacity = std::max<size_t>(fAllocated, 256);
        // A length of 1000 on an empty stream goes 256, 512, 1024. Where doubling would overflow,
        // the exact length is taken.
        while (capacity < length)
            capacity = capacity > std::numeric_limits<size_t>::max() / 2 ? length : capacity * 2;
        // On failure realloc leaves the old block alone, so fData is replaced only afterwards and
        // the stream keeps its content.
        char* grown = static_cast<char*>(realloc(fData, capacity));
        if (grown == nullptr)
            return B_NO_MEMORY;
        fData = grown;
        fAllocated = capacity;
    }
    // Needed even without a new allocation: shrinking keeps the memory, and old bytes would
    // reappear on growing again.
    if (length > fLength)
        memset(fData + fLength, 0, length - fLength);
    fLength = length;
    return B_OK;
}

const void* BMallocIO::Buffer() const
{
    // Growing may move the block, so this pointer holds only until the next write or SetSize.
    return fData;
}

size_t BMallocIO::BufferLength() const
{
    return fLength;
}
