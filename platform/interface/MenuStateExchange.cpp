/*
 * Keeps only the latest request answerable: Begin numbers it, Wait sleeps until that number is
 * answered or time runs out, and Answer stores the states and wakes the waiter.
 */
#include "MenuStateExchange.h"

#include <chrono>

namespace pellorin::interface {

int64 MenuStateExchange::Begin()
{
    std::lock_guard<std::mutex> guard(fLock);
    // Numbers start at 1, so the initial answered generation of 0 matches no request.
    return ++fRequested;
}

bool MenuStateExchange::Wait(int64 generation, bigtime_t timeout, std::vector<pellorin::host::MenuItemState>* states)
{
    std::unique_lock<std::mutex> lock(fLock);
    // The condition is tested under the lock before sleeping, so an answer that came before Wait
    // still counts.
    bool answered =
        fAnswered.wait_for(lock, std::chrono::microseconds(timeout), [&] { return fAnsweredGeneration == generation; });
    if (answered && states != nullptr)
        *states = fStates;
    return answered;
}

bool MenuStateExchange::IsCurrent(int64 generation)
{
    std::lock_guard<std::mutex> guard(fLock);
    return generation == fRequested;
}

void MenuStateExchange::Answer(int64 generation, std::vector<pellorin::host::MenuItemState> states)
{
    {
        std::lock_guard<std::mutex> guard(fLock);
        // A newer request has replaced this one: its requester no longer listens.
        if (generation != fRequested)
            return;
        fAnsweredGeneration = generation;
        fStates = std::move(states);
    }
    fAnswered.notify_all();
}

}   // namespace pellorin::interface
