/*
 * Keeps one process-wide callback in an atomic pointer, so decoding threads report sizes without a
 * lock.
 */
#include "PictureSizeListener.h"

#include <atomic>

namespace pellorin::translation {

namespace {

std::atomic<PictureSizeListener> gListener{nullptr};

}   // namespace

void ListenForPictureSizes(PictureSizeListener listener)
{
    gListener.store(listener, std::memory_order_release);
}

void TellPictureSize(uint64 width, uint64 height)
{
    // Loaded once, so the pointer tested is the one called.
    if (const PictureSizeListener listener = gListener.load(std::memory_order_acquire))
        listener(width, height);
}

}   // namespace pellorin::translation
