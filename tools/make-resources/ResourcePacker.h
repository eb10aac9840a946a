// Packs resources into the section layout that BResources reads (storage/ResourceFormat.h).
#pragma once

#include "ResourceDefinition.h"

namespace pellorin::resources {

// The section's bytes: header, entries, names, then the data, each resource's data aligned
// to 4 bytes. Resources beyond the format's 4 GB of offsets are a caller's error.
std::vector<uint8> PackResources(const std::vector<Resource>& resources);

}   // namespace pellorin::resources
