// The limits every translator and the bitmap stream enforce before they allocate, so that a
// hostile header cannot make a decode allocate gigabytes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>

#include "SupportDefs.h"

namespace pellorin::translation {

inline constexpr uint64 kMaxSide = 65535;   // pixels
inline constexpr uint64 kMaxPixels = uint64(1) << 28;   // width * height
inline constexpr off_t kMaxSourceBytes = off_t(512) << 20;   // bytes of one picture file

// What a decode may spend beyond its picture: ten seconds, or for a large picture the time
// it takes at two megapixels a second. Real decoders make from 13 (libheif, on a
// 200-megapixel picture) to 200 megapixels a second; a decode still running then is
// working for its metadata, not its pixels.
inline constexpr std::chrono::seconds kDecodeTime{10};
inline constexpr uint64 kMinPixelsPerSecond = 2'000'000;
inline constexpr size_t kWorkingBytes = size_t(64) << 20;   // a codec library's own memory

constexpr bool FitsLimits(uint64 width, uint64 height)
{
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

}   // namespace pellorin::translation
