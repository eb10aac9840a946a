// Path helpers of the storage kit, and the path an entry_ref carries, which the other kits
// read and set through here. Paths are bytes: nothing here assumes UTF-8.
#pragma once

#include <string>

#include "SupportDefs.h"

struct entry_ref;

namespace pellorin::storage {

// The absolute path of the entry ref names, or NULL for an unset reference.
const char* RefPath(const entry_ref& ref);
// Makes ref name the entry at absolutePath (which need not exist); B_BAD_VALUE for a NULL
// reference or a path that is not absolute.
status_t SetRefPath(entry_ref* ref, const char* absolutePath);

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
