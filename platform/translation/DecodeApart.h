// The viewer's route for pictures: every decode is handed to a decoder process (see
// DecoderProcess.h), so that a library that crashes, hangs or runs out of memory costs one
// slide and never the viewer. Processes that do not ask for it (tools, tests) decode in
// their own, as the roster always does when no decoder process can be started at all.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

#include "BitmapStream.h"
#include "DataIO.h"
#include "Limits.h"
#include "TranslationDefs.h"

namespace pellorin::translation {

// From now on the roster hands every decode into a BBitmapStream to a decoder process
// started from executable, with time as a decode's first deadline. Nothing starts yet.
void UseDecoderProcess(const std::string& executable, std::chrono::steady_clock::duration time = kDecodeTime);
// Uses the decoder process beside this executable (pellorin-decoder in its folder).
void UseDecoderProcessBeside();
// Starts the decoder process, unless one runs or none is wanted. The windows call it after
// their first frame, so the first picture finds it ready; a decode starts it otherwise.
void StartDecoderProcess();
// True while the roster hands decodes to a decoder process.
bool DecodesApart();
// Decodes source (its bytes are read here, through the stream, up to the picture limit)
// in the decoder process, with the translator of that id (0: whichever claims the content),
// into destination. status is B_OK once the bitmap is the destination's; else the
// decoder's status, or B_ERROR when the process died or was killed at the deadline. Starts
// a new process after one ends. False, with nothing read, when the executable cannot be
// started at all: that is said once on standard error, and from then on the roster
// decodes in this process.
bool DecodeApart(BPositionIO& source, translator_id translator, BBitmapStream& destination, status_t& status);
// The running decoder process's id, or 0: for tests.
pid_t DecoderProcessId();

}   // namespace pellorin::translation
