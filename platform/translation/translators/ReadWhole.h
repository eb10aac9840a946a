// Reading a whole picture file into memory, for the libraries that want it in one piece.
#pragma once

#include <memory>

#include "SupportDefs.h"

namespace pellorin::translation {

class StreamReader;

// Reads what is left of the source (at most its window, so at most the source limit) into
// data and its length into size. False on a read error or when memory runs out.
bool ReadWhole(StreamReader& source, std::unique_ptr<uint8[]>& data, size_t& size);

}   // namespace pellorin::translation
