// The identity resources as the definition file describes them, read by the build's
// generator. The file's language is documented at the top of Identity.def.
#pragma once

#include <string>
#include <vector>

#include "SupportDefs.h"

namespace pellorin::resources {

struct Resource {
    type_code type = 0;
    int32 id = 0;
    std::string name;
    std::vector<uint8> data;
    int32 iconSize = 0;   // pixels on a side for an icon (data holds palette indices), else 0
};

// Parses the definition at path into resources in file order. On failure returns false and
// sets *error to "path:line: reason".
bool ParseDefinition(const char* path, std::vector<Resource>* resources, std::string* error);

}   // namespace pellorin::resources
