/*
 * Reads a bounded window of a positioned stream from front to back, through a buffer allocated on
 * first need. fBegin and fFilled enclose the bytes not yet handed out, while fNext is the next
 * source offset to fetch and so can run ahead of the caller. The first source or allocation error
 * stays in fError and stops further fetching.
 */
#include "StreamReader.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace pellorin::translation {

namespace {

constexpr size_t kBufferSize = 64 * 1024;

}   // namespace

StreamReader::StreamReader(BPositionIO& source, off_t start, off_t length)
    : fSource(source), fStart(std::max<off_t>(start, 0)), fLength(std::clamp<off_t>(length, 0, kMaxSourceBytes)),
      fNext(fStart), fEnd(fStart + fLength)
{
}

// Restores the whole window, since an early end of the stream may have pulled fEnd in. fError
// stays set, so after an error nothing more is fetched.
void StreamReader::Rewind()
{
    fNext = fStart;
    fEnd = fStart + fLength;
    fBegin = 0;
    fFilled = 0;
}

size_t StreamReader::Read(void* buffer, size_t size)
{
    auto* bytes = static_cast<uint8*>(buffer);
    size_t done = 0;
    while (done < size) {
        if (fBegin == fFilled) {
            // Large requests skip the buffer: the bytes are read once, straight into place.
            if (size - done >= kBufferSize)
                return done + ReadDirect(bytes + done, size - done);
            if (!Fill())
                break;
        }
        const size_t count = std::min(size - done, fFilled - fBegin);
        memcpy(bytes + done, fBuffer.get() + fBegin, count);
        fBegin += count;
        done += count;
    }
    return done;
}

// The span points into the buffer, which the next refill overwrites, so its bytes must be used
// before reading on.
std::span<const uint8> StreamReader::Next()
{
    if (fBegin == fFilled && !Fill())
        return {};
    std::span<const uint8> bytes(fBuffer.get() + fBegin, fFilled - fBegin);
    fBegin = fFilled;
    return bytes;
}

bool StreamReader::Skip(uint64 count)
{
    const size_t buffered = std::min<uint64>(count, fFilled - fBegin);
    fBegin += buffered;
    count -= buffered;
    if (count == 0)
        return true;
    // Skipping moves fNext without touching the source, so true means that the target lies in the
    // window, not that the bytes exist. A failed skip uses up the window.
    if (fError != B_OK || count > uint64(fEnd - fNext)) {
        fNext = fEnd;
        return false;
    }
    fNext += off_t(count);
    return true;
}

bool StreamReader::Fill()
{
    if (!fBuffer) {
        fBuffer.reset(new (std::nothrow) uint8[kBufferSize]);
        if (!fBuffer) {
            fError = B_NO_MEMORY;
            return false;
        }
    }
    fBegin = 0;
    fFilled = ReadDirect(fBuffer.get(), kBufferSize);
    return fFilled > 0;
}

size_t StreamReader::ReadDirect(uint8* buffer, size_t size)
{
    size_t done = 0;
    // Short reads are repeated until the request is met, and bytes gathered before an error are
    // still returned.
    while (done < size && fError == B_OK && fNext < fEnd) {
        const size_t wanted = std::min<uint64>(size - done, uint64(fEnd - fNext));
        const ssize_t got = fSource.ReadAt(fNext, buffer + done, wanted);
        if (got < 0)
            fError = status_t(got);
        if (got == 0)
            fEnd = fNext;   // the stream is shorter than the window
        if (got <= 0)
            break;
        fNext += got;
        done += size_t(got);
    }
    return done;
}

}   // namespace pellorin::translation
