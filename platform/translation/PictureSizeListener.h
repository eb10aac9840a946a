// Who hears of a picture's size as soon as a decoder knows it. A decoder process tells the
// viewer, whose deadline for the decode grows with the size as the decoder's own budget does.
#pragma once

#include "SupportDefs.h"

namespace pellorin::translation {

using PictureSizeListener = void (*)(uint64 width, uint64 height);

// Sets the process's one listener (nullptr: none, as at start). Before any decode starts.
void ListenForPictureSizes(PictureSizeListener listener);
// Called by the decoding thread when a picture's size is known (again, at most, when its
// bitmap is begun).
void TellPictureSize(uint64 width, uint64 height);

}   // namespace pellorin::translation
