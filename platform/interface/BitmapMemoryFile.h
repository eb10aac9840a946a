// Bitmaps whose bits lie in a memory file (memfd), so that one process can decode a picture
// into them and another show it without a copy.
#pragma once

#include "Bitmap.h"

namespace pellorin::interface {

struct BitmapMemoryFile {
    // Every bitmap this process makes from now on keeps its bits in a memory file of its own
    // (zeroed, sealable), instead of the heap. For a process that only decodes.
    static void UseForNewBitmaps();
    // The memory file that holds the bitmap's bits from offset 0, or -1; owned by the bitmap.
    static int Of(const BBitmap& bitmap);
    // A bitmap of the given size whose bits are the memory file's, shared, not copied. The
    // file is sealed against shrinking first, so no one can pull pages from under the
    // mapping; nullptr when that fails (not a memory file, or sealed otherwise),
    // when bytesPerRow is not what a bitmap of that size has, or when the file is too small.
    // The caller keeps its file descriptor and may close it at once.
    static BBitmap* Map(int file, BRect bounds, color_space space, int32 bytesPerRow);
    // The memory file of the last bitmap from Map that was deleted (of 1 to 256 MB), for the
    // decoder to fill again: its pages exist already. Owned by the caller; -1 when none.
    static int TakeReleased();
    // The next bitmap made in a memory file takes file (and owns it from then on) instead of
    // a new one when file is at most twice as large as the bitmap needs (it grows when it is
    // smaller). Another call drops a file still waiting, as -1 does.
    static void ReuseForNextBitmap(int file);
};

}   // namespace pellorin::interface
