// Reading a whole picture file into memory, for the libraries that want it in one piece.
#pragma once

#include <memory>

#include "SupportDefs.h"

namespace pellorin::translation {

class StreamReader;

// Reads the source from its start (at most its window, so at most the source limit) into
// data and its length into size. An ISO base media file or a JPEG XL container whose boxes
// fill it exactly is read box by box: the contents of boxes no decoder reads (free, skip,
// unknown) and of media data beyond what a still picture's items take are left unread and
// take no memory, and the boxes after the last one read are left out. False on a read error or when memory runs out.
bool ReadWhole(StreamReader& source, std::unique_ptr<uint8[]>& data, size_t& size);

}   // namespace pellorin::translation
