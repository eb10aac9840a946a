/*
 * Queues messages for one looper, hands them to its loop and tracks that loop from start to
 * finish. Post and PostQuit both go through Enqueue; the loop takes envelopes with WaitForWork on
 * its own thread, or with TakeNext when the host drives it, and follows each with DoneHandling.
 * fQueueLock guards the queue and the loop's state; the looper's recursive lock is separate, so
 * posting does not wait for a running handler.
 */
#include "LooperCore.h"

#include <algorithm>

#include "host/Host.h"

namespace pellorin::app {

namespace {

std::atomic<int64> sNextLooperId{1};
std::atomic<thread_id> sNextThreadId{1};
thread_local thread_id tThreadId = -1;

}   // namespace

thread_id NewThreadId()
{
    return sNextThreadId++;
}

thread_id CurrentThreadId()
{
    if (tThreadId < 0)
        tThreadId = NewThreadId();
    return tThreadId;
}

// Must run before the thread first asks for its id, or that thread would go by two ids in turn.
void AdoptThreadId(thread_id id)
{
    tThreadId = id;
}

LooperCore::LooperCore(BLooper* looper) : fId(sNextLooperId++), fOwner(looper)
{
}

status_t LooperCore::Enqueue(Envelope envelope, uint64* ticket)
{
    bool wakeHost;
    {
        std::lock_guard<std::mutex> guard(fQueueLock);
        if (!fAlive)
            return B_BAD_PORT_ID;
        fQueue.push_back(std::move(envelope));
        // Tickets count posts from 1, and a quit envelope uses one up too, to stay in step with
        // fHandledCount, which rises once per envelope taken.
        if (ticket != nullptr)
            *ticket = ++fPostedCount;
        else
            ++fPostedCount;
        wakeHost = fPhase == Phase::kHostDriven;
        // Notified under the lock: the message may make the looper quit and free this
        // core the moment the lock is released, so nothing of it is touched after.
        fQueueChanged.notify_all();
    }
    if (wakeHost)
        host::Get().WakeMainLoop();
    return B_OK;
}

status_t LooperCore::Post(const BMessage& message, BHandler* handler, uint64* ticket)
{
    Envelope envelope;
    envelope.message = std::make_unique<BMessage>(message);
    envelope.handler = handler;
    return Enqueue(std::move(envelope), ticket);
}

bool LooperCore::HasHandled(uint64 ticket)
{
    std::lock_guard<std::mutex> guard(fQueueLock);
    // Envelopes leave in the order they came, so a count is enough: ticket 3 is handled once
    // fHandledCount reaches 3.
    return fHandledCount >= ticket;
}

status_t LooperCore::PostQuit()
{
    Envelope envelope;
    envelope.quit = true;
    return Enqueue(std::move(envelope));
}

void LooperCore::Wake()
{
    bool wakeHost;
    {
        std::lock_guard<std::mutex> guard(fQueueLock);
        fWakeRequested = true;
        wakeHost = fPhase == Phase::kHostDriven;
        fQueueChanged.notify_all();
    }
    if (wakeHost)
        host::Get().WakeMainLoop();
}

void LooperCore::EndLoop(bool deleteLooper)
{
    {
        std::lock_guard<std::mutex> guard(fQueueLock);
        // The enumerators rise from kNone to kEndAndDelete, so a later EndLoop(false) cannot
        // cancel a deletion already asked for.
        fEnding = std::max(fEnding, deleteLooper ? Ending::kEndAndDelete : Ending::kEnd);
    }
    Wake();
}

void LooperCore::MarkDead()
{
    std::deque<Envelope> dropped;
    {
        std::lock_guard<std::mutex> guard(fQueueLock);
        fAlive = false;
        dropped.swap(fQueue);
        fQueueChanged.notify_all();
    }
}

bool LooperCore::IsAlive()
{
    std::lock_guard<std::mutex> guard(fQueueLock);
    return fAlive;
}

bool LooperCore::IsIdle()
{
    std::lock_guard<std::mutex> guard(fQueueLock);
    if (!fQueue.empty() || fActivity == Activity::kHandling)
        return false;
    // A host-driven loop records no wait, so with nothing queued or being handled it counts as
    // idle.
    if (fPhase != Phase::kRunning)
        return true;
    return fActivity == Activity::kWaiting && !fWakeRequested && fWaitDeadline > host::Get().Now();
}

bool LooperCore::WaitForWork(bigtime_t deadline, Envelope* envelope)
{
    std::unique_lock<std::mutex> lock(fQueueLock);
    // A wake that came before this point left fWakeRequested set, so the wait is skipped and the
    // wake is not lost.
    if (fEnding == Ending::kNone && fQueue.empty() && !fWakeRequested && deadline > host::Get().Now()) {
        fActivity = Activity::kWaiting;
        fWaitDeadline = deadline;
        host::Get().WaitUntil(fQueueChanged, lock, deadline);
        fActivity = Activity::kBusy;
    }
    fWakeRequested = false;
    // Checked before the queue: once an end is asked for, messages still queued stay unhandled.
    if (fEnding != Ending::kNone)
        return false;
    if (!fQueue.empty()) {
        *envelope = std::move(fQueue.front());
        fQueue.pop_front();
        // Set under the same lock as the pop, so IsIdle cannot see an empty queue while this
        // message is still to be handled.
        fActivity = Activity::kHandling;
    }
    return true;
}

size_t LooperCore::QueueLength()
{
    std::lock_guard<std::mutex> guard(fQueueLock);
    return fQueue.size();
}

bool LooperCore::TakeNext(Envelope* envelope)
{
    std::lock_guard<std::mutex> guard(fQueueLock);
    fWakeRequested = false;
    if (fEnding != Ending::kNone || fQueue.empty())
        return false;
    *envelope = std::move(fQueue.front());
    fQueue.pop_front();
    fActivity = Activity::kHandling;
    return true;
}

void LooperCore::DoneHandling()
{
    std::lock_guard<std::mutex> guard(fQueueLock);
    fActivity = Activity::kBusy;
    fHandledCount++;
}

bool LooperCore::LoopEnded()
{
    std::lock_guard<std::mutex> guard(fQueueLock);
    return fEnding != Ending::kNone;
}

bool LooperCore::DeleteOnEnd()
{
    std::lock_guard<std::mutex> guard(fQueueLock);
    return fEnding == Ending::kEndAndDelete;
}

void LooperCore::WillRun()
{
    std::lock_guard<std::mutex> guard(fQueueLock);
    fPhase = Phase::kRunning;
}

void LooperCore::LoopStarted(bool hostDriven)
{
    fLoopThread = std::this_thread::get_id();
    std::lock_guard<std::mutex> guard(fQueueLock);
    fPhase = hostDriven ? Phase::kHostDriven : Phase::kRunning;
}

void LooperCore::LoopFinished()
{
    {
        std::lock_guard<std::mutex> guard(fQueueLock);
        fPhase = Phase::kFinished;
        fFinishedChanged.notify_all();
    }
}

bool LooperCore::IsRunning()
{
    std::lock_guard<std::mutex> guard(fQueueLock);
    return fPhase == Phase::kRunning || fPhase == Phase::kHostDriven;
}

void LooperCore::WaitFinished()
{
    std::unique_lock<std::mutex> lock(fQueueLock);
    // Returns at once if the loop has already finished, but not at all for a loop that is never
    // run; BLooper::Quit checks IsRunning first.
    fFinishedChanged.wait(lock, [this] { return fPhase == Phase::kFinished; });
}

void LooperCore::Lock()
{
    fLock.lock();
    fLockOwner = std::this_thread::get_id();
    fLockCount++;
}

void LooperCore::Unlock()
{
    if (!IsLockedByCaller())
        return;
    // After two Lock calls the count goes 2, 1, 0 and only the last step clears the owner. That
    // comes before the mutex is released, as later it could wipe out the next owner's id.
    if (--fLockCount == 0)
        fLockOwner = std::thread::id();
    fLock.unlock();
}

int32 LooperCore::UnlockFully()
{
    int32 levels = 0;
    while (IsLockedByCaller()) {
        Unlock();
        levels++;
    }
    return levels;
}

}   // namespace pellorin::app
