// The bytes of a GIF file that its gdk-pixbuf loader can use, in order. Between blocks the
// loader skips any byte that starts no block, one at a time from the front of its buffer,
// so a file of junk after its header costs time quadratic in the size of each write. This
// walks the block structure as the loader does (header, colour tables, extensions and
// frames as runs of sub-blocks, up to the trailer) and drops those bytes instead, so the
// loader sees what it would have kept, in linear time.
#pragma once

#include <span>
#include <vector>

#include "SupportDefs.h"

namespace pellorin::translation {

class GifBlocks {
public:
    // Appends to kept the bytes of input the loader would use; input continues the bytes
    // given before.
    void Filter(std::span<const uint8> input, std::vector<uint8>& kept);
    // True once the trailer has been seen: nothing after it is picture data.
    bool Ended() const { return fState == State::Ended; }

private:
    enum class State {
        Header,   // signature and logical screen descriptor
        GlobalTable,
        Introducer,   // between blocks
        Label,   // an extension's label
        FrameHeader,   // a frame's descriptor after its ','
        LocalTable,
        CodeSize,
        BlockSize,   // a sub-block's size byte; 0 ends the run
        BlockData,
        Ended,
    };

    State fState = State::Header;
    size_t fLeft = 13;   // bytes left in the current field
    uint8 fFlags = 0;   // the packed fields of the screen or frame descriptor
};

}   // namespace pellorin::translation
