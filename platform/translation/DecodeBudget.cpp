/*
 * Holds one decode to a deadline counted from construction and to a byte limit on library
 * allocations, each block carrying its own size so that Release subtracts exactly what Allocate
 * added.
 */
#include "DecodeBudget.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "PictureSizeListener.h"

namespace pellorin::translation {

namespace {

// Each block starts with its size, padded so that what follows keeps malloc's alignment.
constexpr size_t kHeader = alignof(std::max_align_t);

}   // namespace

DecodeBudget::DecodeBudget(std::chrono::steady_clock::duration time, size_t workingBytes)
    : fStart(std::chrono::steady_clock::now()), fDeadline(fStart + time), fWorkingBytes(workingBytes)
{
}

void DecodeBudget::AllowFor(uint64 width, uint64 height)
{
    TellPictureSize(width, height);
    const auto time = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(double(width) * double(height) / double(kMinPixelsPerSecond)));
    // Counted from fStart, so repeated calls do not add up, and the later deadline wins: twice
    // kMinPixelsPerSecond pixels gives at least two seconds from the start.
    fDeadline = std::max(fDeadline, fStart + time);
}

bool DecodeBudget::Expired() const
{
    return std::chrono::steady_clock::now() >= fDeadline;
}

void* DecodeBudget::Allocate(size_t size)
{
    // fHeld never exceeds fWorkingBytes, so the first subtraction cannot wrap: with 100 allowed
    // and 60 held, 40 passes and 41 fails. The second test keeps kHeader + size from overflowing;
    // the header itself is not counted.
    if (size > fWorkingBytes - fHeld || size > fWorkingBytes - kHeader)
        return nullptr;
    auto* block = static_cast<unsigned char*>(malloc(kHeader + size));
    if (block == nullptr)
        return nullptr;
    memcpy(block, &size, sizeof(size));
    fHeld += size;
    return block + kHeader;
}

void DecodeBudget::Release(void* block)
{
    if (block == nullptr)
        return;
    auto* start = static_cast<unsigned char*>(block) - kHeader;
    size_t size;
    memcpy(&size, start, sizeof(size));
    fHeld -= size;
    free(start);
}

}   // namespace pellorin::translation
