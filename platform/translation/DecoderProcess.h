// One decoder process, seen from the viewer: started from its executable with one end of a
// socket pair as descriptor 3, asked to decode one picture at a time, killed when a decode
// outlives its deadline. Its end, by a kill or of itself, is final: the owner starts another.
// Used by one thread at a time.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

#include "Bitmap.h"
#include "Limits.h"

namespace pellorin::translation {

class DecoderProcess {
public:
    // Starts the executable; Started() tells whether it could be. time is a decode's
    // deadline before the picture's size is known (then it grows as DecodeBudget's does).
    explicit DecoderProcess(const std::string& executable, std::chrono::steady_clock::duration time = kDecodeTime);
    // Kills the process if it still runs, and reaps it.
    ~DecoderProcess();
    DecoderProcess(const DecoderProcess&) = delete;
    DecoderProcess& operator=(const DecoderProcess&) = delete;

    // False when the executable could not be started at all; StartError() is the errno.
    bool Started() const { return fId > 0; }
    int StartError() const { return fStartError; }
    // Waits, at most one deadline, for the process to say it is ready (at once once it
    // has). The confinement layers it runs without (decoder::Layer bits), or -1 when it
    // ended first.
    int64 WaitUntilReady();
    // Decodes the picture in file (a sealed memory file: pictureBytes of picture, then
    // profileBytes of display profile) with the translator of that id (0: whichever claims
    // it); reusable (-1: none) is the memory file of a bitmap that is no longer shown, which
    // the process may fill again instead of a new one. B_OK with the bitmap, mapped from the process's memory file once its size was
    // checked; else the decoder's status, or B_ERROR when the process died, was killed at
    // the deadline or answered out of turn (it has ended then).
    status_t Decode(
        int file, uint64 pictureBytes, uint64 profileBytes, uint32 translator, int reusable, BBitmap*& bitmap);
    // False once the process has ended; it is reaped then.
    bool Running() const { return fSocket >= 0; }
    pid_t Id() const { return fId; }

private:
    void End();

    pid_t fId = 0;
    int fProcess = -1;   // pidfd, -1 where the kernel has none
    int fSocket = -1;
    int fStartError = 0;
    bool fReady = false;
    int64 fLayers = 0;
    std::chrono::steady_clock::duration fTime;
};

}   // namespace pellorin::translation
