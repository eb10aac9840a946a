// Sequential, buffered reading of a BPositionIO through ReadAt, inside a window of it: from
// a start offset, at most a length of bytes, so a decoder never reads beyond what it was
// given, however the stream grows. Used by one thread; the stream must outlive the reader.
#pragma once

#include <memory>
#include <span>

#include "DataIO.h"
#include "Limits.h"

namespace pellorin::translation {

class StreamReader {
public:
    explicit StreamReader(BPositionIO& source, off_t start = 0, off_t length = kMaxSourceBytes);

    // Copies up to size bytes; fewer only at the end of the window or after a read error.
    size_t Read(void* buffer, size_t size);
    // The next buffered bytes, consumed by the call; empty at the end or after an error.
    std::span<const uint8> Next();
    // Skips count bytes; false when the window ends first.
    bool Skip(uint64 count);
    // Starts again from the start of the window.
    void Rewind();

    // The stream's read error (or B_NO_MEMORY for the buffer); B_OK when there was none.
    status_t Error() const { return fError; }
    BPositionIO& Source() const { return fSource; }

private:
    bool Fill();
    size_t ReadDirect(uint8* buffer, size_t size);

    BPositionIO& fSource;
    off_t fStart;
    off_t fLength;
    off_t fNext;   // stream offset of the next byte to fetch
    off_t fEnd;   // stream offset where the window ends
    std::unique_ptr<uint8[]> fBuffer;
    size_t fBegin = 0;
    size_t fFilled = 0;
    status_t fError = B_OK;
};

}   // namespace pellorin::translation
