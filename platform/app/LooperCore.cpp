#include "LooperCore.h"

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
        if (ticket != nullptr)
            *ticket = ++fPostedCount;
        else
            ++fPostedCount;
        wakeHost = fHostDriven;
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
        wakeHost = fHostDriven;
        fQueueChanged.notify_all();
    }
    if (wakeHost)
        host::Get().WakeMainLoop();
}

void LooperCore::EndLoop(bool deleteLooper)
{
    {
        std::lock_guard<std::mutex> guard(fQueueLock);
        fEndLoop = true;
        fDeleteOnEnd = fDeleteOnEnd || deleteLooper;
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
    if (!fQueue.empty() || fHandling)
        return false;
    if (!fRunning || fHostDriven)
        return true;
    return fWaiting && !fWakeRequested && fWaitDeadline > host::Get().Now();
}

bool LooperCore::WaitForWork(bigtime_t deadline, Envelope* envelope)
{
    std::unique_lock<std::mutex> lock(fQueueLock);
    if (!fEndLoop && fQueue.empty() && !fWakeRequested && deadline > host::Get().Now()) {
        fWaiting = true;
        fWaitDeadline = deadline;
        host::Get().WaitUntil(fQueueChanged, lock, deadline);
        fWaiting = false;
    }
    fWakeRequested = false;
    if (fEndLoop)
        return false;
    if (!fQueue.empty()) {
        *envelope = std::move(fQueue.front());
        fQueue.pop_front();
        fHandling = true;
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
    if (fEndLoop || fQueue.empty())
        return false;
    *envelope = std::move(fQueue.front());
    fQueue.pop_front();
    fHandling = true;
    return true;
}

void LooperCore::DoneHandling()
{
    std::lock_guard<std::mutex> guard(fQueueLock);
    fHandling = false;
    fHandledCount++;
}

bool LooperCore::LoopEnded()
{
    std::lock_guard<std::mutex> guard(fQueueLock);
    return fEndLoop;
}

bool LooperCore::DeleteOnEnd()
{
    std::lock_guard<std::mutex> guard(fQueueLock);
    return fDeleteOnEnd;
}

void LooperCore::WillRun()
{
    std::lock_guard<std::mutex> guard(fQueueLock);
    fRunning = true;
    fFinished = false;
}

void LooperCore::LoopStarted(bool hostDriven)
{
    fLoopThread = std::this_thread::get_id();
    std::lock_guard<std::mutex> guard(fQueueLock);
    fRunning = true;
    fHostDriven = hostDriven;
    fFinished = false;
}

void LooperCore::LoopFinished()
{
    {
        std::lock_guard<std::mutex> guard(fQueueLock);
        fRunning = false;
        fHostDriven = false;
        fFinished = true;
        fFinishedChanged.notify_all();
    }
}

bool LooperCore::IsRunning()
{
    std::lock_guard<std::mutex> guard(fQueueLock);
    return fRunning;
}

void LooperCore::WaitFinished()
{
    std::unique_lock<std::mutex> lock(fQueueLock);
    fFinishedChanged.wait(lock, [this] { return fFinished; });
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
