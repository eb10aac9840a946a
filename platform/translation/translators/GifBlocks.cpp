/*
 * Walks a GIF stream as a state machine that can pause at any byte. The state, the bytes left in
 * the field and the last packed flags carry over between Filter calls, so one object serves one
 * file and its pieces must come in file order. Each pass of the loop consumes input or moves to a
 * state that does, which keeps the work linear.
 */
#include "GifBlocks.h"

#include <algorithm>

namespace pellorin::translation {

namespace {

constexpr size_t kScreenFlags = 10;   // offset in the header of the screen's packed fields
constexpr size_t kFrameFlags = 8;   // offset after the ',' of the frame's packed fields
constexpr size_t kFrameHeader = 9;

size_t ColourTableBytes(uint8 flags)
{
    // The top bit says a table follows and the low three bits give its size: 0x87 means 2 << 7 =
    // 256 colours of 3 bytes, 768 in all.
    return (flags & 0x80) != 0 ? 3 * (size_t(2) << (flags & 7)) : 0;
}

}   // namespace

void GifBlocks::Filter(std::span<const uint8> input, std::vector<uint8>& kept)
{
    for (size_t at = 0; at < input.size() && fState != State::Ended;) {
        const uint8 byte = input[at];
        switch (fState) {
        case State::Header:
        case State::FrameHeader: {
            const size_t total = fState == State::Header ? 13 : kFrameHeader;
            const size_t flagsAt = fState == State::Header ? kScreenFlags : kFrameFlags;
            const size_t run = std::min(fLeft, input.size() - at);
            const size_t done = total - fLeft;
            // The header may be split between calls. With 10 of the screen's 13 bytes already
            // taken, done is 10 and the flags are the first byte of this run.
            if (flagsAt >= done && flagsAt < done + run)
                fFlags = input[at + flagsAt - done];
            kept.insert(kept.end(), input.begin() + at, input.begin() + at + run);
            at += run;
            fLeft -= run;
            if (fLeft == 0) {
                // Without a table this is 0, and the table state then passes on without consuming
                // a byte.
                fLeft = ColourTableBytes(fFlags);
                fState = fState == State::Header ? State::GlobalTable : State::LocalTable;
            }
            continue;
        }
        case State::GlobalTable:
        case State::LocalTable:
        case State::BlockData: {
            const size_t run = std::min(fLeft, input.size() - at);
            kept.insert(kept.end(), input.begin() + at, input.begin() + at + run);
            at += run;
            fLeft -= run;
            if (fLeft == 0)
                fState = fState == State::GlobalTable ? State::Introducer
                    : fState == State::LocalTable     ? State::CodeSize
                                                      : State::BlockSize;
            continue;
        }
        case State::Introducer:
            if (byte != ';' && byte != '!' && byte != ',') {
                // Dropped, as the loader skips it, with every other byte that starts no block.
                at = size_t(std::find_if(input.begin() + at, input.end(), [](uint8 next) {
                    return next == ';' || next == '!' || next == ',';
                }) - input.begin());
                continue;
            }
            kept.push_back(byte);
            at++;
            fState = byte == ';' ? State::Ended : byte == '!' ? State::Label : State::FrameHeader;
            // Only FrameHeader uses this; after a label, BlockSize sets its own count.
            fLeft = kFrameHeader;
            continue;
        case State::Label:
        case State::CodeSize:
            kept.push_back(byte);
            at++;
            fState = State::BlockSize;
            continue;
        case State::BlockSize:
            kept.push_back(byte);
            at++;
            fLeft = byte;
            fState = byte == 0 ? State::Introducer : State::BlockData;
            continue;
        case State::Ended:
            break;
        }
    }
}

}   // namespace pellorin::translation
