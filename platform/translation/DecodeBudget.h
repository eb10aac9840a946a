// What one decode may spend beyond the picture it makes: time, after which the decode is
// abandoned and fails, and a working set for the memory that a codec library allocates
// through a hook. Decoders check Expired() from the libraries' progress, read and row
// callbacks, never by stopping a thread. Used by the one thread that decodes.
#pragma once

#include <chrono>
#include <cstddef>

#include "Limits.h"

namespace pellorin::translation {

class DecodeBudget {
public:
    explicit DecodeBudget(std::chrono::steady_clock::duration time = kDecodeTime, size_t workingBytes = kWorkingBytes);

    // True once the deadline has passed.
    bool Expired() const;
    // Moves the deadline for a picture of width x height pixels, once its size is known: a
    // large one gets the time it takes at the slowest rate a real decoder has.
    void AllowFor(uint64 width, uint64 height);

    // Memory for a library's own use, counted against the working set: nullptr when the
    // block would take the blocks still held past it (or malloc fails). Release frees a
    // block from Allocate (nullptr too).
    void* Allocate(size_t size);
    void Release(void* block);
    size_t Held() const { return fHeld; }

private:
    std::chrono::steady_clock::time_point fStart;
    std::chrono::steady_clock::time_point fDeadline;
    size_t fWorkingBytes;
    size_t fHeld = 0;
};

}   // namespace pellorin::translation
