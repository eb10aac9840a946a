// Writes an identity icon as a desktop icon file: an opaque 8-bit RGB PNG, each pixel the
// system palette's colour for the icon's index, so the PNG and the resource never disagree.
// Larger sizes are the icon scaled up by nearest neighbour, so the pixel art stays sharp.
#pragma once

#include <string>
#include <vector>

#include "ResourceDefinition.h"

namespace pellorin::resources {

// The icon a desktop icon of size pixels is drawn from: the largest icon whose size divides
// size (every source pixel becomes a whole square), else the largest icon. Null when
// resources hold no icon.
const Resource* IconForSize(const std::vector<Resource>& resources, int32 size);

// icon must be an icon resource (iconSize > 0); size is the PNG's width and height. On
// failure returns false with *error set.
bool WriteIconPng(const Resource& icon, int32 size, const char* path, std::string* error);

}   // namespace pellorin::resources
