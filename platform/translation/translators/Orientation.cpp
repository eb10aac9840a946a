#include "Orientation.h"

#include <algorithm>
#include <cstring>

namespace pellorin::translation {

namespace {

constexpr uint32 kOrientationTag = 0x0112;
constexpr uint32 kShortType = 3;
constexpr uint32 kLongType = 4;
constexpr uint32 kSignedLongType = 9;
constexpr uint32 kTile = 64;   // pixels; a tile of source and target stays in cache

// Where source pixel (x, y) lands: target column ax * x + bx * y + cx, row ay * x + by * y + cy.
struct Placement {
    int64 ax, bx, cx, ay, by, cy;
};

Placement PlacementFor(int orientation, int64 w, int64 h)
{
    switch (orientation) {
    case 2:
        return {-1, 0, w - 1, 0, 1, 0};   // mirrored left to right
    case 3:
        return {-1, 0, w - 1, 0, -1, h - 1};   // turned half round
    case 4:
        return {1, 0, 0, 0, -1, h - 1};   // mirrored top to bottom
    case 5:
        return {0, 1, 0, 1, 0, 0};   // transposed
    case 6:
        return {0, -1, h - 1, 1, 0, 0};   // turned a quarter clockwise
    case 7:
        return {0, -1, h - 1, -1, 0, w - 1};   // transversed
    case 8:
        return {0, 1, 0, -1, 0, w - 1};   // turned a quarter anticlockwise
    default:
        return {1, 0, 0, 0, 1, 0};
    }
}

}   // namespace

int ExifOrientation(std::span<const uint8> tiff)
{
    if (tiff.size() < 8)
        return 1;
    bool little;
    if (tiff[0] == 'I' && tiff[1] == 'I')
        little = true;
    else if (tiff[0] == 'M' && tiff[1] == 'M')
        little = false;
    else
        return 1;
    // Callers check the bounds; every read below lies inside the block.
    auto u16 = [&](size_t at) {
        return little ? uint32(tiff[at]) | uint32(tiff[at + 1]) << 8 : uint32(tiff[at]) << 8 | tiff[at + 1];
    };
    auto u32 = [&](size_t at) { return little ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2); };
    if (u16(2) != 42)
        return 1;
    const uint64 directory = u32(4);
    if (directory + 2 > tiff.size())
        return 1;
    const uint32 count = u16(size_t(directory));
    for (uint32 i = 0; i < count; i++) {
        const uint64 entry = directory + 2 + uint64(i) * 12;
        if (entry + 12 > tiff.size())
            return 1;
        if (u16(size_t(entry)) != kOrientationTag)
            continue;
        // The standard says SHORT; some writers use a LONG, which viewers honour too.
        const uint32 type = u16(size_t(entry) + 2);
        if ((type != kShortType && type != kLongType && type != kSignedLongType) || u32(size_t(entry) + 4) < 1)
            return 1;
        const uint32 value = type == kShortType ? u16(size_t(entry) + 8) : u32(size_t(entry) + 8);
        return value >= 1 && value <= 8 ? int(value) : 1;
    }
    return 1;
}

void ReorientRows(const uint8* source, uint32 firstRow, uint32 rowCount, uint32 width, uint32 height,
    size_t sourceStride, uint8* target, size_t targetStride, int orientation)
{
    const Placement p = PlacementFor(orientation, width, height);
    const int64 stride = int64(targetStride);
    // Byte steps in the target for one pixel right and one row down in the source.
    const int64 stepX = p.ay * stride + p.ax * 4;
    const int64 stepY = p.by * stride + p.bx * 4;
    const int64 origin = p.cy * stride + p.cx * 4;
    const uint32 lastRow = std::min(height, firstRow + rowCount);
    for (uint32 ty = firstRow; ty < lastRow; ty += kTile) {
        for (uint32 tx = 0; tx < width; tx += kTile) {
            const uint32 yEnd = std::min(lastRow, ty + kTile);
            const uint32 xEnd = std::min(width, tx + kTile);
            for (uint32 y = ty; y < yEnd; y++) {
                const uint8* from = source + size_t(y - firstRow) * sourceStride + size_t(tx) * 4;
                int64 to = origin + int64(y) * stepY + int64(tx) * stepX;
                for (uint32 x = tx; x < xEnd; x++, from += 4, to += stepX)
                    memcpy(target + to, from, 4);
            }
        }
    }
}

void ReorientRun(const uint8* source, uint32 x, uint32 y, uint32 count, uint32 width, uint32 height, uint8* target,
    size_t targetStride, int orientation)
{
    const Placement p = PlacementFor(orientation, width, height);
    const int64 stride = int64(targetStride);
    const int64 stepX = p.ay * stride + p.ax * 4;
    int64 to = (p.cy + p.ay * x + p.by * y) * stride + (p.cx + p.ax * x + p.bx * y) * 4;
    for (uint32 i = 0; i < count; i++, source += 4, to += stepX)
        memcpy(target + to, source, 4);
}

int OrientationOfTurnAndMirror(int quarterTurns, int mirror)
{
    static constexpr int kByTurnAndMirror[4][3] = {{1, 4, 2}, {8, 5, 7}, {3, 2, 4}, {6, 7, 5}};
    return kByTurnAndMirror[quarterTurns & 3][mirror < 0 ? 0 : 1 + (mirror & 1)];
}

}   // namespace pellorin::translation
