// Work on the rows of a picture split into bands, one per core.
#pragma once

#include <functional>

#include "SupportDefs.h"

namespace pellorin::translation {

// Calls work(first, count) for consecutive bands that together cover rows 0 to rows - 1,
// each band on a thread of its own (the caller's among them), and returns when all are
// done. Bands hold at least minRows rows, so a small picture runs on the caller alone.
void ForEachBand(uint32 rows, uint32 minRows, const std::function<void(uint32 first, uint32 count)>& work);

}   // namespace pellorin::translation
