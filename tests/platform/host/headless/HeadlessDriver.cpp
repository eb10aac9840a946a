/*
 * Runs the host contract's tests against the headless host by passing each step on to the headless
 * test controls. SetUp() resets the host, and time then moves only through AdvanceTime(). The
 * driver's own waits use real time, so a call that hangs is noticed even though the virtual clock
 * stands still. RunMainLoop() adds a watchdog thread that makes a stuck loop end.
 */
#include "HeadlessDriver.h"

#include <host/headless/HeadlessTestControl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace pellorin::host::test {

namespace {

constexpr auto kBound = std::chrono::seconds(5);
constexpr auto kLoopBound = std::chrono::seconds(10);

}   // namespace

void HeadlessDriver::SetUp()
{
    headless::Reset();
}

void HeadlessDriver::AdvanceTime(bigtime_t delta)
{
    headless::AdvanceTime(delta);
}

// Checks the condition before the deadline, so it is tested at least once, and polls every
// millisecond because the desktop runs on its own threads.
bool HeadlessDriver::Await(const std::function<bool()>& done)
{
    auto end = std::chrono::steady_clock::now() + kBound;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void HeadlessDriver::Idle(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void HeadlessDriver::Join(std::future<void>& call)
{
    // Failing the test is not enough here: the destructor of a std::async future waits for its
    // thread, so the run would hang on the way out. _Exit() leaves without running destructors.
    if (call.wait_for(kBound) != std::future_status::ready) {
        fprintf(stderr, "a call on another thread did not return: ending the tests\n");
        std::_Exit(EXIT_FAILURE);
    }
    // Rethrows whatever the call threw on its own thread.
    call.get();
}

void HeadlessDriver::RunOnWindowThread(const std::function<void()>& call)
{
    auto done = std::async(std::launch::async, call);
    // After one second the failure is recorded, but Join() still grants another five, so a call
    // that is merely slow lets the remaining tests run.
    if (done.wait_for(std::chrono::seconds(1)) != std::future_status::ready)
        ADD_FAILURE() << "a host call from a window thread did not return";
    Join(done);
}

void HeadlessDriver::RunMainLoop(MainLoopClient* client)
{
    // Nothing ends the headless loop from outside but its client: past the bound, this one
    // answers for it that the loop must end.
    class BoundedClient : public MainLoopClient {
    public:
        explicit BoundedClient(MainLoopClient* client) : fClient(client) {}
        bool HostDispatchPending() override { return !expired && fClient->HostDispatchPending(); }
        // Atomic because the watchdog sets it while the loop's thread reads it.
        std::atomic<bool> expired = false;

    private:
        MainLoopClient* fClient;
    } bounded(client);
    std::mutex mutex;
    std::condition_variable endedChanged;
    bool ended = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        // The predicate covers a loop that ended before this wait began: ended is already true,
        // and the missed notification does no harm.
        if (endedChanged.wait_for(lock, kLoopBound, [&] { return ended; }))
            return;
        ADD_FAILURE() << "the main loop did not end";
        // Set before the wake-up, so that the woken loop finds no dispatch pending when it asks.
        bounded.expired = true;
        Get().WakeMainLoop();
    });
    Get().RunMainLoop(&bounded);
    {
        std::lock_guard lock(mutex);
        ended = true;
    }
    endedChanged.notify_all();
    // The watchdog uses this function's locals, so it has to finish before they go away.
    watchdog.join();
}

int HeadlessDriver::Bells()
{
    return headless::BeepCount();
}

Snapshot HeadlessDriver::TakeSnapshot(const std::string& title)
{
    for (headless::TestWindowHandle* window : headless::Windows()) {
        if (window->Title() == title && window->IsShown()) {
            headless::TestWindowHandle::Image image = window->Snapshot();
            return Snapshot{image.width, image.height, image.pixels};
        }
    }
    // A title that is unknown or belongs to a hidden window gives an empty snapshot, not a
    // failure.
    return Snapshot();
}

void HeadlessDriver::AnswerPanel(const std::string& path)
{
    // The panel may be opened by another thread, so it is awaited first. When none appears, the
    // assertion returns from this function and no answer is sent.
    ASSERT_TRUE(Await(headless::PanelShowing)) << "no panel showed";
    headless::AnswerPanel(path);
}

void HeadlessDriver::DismissPanel()
{
    ASSERT_TRUE(Await(headless::PanelShowing)) << "no panel showed";
    headless::DismissPanel();
}

bool HeadlessDriver::WaitForAlert(AlertParams* shown)
{
    return headless::WaitForAlert(shown);
}

void HeadlessDriver::AnswerAlert(int32 button)
{
    headless::AnswerAlert(button);
}

bool HeadlessDriver::AlertShowing()
{
    // A timeout of 0 asks about the present moment without waiting, and null means the parameters
    // are not wanted.
    return headless::WaitForAlert(nullptr, 0);
}

}   // namespace pellorin::host::test
