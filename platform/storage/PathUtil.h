// Path text helpers shared by the storage kit. Paths are bytes: nothing here assumes UTF-8.
#pragma once

#include <string>

#include "SupportDefs.h"

namespace pellorin::storage {

// path made absolute against the current working directory, with repeated and trailing
// slashes removed. Empty when the working directory cannot be read.
std::string AbsolutePath(const char* path);
// The last component of an absolute path ("/" for the root).
std::string LeafOf(const std::string& path);
// The directory that holds an absolute path ("/" for the root's children and the root).
std::string ParentOf(const std::string& path);
// True when a component is "." or "..".
bool HasDotComponent(const std::string& path);
// Resolves ".", ".." and links of an existing path; a status on failure.
status_t RealPath(const std::string& path, std::string* resolved);
// Resolves the parent of path and keeps its leaf as it is (the entry itself is not followed).
status_t NormalizeEntry(const std::string& path, std::string* normalized);

}   // namespace pellorin::storage
