// The part of a looper that outlives it: its queue, its lock and its thread bookkeeping.
// Messengers and the registry hold it by shared_ptr, so posting to a looper that has just
// been destroyed finds it dead (B_BAD_PORT_ID) instead of touching freed memory.
// Thread-safe unless a method says it belongs to the looper's thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "Message.h"
#include "OS.h"

class BHandler;
class BLooper;

namespace pellorin::app {

// The id of the calling thread: process-unique, assigned at first use (or adopted by a
// looper thread that Run() announced before it started).
thread_id CurrentThreadId();
thread_id NewThreadId();
void AdoptThreadId(thread_id id);

// One queued message and the handler it is for (NULL: the looper itself).
struct Envelope {
    std::unique_ptr<BMessage> message;
    BHandler* handler = nullptr;
    bool quit = false;   // the loop ends here and deletes the looper
};

class LooperCore {
public:
    explicit LooperCore(BLooper* looper);
    LooperCore(const LooperCore&) = delete;
    LooperCore& operator=(const LooperCore&) = delete;

    int64 Id() const { return fId; }
    // The looper; only dereferenced on its thread or while it is known to be alive.
    BLooper* Owner() const { return fOwner; }

    // Queues a copy; B_BAD_PORT_ID once the looper is dead. ticket, when given, receives
    // the message's place in the queue for HasHandled.
    status_t Post(const BMessage& message, BHandler* handler, uint64* ticket = nullptr);
    // True once the message with this ticket has been handled.
    bool HasHandled(uint64 ticket);
    // Queues the end of the loop behind every message already queued.
    status_t PostQuit();
    // Makes a waiting loop look at its timer again.
    void Wake();
    // Ends the loop after the message being handled; deleteLooper: the loop deletes it then.
    void EndLoop(bool deleteLooper);
    // The looper is being destroyed: drops the queue and refuses further posts.
    void MarkDead();
    bool IsAlive();

    // Queue empty, no message being handled, and the loop waiting with its timer not due
    // (or not running at all).
    bool IsIdle();

    // The loop's side. WaitForWork blocks until a message, a wake, the deadline or the end;
    // false once the loop must end. A returned envelope may be empty (woken).
    bool WaitForWork(bigtime_t deadline, Envelope* envelope);
    size_t QueueLength();
    // Takes the next message without waiting (host-driven loops); false when none.
    bool TakeNext(Envelope* envelope);
    void DoneHandling();
    bool LoopEnded();
    bool DeleteOnEnd();

    // Run() announces the loop before its thread starts, so Quit and IsIdle see it running.
    void WillRun();
    void LoopStarted(bool hostDriven);
    void LoopFinished();
    bool IsRunning();
    // Waits for the loop to finish (Quit from another thread).
    void WaitFinished();
    bool IsLoopThread() const { return fLoopThread.load() == std::this_thread::get_id(); }
    thread_id ThreadId() const { return fThreadId.load(); }
    void SetThreadId(thread_id id) { fThreadId = id; }

    // The looper's recursive lock.
    void Lock();
    void Unlock();
    bool IsLockedByCaller() const { return fLockOwner.load() == std::this_thread::get_id(); }
    // Releases every level the calling thread holds; returns how many.
    int32 UnlockFully();

private:
    status_t Enqueue(Envelope envelope, uint64* ticket = nullptr);

    const int64 fId;
    BLooper* const fOwner;

    // Where the loop is in its life: WillRun or LoopStarted make it run (on its own
    // thread, or driven by the host's loop), LoopFinished ends it.
    enum class Phase { kNotStarted, kRunning, kHostDriven, kFinished };
    // What a running loop does now: DoneHandling and a wait's return make it busy.
    enum class Activity { kBusy, kWaiting, kHandling };
    // What EndLoop asked for; never goes back.
    enum class Ending { kNone, kEnd, kEndAndDelete };

    // All guarded by fQueueLock.
    std::mutex fQueueLock;
    std::condition_variable fQueueChanged;
    std::deque<Envelope> fQueue;
    bool fAlive = true;
    bool fWakeRequested = false;
    Phase fPhase = Phase::kNotStarted;
    Activity fActivity = Activity::kBusy;
    Ending fEnding = Ending::kNone;
    uint64 fPostedCount = 0;
    uint64 fHandledCount = 0;
    bigtime_t fWaitDeadline = B_INFINITE_TIMEOUT;   // while kWaiting
    std::condition_variable fFinishedChanged;

    std::atomic<std::thread::id> fLoopThread{};
    std::atomic<thread_id> fThreadId{-1};

    std::recursive_mutex fLock;
    std::atomic<std::thread::id> fLockOwner{};
    int32 fLockCount = 0;   // only touched by the owner
};

}   // namespace pellorin::app
