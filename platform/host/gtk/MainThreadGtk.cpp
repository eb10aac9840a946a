// Implements: the ordered hand-over of closures to the GTK main thread.
// Does not: wait for their completion (callers that must wait, the alert, do it themselves).
#include "MainThreadGtk.h"

#include <glib.h>

namespace pellorin::host {

// After the X events (G_PRIORITY_DEFAULT) and before GTK's redraw, so that an invalidation
// posted by a window thread is painted in the next frame.
static constexpr int kTaskPriority = G_PRIORITY_HIGH_IDLE + 10;

MainThreadGtk::MainThreadGtk() : fThread(std::this_thread::get_id())
{
}

void MainThreadGtk::Post(std::function<void()> task)
{
    if (IsCurrent()) {
        Drain();
        task();
        return;
    }
    std::lock_guard lock(fLock);
    fQueue.push_back(std::move(task));
    if (!fScheduled) {
        fScheduled = true;
        g_idle_add_full(kTaskPriority, DrainCallback, this, nullptr);
    }
}

int MainThreadGtk::DrainCallback(void* self)
{
    auto* thread = static_cast<MainThreadGtk*>(self);
    {
        std::lock_guard lock(thread->fLock);
        thread->fScheduled = false;
    }
    thread->Drain();
    return G_SOURCE_REMOVE;
}

void MainThreadGtk::Drain()
{
    // One closure at a time, taken out before it runs: a closure may post (and so drain)
    // again, and other threads keep posting meanwhile.
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(fLock);
            if (fQueue.empty())
                return;
            task = std::move(fQueue.front());
            fQueue.pop_front();
        }
        task();
    }
}

}   // namespace pellorin::host
