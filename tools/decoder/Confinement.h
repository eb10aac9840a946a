// What a decoder process gives up before it reads a byte of a picture: new privileges,
// the system calls that reach beyond the process (exec, sockets, ptrace, writing files),
// reading files outside the system's library and font folders, and unbounded resources.
#pragma once

#include "SupportDefs.h"

namespace pellorin::decoder {

// Confines this process, in every thread it has and will have. The layers the kernel
// refused (translation::decoder::Layer bits); the others hold whatever the result.
uint32 Confine();
// Sets the CPU time backstop for the next decode: this much beyond what the process has
// used so far, across its threads. Past it the kernel ends the process.
void LimitProcessorTime(uint64 seconds);

}   // namespace pellorin::decoder
