// Everything the process prints to standard output while a capture lives; the output goes
// back where it went before when the capture ends.
#pragma once

#include <string>

class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;
    // What was printed so far.
    std::string Text();

private:
    int fSavedFd;
    std::string fPath;
};
