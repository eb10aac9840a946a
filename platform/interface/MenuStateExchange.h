// Hands fresh menu states from a window's thread to the host's UI thread, which waits a
// bounded time for them when a menu is about to open. Each request has a generation
// number, so an answer that comes after its requester gave up is dropped. Thread-safe.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "host/Host.h"

namespace pellorin::interface {

class MenuStateExchange {
public:
    // UI thread: starts a request; returns the generation to wait for.
    int64 Begin();
    // UI thread: waits at most timeout (microseconds of real time: it is a guard against
    // a busy window thread, not a timer of the program) for the answer to generation.
    bool Wait(int64 generation, bigtime_t timeout, std::vector<pellorin::host::MenuItemState>* states);

    // Window thread: whether generation is still the latest request, worth answering.
    bool IsCurrent(int64 generation);
    void Answer(int64 generation, std::vector<pellorin::host::MenuItemState> states);

    // Set while the window thread waits in a modal alert: requests fail at once then.
    void SetBlocked(bool blocked) { fBlocked = blocked; }
    bool IsBlocked() const { return fBlocked; }

private:
    std::mutex fLock;
    std::condition_variable fAnswered;
    int64 fRequested = 0;
    int64 fAnsweredGeneration = 0;
    std::vector<pellorin::host::MenuItemState> fStates;
    std::atomic<bool> fBlocked = false;
};

}   // namespace pellorin::interface
