/*
 * Finds a looper's core through the registry and polls it, or waits for its id to disappear, each
 * within a time limit.
 */
#include "LooperTestAccess.h"

#include <chrono>
#include <thread>

#include "app/AppPrivate.h"
#include "app/LooperRegistry.h"

using pellorin::app::LooperRegistry;

int64 LooperIdOf(const BLooper* looper)
{
    return pellorin::app::LooperAccess::Id(looper);
}

bool WaitUntilIdle(BLooper* looper, bigtime_t realTimeoutMicros)
{
    // The shared pointer keeps the core valid for the whole poll.
    std::shared_ptr<pellorin::app::LooperCore> core = LooperRegistry::Find(LooperIdOf(looper));
    if (core == nullptr)
        return false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(realTimeoutMicros);
    for (;;) {
        // Tested before the deadline, so even a timeout of 0 checks once.
        if (core->IsIdle())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

bool WaitUntilGone(int64 looperId, bigtime_t realTimeoutMicros)
{
    return LooperRegistry::WaitGone(looperId, realTimeoutMicros);
}
