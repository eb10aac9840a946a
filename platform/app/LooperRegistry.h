// Every live looper by id, and which of them are windows. Thread-safe.
#pragma once

#include <memory>
#include <vector>

#include "LooperCore.h"

namespace pellorin::app {

class LooperRegistry {
public:
    static void Add(const std::shared_ptr<LooperCore>& core);
    static void Remove(int64 id);
    // The core of a live looper, or NULL.
    static std::shared_ptr<LooperCore> Find(int64 id);

    // Waits, at most realTimeout microseconds of real time, until no live looper has id.
    static bool WaitGone(int64 id, bigtime_t realTimeout);

    static void SetWindow(int64 id, BLooper* looper, bool isWindow);
    struct WindowEntry {
        int64 id;
        BLooper* looper;
    };
    // Live windows in the order they registered.
    static std::vector<WindowEntry> Windows();
};

}   // namespace pellorin::app
