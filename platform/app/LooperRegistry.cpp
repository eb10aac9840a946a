/*
 * Maps looper ids to their cores and keeps the list of windows, all under one lock. BLooper adds
 * its core when constructed and removes it when destroyed; SetWindow lists a window only between
 * the two. The map holds weak pointers, so being registered does not keep a core alive, while the
 * pointer Find returns does.
 */
#include "LooperRegistry.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <unordered_map>

namespace pellorin::app {

namespace {

struct Registry {
    std::mutex lock;
    std::condition_variable removed;
    std::unordered_map<int64, std::weak_ptr<LooperCore>> loopers;
    std::vector<LooperRegistry::WindowEntry> windows;
};

// Never destroyed: loopers may still unregister from their threads while the process exits.
Registry& TheRegistry()
{
    static Registry* registry = new Registry();
    return *registry;
}

}   // namespace

void LooperRegistry::Add(const std::shared_ptr<LooperCore>& core)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.loopers[core->Id()] = core;
}

void LooperRegistry::Remove(int64 id)
{
    Registry& registry = TheRegistry();
    {
        std::lock_guard<std::mutex> guard(registry.lock);
        registry.loopers.erase(id);
        std::erase_if(registry.windows, [id](const WindowEntry& entry) { return entry.id == id; });
    }
    registry.removed.notify_all();
}

bool LooperRegistry::WaitGone(int64 id, bigtime_t realTimeout)
{
    Registry& registry = TheRegistry();
    std::unique_lock<std::mutex> lock(registry.lock);
    // An id that is not registered gives true at once; false means it was still there after
    // realTimeout microseconds.
    return registry.removed.wait_for(
        lock, std::chrono::microseconds(realTimeout), [&registry, id] { return registry.loopers.count(id) == 0; });
}

std::shared_ptr<LooperCore> LooperRegistry::Find(int64 id)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    auto found = registry.loopers.find(id);
    return found == registry.loopers.end() ? nullptr : found->second.lock();
}

void LooperRegistry::SetWindow(int64 id, BLooper* looper, bool isWindow)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    // Erasing first keeps one entry per id: marking a window twice moves it to the end of the
    // list.
    std::erase_if(registry.windows, [id](const WindowEntry& entry) { return entry.id == id; });
    if (isWindow && registry.loopers.count(id) != 0)
        registry.windows.push_back(WindowEntry{id, looper});
}

std::vector<LooperRegistry::WindowEntry> LooperRegistry::Windows()
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    // A copy, so callers can walk it without the lock; a window may go meanwhile, so BApplication
    // looks each id up again with Find.
    return registry.windows;
}

}   // namespace pellorin::app
