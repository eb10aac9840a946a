// A look at the items of a HEIF (ISO base media) file before libheif decodes it: the size
// of the picture a grid item assembles, which libheif allocates for whatever its tiles and
// the container declare elsewhere; the turns and mirroring of the primary item; how far
// into the file the items' data go.
#pragma once

#include <optional>
#include <span>

#include "SupportDefs.h"

namespace pellorin::translation {

struct GridSize {
    uint32 width = 0;
    uint32 height = 0;
};

// The turns and mirroring the primary item's properties ask for, in the order MIAF sets:
// quarter turns anticlockwise (irot), then a mirroring (imir) top to bottom (mode 0) or
// left to right (mode 1).
struct HeifTransforms {
    int quarterTurns = 0;
    int mirror = -1;   // the imir mode, or -1 for none
};

// The transforms of the primary item, when it has no others (a crop, a mirroring before a
// turn) and the boxes can be read; nullopt otherwise (libheif then applies them).
std::optional<HeifTransforms> PrimaryTransforms(std::span<const uint8> file);

// The end of the furthest byte of the file that the items' data take, as the item location
// box of file (its start, as far as its meta box) puts them; nullopt when there is no such
// box, it cannot be read, or an item's data run to the end of the file.
std::optional<uint64> ItemDataEnd(std::span<const uint8> file);

// The output size of the grid that the file's primary item is; nullopt when that item is
// no grid, or when the file's boxes cannot be read that far (libheif then judges them).
std::optional<GridSize> PrimaryGridSize(std::span<const uint8> file);

}   // namespace pellorin::translation
