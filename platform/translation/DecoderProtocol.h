// The messages between the viewer and its decoder process, over a SOCK_SEQPACKET socket
// pair: one fixed-size record per message, and at most one file descriptor beside it.
//
//   decoder -> viewer  Hello     once, when it is confined and ready; layers: what it lacks
//   viewer -> decoder  Decode    + a sealed memory file: the picture's bytes, then the
//                                display profile's (ICC, none for sRGB); and maybe the
//                                memory file of a bitmap the viewer is done with, to reuse
//   decoder -> viewer  Size      as soon as a decoder knows the picture's size (any number)
//   decoder -> viewer  Decoded   + the memory file holding the bitmap's rows
//                      Failed    status: why
#pragma once

#include <sys/types.h>

#include "SupportDefs.h"

namespace pellorin::translation::decoder {

enum class Kind : uint32 {
    Hello = FourCC("HELO"),
    Decode = FourCC("DCOD"),
    Size = FourCC("SIZE"),
    Decoded = FourCC("DONE"),
    Failed = FourCC("FAIL"),
};

// Confinement layers the kernel refused a decoder process, as Hello's layers.
enum Layer : uint32 {
    kNoNewPrivileges = 1 << 0,
    kSystemCallFilter = 1 << 1,
    kFileAccessRules = 1 << 2,
    kResourceLimits = 1 << 3,
};

struct Message {
    Kind kind;
    int32 status = 0;   // Failed
    uint32 layers = 0;   // Hello
    uint32 translator = 0;   // Decode: the translator's id, or 0 for whichever claims it
    uint64 pictureBytes = 0;   // Decode
    uint64 profileBytes = 0;   // Decode
    uint32 width = 0;   // Size, Decoded
    uint32 height = 0;   // Size, Decoded
    int32 bytesPerRow = 0;   // Decoded
    uint32 space = 0;   // Decoded: the color_space
};

// Sends one message, with the files that are >= 0 passed beside it. False when the peer is
// gone. Never raises SIGPIPE.
bool Send(int socket, const Message& message, int file = -1, int second = -1);
// Receives one message: 1 with it in message (and the files that came with it, owned by the
// caller and close-on-exec, in file and second, else -1), 0 when the peer is gone or sent
// something that is not a message, -1 for EINTR or EAGAIN.
int Receive(int socket, Message& message, int& file, int& second);

}   // namespace pellorin::translation::decoder
