/*
 * Counts the scans of a progressive JPEG by hopping from segment to segment on their stored
 * lengths. Entropy-coded data has no length, so after each scan header the walk searches byte by
 * byte for the next marker. The frame size sets the scan limit, and any ending, even broken input,
 * returns what was gathered so far.
 */
#include "JpegScans.h"

#include <algorithm>

#include "SourceBytes.h"

namespace pellorin::translation {

namespace {

constexpr uint64 kMaxScanPixels = uint64(1) << 32;
constexpr uint32 kMaxScans = 500;

bool IsFrameHeader(int marker)
{
    // 0xC4, 0xC8 and 0xCC lie inside the range but are DHT, JPG and DAC, not frames.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool IsProgressive(int marker)
{
    return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
}

bool IsRestart(int marker)
{
    return marker >= 0xD0 && marker <= 0xD7;
}

// The marker after entropy-coded data: the first 0xFF followed by neither a stuffed zero
// nor a restart marker. -1 at the end.
int MarkerAfterData(SourceBytes& bytes)
{
    for (int byte = bytes.Get(); byte >= 0; byte = bytes.Get()) {
        if (byte != 0xFF)
            continue;
        int marker = bytes.Get();
        while (marker == 0xFF)
            marker = bytes.Get();
        if (marker != 0 && !IsRestart(marker))
            return marker;
    }
    return -1;
}

// The next marker between segments, fill bytes skipped; -1 at the end or on bytes that are
// no marker.
int NextMarker(SourceBytes& bytes)
{
    if (bytes.Get() != 0xFF)
        return -1;
    int marker = bytes.Get();
    while (marker == 0xFF)
        marker = bytes.Get();
    return marker;
}

}   // namespace

uint32 MaxScans(uint64 width, uint64 height)
{
    // The 1 guards against dividing by zero for an empty picture. 4096 x 4096 is 2^24 pixels, so
    // 256 scans.
    return uint32(std::min<uint64>(kMaxScans, kMaxScanPixels / std::max<uint64>(1, width * height)));
}

JpegLayout WalkJpegMarkers(StreamReader& source)
{
    JpegLayout layout;
    SourceBytes bytes(source);
    if (NextMarker(bytes) != 0xD8)
        return layout;
    uint32 limit = kMaxScans;
    for (int marker = NextMarker(bytes); marker >= 0;) {
        if (marker == 0xD9)
            break;
        // These markers stand alone; reading a length after them would swallow the next marker.
        if (marker == 0xD8 || marker == 0x01 || IsRestart(marker)) {
            marker = NextMarker(bytes);
            continue;
        }
        const int high = bytes.Get(), low = bytes.Get();
        // The length counts its own two bytes, so a smaller one would wrap rest around.
        if (high < 0 || low < 0 || (high << 8 | low) < 2)
            break;
        uint32 rest = uint32(high << 8 | low) - 2;
        if (IsFrameHeader(marker) && layout.width == 0) {
            uint8 header[5];
            for (uint8& byte : header) {
                const int next = rest > 0 ? bytes.Get() : -1;
                if (next < 0)
                    return layout;
                byte = uint8(next);
                rest--;
            }
            // Big-endian, after the sample precision in header[0].
            layout.height = uint32(header[1]) << 8 | header[2];
            layout.width = uint32(header[3]) << 8 | header[4];
            layout.progressive = IsProgressive(marker);
            if (!layout.progressive)
                return layout;
            limit = MaxScans(layout.width, layout.height);
        }
        if (!bytes.Skip(rest))
            break;
        if (marker != 0xDA) {
            marker = NextMarker(bytes);
            continue;
        }
        // Stops with scans at limit + 1, which is how DecodeJpeg tells too many from just enough.
        if (++layout.scans > limit)
            break;
        marker = MarkerAfterData(bytes);
    }
    return layout;
}

}   // namespace pellorin::translation
