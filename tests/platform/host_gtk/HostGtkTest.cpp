// The GTK host's services: the clock and waits, the main loop and its wake-up from other
// threads, screen frames, the bell and the hidden cursor.
#include <gtk/gtk.h>

#include <atomic>
#include <future>
#include <thread>

#include "GtkHostFixture.h"

namespace pellorin::host::test {

namespace {

using HostGtk = GtkHostFixture;

// The waits run in a std::async task, and Finish gets its future. The task checks three cases in
// turn: a deadline that passes, a deadline already behind, and no deadline at all, where only a
// notification can end the wait.
TEST_F(HostGtk, WaitsEndAtTheirDeadlineOrWhenNotified)
{
    auto waits = std::async(std::launch::async, [&] {
        std::mutex mutex;
        std::condition_variable cv;
        // cppcheck-suppress localMutex ; the waker thread below locks it too
        std::unique_lock lock(mutex);
        bigtime_t start = fHost->Now();
        // bigtime_t counts microseconds, so the deadline is 30 ms away.
        bigtime_t deadline = start + 30000;
        int rounds = 0;
        // A condition variable may wake early, so the wait is repeated until the clock reaches the
        // deadline. The cap of 1000 rounds keeps a WaitUntil that does not block from passing
        // unnoticed: it would use up its rounds long before 30 ms are over.
        while (fHost->Now() < deadline && rounds++ < 1000)
            fHost->WaitUntil(cv, lock, deadline);
        EXPECT_GT(start, 0);
        EXPECT_GE(fHost->Now(), deadline);
        EXPECT_LT(rounds, 1000) << "WaitUntil returned at once, again and again";
        fHost->WaitUntil(cv, lock, start - 1);   // a deadline passed already returns

        bool woken = false;
        // This thread still holds the mutex, so the waker can set woken and notify only once
        // WaitUntil has released it. The notification therefore cannot fall between the test of
        // woken and the wait, which has no deadline to rescue it.
        std::thread waker([&] {
            std::lock_guard wakeLock(mutex);
            woken = true;
            cv.notify_all();
        });
        while (!woken)
            fHost->WaitUntil(cv, lock, B_INFINITE_TIMEOUT);
        lock.unlock();
        waker.join();
    });
    Finish(waits);
}

// The loop calls HostDispatchPending while the waker thread reads the count and sets stop, so both
// fields are atomic. Returning false is how the client asks the loop to end.
class CountingLoopClient : public MainLoopClient {
public:
    bool HostDispatchPending() override
    {
        dispatches++;
        return !stop;
    }
    std::atomic<int> dispatches = 0;
    std::atomic<bool> stop = false;
};

TEST_F(HostGtk, MainLoopDispatchesEachWakeFromAnotherThreadUntilTheClientEnds)
{
    CountingLoopClient client;
    std::atomic<bool> sawDispatch = false;
    std::thread waker([&] {
        // Wait for the loop's first dispatch, then check that a wake brings another.
        for (int i = 0; i < 500 && client.dispatches == 0; i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The count is taken just before the wake, so an earlier dispatch cannot pass for the one
        // this wake brings. Each polling loop gives up after 500 x 10 ms, or 5 seconds.
        int before = client.dispatches;
        fHost->WakeMainLoop();
        for (int i = 0; i < 500 && client.dispatches == before; i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        sawDispatch = client.dispatches > before;
        // stop is set before the last wake, so the dispatch that follows it already returns false.
        client.stop = true;
        fHost->WakeMainLoop();
    });
    // If the loop never ends, this ends it and the test fails.
    guint watchdog = g_timeout_add_seconds(
        10,
        [](void*) -> gboolean {
            ADD_FAILURE() << "the main loop did not end";
            gtk_main_quit();
            return G_SOURCE_REMOVE;
        },
        nullptr);
    fHost->RunMainLoop(&client);
    waker.join();
    // A timeout left in place would still fire later and call gtk_main_quit in whatever loop was
    // running then.
    g_source_remove(watchdog);
    EXPECT_TRUE(sawDispatch);
    int afterEnd = client.dispatches;
    fHost->WakeMainLoop();
    PumpFor(50);
    EXPECT_EQ(client.dispatches, afterEnd) << "a wake after the end called the client";
}

TEST_F(HostGtk, ScreenFrameIsTheMonitorNearestTheWindow)
{
    // BRect edges are inclusive, so 0 to 1023 and 0 to 767 describe a monitor of 1024 x 768. The
    // third rectangle lies wholly outside it and must still get this monitor, not an empty frame.
    EXPECT_EQ(fHost->ScreenFrame(BRect(50, 50, 300, 250)), BRect(0, 0, 1023, 767));
    EXPECT_EQ(fHost->ScreenFrame(BRect(0, -30, 1023, 767)), BRect(0, 0, 1023, 767));
    EXPECT_EQ(fHost->ScreenFrame(BRect(3000, 2000, 3100, 2100)), BRect(0, 0, 1023, 767));
    TextSettings text = fHost->GetTextSettings();
    EXPECT_GT(text.dpi, 0);
    EXPECT_FALSE(text.fontFamily.empty());
    EXPECT_GE(fHost->MenuBarHeight(), 1);
}

TEST_F(HostGtk, BeepRingsTheDisplaysBell)
{
    // Watching starts before the beep, so the bell cannot ring uncounted.
    fProbe->WatchBells();
    OnWindowThread([&] { fHost->Beep(); });
    EXPECT_TRUE(PumpUntil([&] { return fProbe->Bells() == 1; }));
}

TEST_F(HostGtk, ObscuredCursorStaysHiddenUntilThePointerMoves)
{
    FakeWindowClient client;
    XID window = 0;
    std::unique_ptr<Window> opened =
        OpenWindow(&client, WindowParams{BRect(50, 50, 300, 250), Title(), true, true, true}, &window);
    ASSERT_NE(window, 0u);
    // The inclusive frame 50 to 300 by 50 to 250 is 251 x 201 pixels.
    ASSERT_TRUE(WaitForGeometry(window, {50, 50, 251, 201}));
    fProbe->MovePointer(150, 150);
    PumpFor(50);
    ASSERT_FALSE(fProbe->CursorIsBlank());

    OnWindowThread([&] { fHost->ObscureCursor(); });
    EXPECT_TRUE(PumpUntil([&] { return fProbe->CursorIsBlank(); }));
    // Without pointer movement the cursor must still be blank 100 ms later, not just for a moment.
    PumpFor(100);
    EXPECT_TRUE(fProbe->CursorIsBlank());
    fProbe->MovePointer(160, 150);
    EXPECT_TRUE(PumpUntil([&] { return !fProbe->CursorIsBlank(); }));

    // The window goes before client, which it was opened with, leaves scope.
    OnWindowThread([&] { opened.reset(); });
    PumpFor(20);
}

}   // namespace

}   // namespace pellorin::host::test
