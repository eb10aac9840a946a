// A thread with a message queue. Messages are handled one at a time, in arrival
// order, on the looper's own thread, with the looper locked.
#pragma once

#include <memory>

#include "Handler.h"
#include "OS.h"

class BMessage;

namespace pellorin::app {
class LooperAccess;
}

class BLooper : public BHandler {
public:
    explicit BLooper(const char* name = nullptr);
    // Only the looper's own thread (or, before Run(), its creator) destroys a looper;
    // quit it with Quit() or B_QUIT_REQUESTED.
    ~BLooper() override;

    // Queue a copy of the message (or a message with only the code) and return at once,
    // from any thread. B_BAD_PORT_ID once the looper has quit.
    status_t PostMessage(uint32 command);
    status_t PostMessage(BMessage* message);
    status_t PostMessage(BMessage* message, BHandler* handler);

    // Starts the looper's thread; returns its id.
    virtual thread_id Run();
    // From the looper's thread: ends the loop, then deletes the looper on that thread.
    // From another thread: asks the loop to end and waits for it. Never returns on the
    // looper's own thread.
    virtual void Quit();
    // Asked on B_QUIT_REQUESTED; true lets the looper quit. The base says true.
    virtual bool QuitRequested();

    // Routes a message: B_QUIT_REQUESTED to QuitRequested/Quit, everything else to the
    // handler's MessageReceived.
    virtual void DispatchMessage(BMessage* message, BHandler* handler);
    void MessageReceived(BMessage* message) override;

    void AddHandler(BHandler* handler);
    bool RemoveHandler(BHandler* handler);

    // Recursive lock held by the looper's thread while it handles a message.
    bool Lock();
    void Unlock();
    bool IsLocked() const;

    thread_id Thread() const;
    // True on the looper's own thread.
    bool IsLooperThread() const;

protected:
    // Platform hook for loopers with a timer (window pulses): the clock reading at
    // which TimerDue should run next, or B_INFINITE_TIMEOUT for none. Called on the
    // looper's thread between messages.
    virtual bigtime_t NextTimerDeadline();
    // Called on the looper's thread once the deadline has passed, at most once per wait,
    // so a looper that was busy catches up with one call, not a burst.
    virtual void TimerDue();
    // Wakes a waiting loop so it asks NextTimerDeadline() again.
    void WakeUp();

    // Runs the loop on the calling thread until Quit (used by BApplication::Run).
    void RunLoopOnCurrentThread();
    // Ends the loop without deleting the looper (BApplication).
    void EndLoop();

private:
    friend class BMessenger;
    // The other kits and the tests reach the id through this.
    friend class pellorin::app::LooperAccess;
    // Unique, never reused id of this looper, for messengers.
    int64 LooperId() const;
    struct State;
    std::shared_ptr<State> fState;
};
