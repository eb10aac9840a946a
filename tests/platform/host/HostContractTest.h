// The host contract: what every host does for the kits, checked on each test desktop through
// its driver (HostDriver.h). Each host's test program instantiates the suite with its driver:
// HeadlessContractTest.cpp, GtkContractTest.cpp.
#pragma once

#include <gtest/gtest.h>

#include <Beep.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "HostDriver.h"
#include "RecordingPanelClient.h"
#include "TemporaryDirectory.h"
#include "host/Host.h"

namespace pellorin::host::test {

// The cases call the driver as their fixture: it sets the desktop up for each of them.
template<typename Driver> class HostContract : public Driver {
};

TYPED_TEST_SUITE_P(HostContract);

inline bool IsReady(const std::future<void>& call)
{
    // A wait of zero only polls. It works for calls started with std::launch::async; a deferred
    // one would never count as ready.
    return call.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

TYPED_TEST_P(HostContract, WaitEndsAtItsDeadlineAndAtOnceWhenItHasPassed)
{
    std::mutex mutex;
    std::condition_variable cv;
    bool waiting = false;
    bigtime_t start = Get().Now();
    bigtime_t deadline = start + 30000;
    bigtime_t end = 0;
    int rounds = 0;
    auto waits = std::async(std::launch::async, [&] {
        std::unique_lock lock(mutex);
        waiting = true;
        // WaitUntil may return early, as any condition wait may, so the clock decides when to
        // stop. The cap of 1000 rounds ends a host that keeps returning without waiting, and the
        // check on rounds then fails.
        while (Get().Now() < deadline && rounds++ < 1000)
            Get().WaitUntil(cv, lock, deadline);
        end = Get().Now();
        // This deadline lies before the start, so the call must return without any further time
        // passing; otherwise the Join below is left waiting.
        Get().WaitUntil(cv, lock, start - 1);
    });
    // The waiter holds the lock except inside WaitUntil: once the lock is free, it waits.
    ASSERT_TRUE(this->Await([&] {
        std::lock_guard lock(mutex);
        return waiting;
    }));
    this->AdvanceTime(30000);
    this->Join(waits);
    EXPECT_GT(start, 0) << "the clock never reads 0";
    EXPECT_GE(end, deadline);
    EXPECT_LT(rounds, 1000) << "WaitUntil returned at once, again and again";
}

TYPED_TEST_P(HostContract, WaitWithoutDeadlineEndsWhenNotified)
{
    std::mutex mutex;
    std::condition_variable cv;
    bool woken = false;
    auto waits = std::async(std::launch::async, [&] {
        std::unique_lock lock(mutex);
        // Started while this thread holds the lock, so the waker cannot set woken before WaitUntil
        // gives the lock up, and the notification cannot be missed.
        std::thread waker([&] {
            std::lock_guard wakeLock(mutex);
            woken = true;
            cv.notify_all();
        });
        // NOLINTNEXTLINE(bugprone-infinite-loop): the waker thread sets woken under the lock
        while (!woken)
            Get().WaitUntil(cv, lock, B_INFINITE_TIMEOUT);
        lock.unlock();
        waker.join();
    });
    this->Join(waits);
    EXPECT_TRUE(woken);
}

// Stands in for the program behind the main loop: each dispatch is counted, and returning false
// ends the loop. Both members are atomic because the waker thread uses them while the loop runs on
// another.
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

TYPED_TEST_P(HostContract, MainLoopDispatchesEachWakeFromAnotherThreadUntilTheClientEnds)
{
    CountingLoopClient client;
    std::atomic<int> answeredWakes = 0;
    std::thread waker([&] {
        for (int wake = 0; wake < 3; wake++) {
            // Read before the wake, so that a dispatch which follows at once is still seen as a
            // change. Each wake gets up to 500 waits of 10 ms, about five seconds.
            int before = client.dispatches;
            Get().WakeMainLoop();
            for (int i = 0; i < 500 && client.dispatches == before; i++)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // Giving up leaves answeredWakes below 3, and the code after the loop still ends the
            // main loop, so the test fails instead of hanging.
            if (client.dispatches == before)
                break;
            answeredWakes++;
        }
        // Set before the last wake, so that the dispatch it causes already returns false.
        client.stop = true;
        Get().WakeMainLoop();
    });
    this->RunMainLoop(&client);
    waker.join();
    EXPECT_EQ(answeredWakes, 3);
    int afterEnd = client.dispatches;
    Get().WakeMainLoop();
    this->Idle(50);
    EXPECT_EQ(client.dispatches, afterEnd) << "a wake after the end called the client";
}

TYPED_TEST_P(HostContract, ScreenFrameIsTheScreenNearestTheWindow)
{
    // Both test desktops have one screen of 1024 x 768 pixels.
    const BRect screen(0, 0, 1023, 767);
    // BRect edges are inclusive: 0 to 1023 covers 1024 pixels and 0 to 767 covers 768.
    EXPECT_EQ(Get().ScreenFrame(BRect(50, 50, 300, 250)), screen);
    EXPECT_EQ(Get().ScreenFrame(BRect(0, -30, 1023, 767)), screen) << "full screen, the menu bar above the top";
    EXPECT_EQ(Get().ScreenFrame(BRect(3000, 2000, 3100, 2100)), screen) << "off every screen";
    TextSettings text = Get().GetTextSettings();
    EXPECT_GT(text.dpi, 0);
    EXPECT_FALSE(text.fontFamily.empty());
    EXPECT_GE(Get().MenuBarHeight(), 1);
}

TYPED_TEST_P(HostContract, BeepRingsTheBellOnceForEachCall)
{
    this->RunOnWindowThread([] {
        beep();
        beep();
    });
    EXPECT_TRUE(this->Await([&] { return this->Bells() == 2; }));
    // Two bells have been seen by now; the pause gives a surplus one time to show up.
    this->Idle(50);
    EXPECT_EQ(this->Bells(), 2);
}

TYPED_TEST_P(HostContract, AlertBlocksItsCallerUntilAButtonAnswers)
{
    const AlertParams params{"Pellorin alert", "Pellorin\nalert text\n", {"First", "Second", "Third"}};
    int32 answer = -1;
    // RunAlert blocks its caller, so it runs on a thread of its own; answer is read only after the
    // Join.
    auto alert = std::async(std::launch::async, [&] { answer = Get().RunAlert(params); });
    AlertParams shown;
    ASSERT_TRUE(this->WaitForAlert(&shown));
    EXPECT_EQ(shown.title, params.title);
    EXPECT_EQ(shown.text, params.text);
    EXPECT_EQ(shown.buttons, params.buttons);
    this->Idle(50);
    EXPECT_FALSE(IsReady(alert)) << "RunAlert returned before an answer";

    // Buttons count from zero, so 1 is "Second". It differs from the initial -1 and from the first
    // button, so neither can pass for the answer.
    this->AnswerAlert(1);
    this->Join(alert);
    EXPECT_EQ(answer, 1);
    EXPECT_TRUE(this->Await([&] { return !this->AlertShowing(); }));
}

// Ignores every callback, as the present test looks only at the pixels on the screen.
class IgnoringWindowClient : public WindowClient {
public:
    void HostFrameChanged(BRect) override {}
    void HostCloseRequested() override {}
    void HostZoomRequested() override {}
    void HostKeyDown(const KeyPress&) override {}
    void HostMenuItemChosen(int32) override {}
    bool HostRefreshMenuStates(std::vector<MenuItemState>*, bigtime_t) override { return false; }
    void HostScaleChanged() override {}
};

TYPED_TEST_P(HostContract, PresentShowsEveryAreaItIsGivenAndNothingElse)
{
    constexpr uint32 kBlue = 0x0000FF;
    constexpr uint32 kYellow = 0xFFFF00;
    const std::string title = "pellorin-contract-present";
    IgnoringWindowClient client;
    // The window's front buffer, 100 x 60 pixels: B, G, R, X bytes, read as 0x00RRGGBB.
    std::vector<uint32> words(100 * 60, kBlue);
    SharedPixels pixels;
    // The buffer points into words, which must therefore not be resized or destroyed while the
    // window uses it. A row is 100 pixels of 4 bytes, 400 bytes.
    pixels.buffer = PixelBuffer{reinterpret_cast<const uint8*>(words.data()), 100, 60, 100 * 4};
    // With inclusive edges, 50 to 149 is 100 pixels wide and 50 to 109 is 60 high, the size of the
    // buffer.
    WindowParams params{BRect(50, 50, 149, 109), title};
    params.pixels = &pixels;
    std::unique_ptr<Window> window = Get().CreateWindow(&client, params);
    window->Show();
    this->RunOnWindowThread([&] {
        std::lock_guard lock(pixels.lock);
        window->Present({PixelRect{0, 0, 100, 60}});
    });
    // The blue picture must be on the screen before any pixel changes. Otherwise the first, full
    // present might show the yellow areas, and the second would prove nothing.
    ASSERT_TRUE(this->Await([&] {
        Snapshot shown = this->TakeSnapshot(title);
        return shown.width == 100 && shown.height == 60 && shown.At(0, 0) == kBlue && shown.At(99, 59) == kBlue;
    }));

    // As a window does: the pixels of two areas change, under the lock, and are presented.
    this->RunOnWindowThread([&] {
        std::lock_guard lock(pixels.lock);
        for (const PixelRect& area : {PixelRect{10, 5, 20, 10}, PixelRect{60, 30, 30, 20}}) {
            for (int32 y = area.y; y < area.y + area.height; y++)
                std::fill_n(words.begin() + y * 100 + area.x, area.width, kYellow);
        }
        window->Present({PixelRect{10, 5, 20, 10}, PixelRect{60, 30, 30, 20}});
    });
    // Only the first corner of each area is awaited; the snapshot after it is then checked for the
    // far corners and the surroundings.
    ASSERT_TRUE(this->Await([&] {
        Snapshot shown = this->TakeSnapshot(title);
        return shown.At(10, 5) == kYellow && shown.At(60, 30) == kYellow;
    }));
    Snapshot shown = this->TakeSnapshot(title);
    struct Point {
        int32 x, y;
        uint32 colour;
    };
    // The area at 10, 5 of 20 x 10 covers x 10 to 29 and y 5 to 14; the one at 60, 30 of 30 x 20
    // covers x 60 to 89 and y 30 to 49. The blue points beside them lie one pixel outside an edge,
    // where an off-by-one in position or size would show.
    const Point points[] = {
        {29, 14, kYellow}, {89, 49, kYellow},   // the far corners of the areas
        {9, 5, kBlue}, {30, 5, kBlue}, {10, 4, kBlue}, {10, 15, kBlue},   // beside the first
        {59, 30, kBlue}, {90, 49, kBlue}, {60, 50, kBlue},   // beside the second
        {45, 20, kBlue},   // between them
    };
    for (const Point& point : points)
        EXPECT_EQ(shown.At(point.x, point.y), point.colour) << "at " << point.x << ", " << point.y;

    // The window is destroyed on the window thread while its client and pixels still exist, and
    // the pause lets the desktop deal with its end.
    this->RunOnWindowThread([&] { window.reset(); });
    this->Idle(20);
}

TYPED_TEST_P(HostContract, PanelReportsTheChosenEntryThenHidesAndOnlyHidesOtherwise)
{
    const TemporaryDirectory folder("contract");
    const std::string picture = folder.Write("a.png", "picture");

    RecordingPanelClient client;
    std::unique_ptr<OpenPanel> panel;
    this->RunOnWindowThread([&] { panel = Get().CreateOpenPanel(&client); });
    auto show = [&] {
        this->RunOnWindowThread([&] { panel->Show(folder.Path()); });
        EXPECT_TRUE(panel->IsShowing());
    };
    // Compares the whole log, which grows over the three rounds, so a missing, surplus or
    // misplaced report fails.
    auto logged = [&](const std::vector<std::string>& log) { return this->Await([&] { return client.Log() == log; }); };

    show();
    this->AnswerPanel(picture);
    EXPECT_TRUE(logged({"chose " + picture, "hidden"}));
    EXPECT_FALSE(panel->IsShowing());

    show();
    this->DismissPanel();
    // Dismissing adds one "hidden" and no second "chose".
    EXPECT_TRUE(logged({"chose " + picture, "hidden", "hidden"}));
    EXPECT_FALSE(panel->IsShowing());

    show();
    this->RunOnWindowThread([&] { panel->Hide(); });
    // Hiding from the program is reported just like a dismissal by the user.
    EXPECT_TRUE(logged({"chose " + picture, "hidden", "hidden", "hidden"}));
    EXPECT_FALSE(panel->IsShowing());

    // Destroyed on the window thread, where it was made, and before the client it reports to.
    this->RunOnWindowThread([&] { panel.reset(); });
    this->Idle(20);
}

// Every TYPED_TEST_P above has to be named here: GoogleTest compares this list with the defined
// cases and stops the test program when one is left out. A new case then runs for each host that
// instantiates the suite.
REGISTER_TYPED_TEST_SUITE_P(HostContract, WaitEndsAtItsDeadlineAndAtOnceWhenItHasPassed,
    WaitWithoutDeadlineEndsWhenNotified, MainLoopDispatchesEachWakeFromAnotherThreadUntilTheClientEnds,
    ScreenFrameIsTheScreenNearestTheWindow, BeepRingsTheBellOnceForEachCall, AlertBlocksItsCallerUntilAButtonAnswers,
    PresentShowsEveryAreaItIsGivenAndNothingElse, PanelReportsTheChosenEntryThenHidesAndOnlyHidesOtherwise);

}   // namespace pellorin::host::test
