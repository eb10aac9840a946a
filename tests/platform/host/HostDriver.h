// What the host contract cases ask of a test desktop: play the clock and the user, and
// report what the desktop shows. Each host's test executable has one driver (HeadlessDriver,
// GtkDriver); the contract fixture derives from it, so a driver is also the test's base.
// Every wait is bounded: a driver never waits for an event that may not come.
#pragma once

#include <functional>
#include <future>
#include <string>
#include <vector>

#include "host/Host.h"

namespace pellorin::host::test {

// A window's content as the desktop shows it: 0x00RRGGBB words, row by row.
struct Snapshot {
    int32 width = 0;
    int32 height = 0;
    std::vector<uint32> pixels;
    // 0 outside the image.
    uint32 At(int32 x, int32 y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height ? pixels[size_t(y) * size_t(width) + size_t(x)] : 0;
    }
};

class HostDriver {
public:
    virtual ~HostDriver() = default;

    // Moves the host's clock on by delta microseconds; returns once Now() has moved that far.
    virtual void AdvanceTime(bigtime_t delta) = 0;
    // Lets the desktop run until done() holds or 5 s pass; returns done().
    virtual bool Await(const std::function<bool()>& done) = 0;
    // Lets the desktop run for that long: for checking that something does not happen.
    virtual void Idle(int milliseconds) = 0;
    // Waits for a call running on another thread, the desktop running meanwhile. A call still
    // running after 5 s cannot be cancelled: the test program ends with a message rather than hang.
    virtual void Join(std::future<void>& call) = 0;
    // Runs call on a thread of its own, as a window thread calls the host, without running the
    // desktop meanwhile; fails when it does not return in a second.
    virtual void RunOnWindowThread(const std::function<void()>& call) = 0;
    // Runs the host's main loop on the thread it needs until its client ends it; a loop still
    // running after 10 s is ended and the test fails.
    virtual void RunMainLoop(MainLoopClient* client) = 0;

    // Bells the desktop rang since the test began.
    virtual int Bells() = 0;

    // What the shown window titled title shows now; empty while it is not on the screen.
    virtual Snapshot TakeSnapshot(const std::string& title) = 0;

    // Waits (5 s at most) for the open panel to show, then the user confirms the entry at path
    // (which exists), or closes the panel.
    virtual void AnswerPanel(const std::string& path) = 0;
    virtual void DismissPanel() = 0;

    // Waits (5 s at most) for a modal alert and reads what it shows.
    virtual bool WaitForAlert(AlertParams* shown) = 0;
    // The user presses the button at that index in the showing alert.
    virtual void AnswerAlert(int32 button) = 0;
    virtual bool AlertShowing() = 0;
};

}   // namespace pellorin::host::test
