// The GTK main thread and the one road to it. Every GTK call of the host runs on the thread
// that initialised GTK; other threads hand it closures that run there in the order posted.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace pellorin::host {

class MainThreadGtk {
public:
    // Constructed on the main thread, which it then stands for.
    MainThreadGtk();
    MainThreadGtk(const MainThreadGtk&) = delete;
    MainThreadGtk& operator=(const MainThreadGtk&) = delete;

    bool IsCurrent() const { return std::this_thread::get_id() == fThread; }

    // Any thread; never waits for the main thread. On the main thread the closures posted
    // earlier run first and then task, at once; elsewhere task is queued behind them.
    void Post(std::function<void()> task);

private:
    static int DrainCallback(void* self);
    void Drain();

    const std::thread::id fThread;
    std::mutex fLock;
    std::deque<std::function<void()>> fQueue;
    bool fScheduled = false;
};

}   // namespace pellorin::host
