// Writes an identity icon as a desktop icon file: an opaque 8-bit RGB PNG, each pixel the
// system palette's colour for the icon's index, so the PNG and the resource never disagree.
#pragma once

#include <string>

#include "ResourceDefinition.h"

namespace pellorin::resources {

// icon must be an icon resource (iconSize > 0). On failure returns false with *error set.
bool WriteIconPng(const Resource& icon, const char* path, std::string* error);

}   // namespace pellorin::resources
