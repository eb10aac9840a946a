#include <gtest/gtest.h>

#include <Beep.h>
#include <OS.h>

#include <HeadlessHost.h>

#include <chrono>
#include <future>
#include <thread>

namespace headless = pellorin::headless;
namespace host = pellorin::host;

namespace {

class HeadlessHostTest : public ::testing::Test {
protected:
    void SetUp() override { headless::Reset(); }
};

}   // namespace

TEST_F(HeadlessHostTest, WaitUntilWakesOnceTheVirtualClockPassesTheDeadline)
{
    std::mutex lock;
    std::condition_variable cv;
    bigtime_t deadline = system_time() + 500000;
    auto waiting = std::async(std::launch::async, [&] {
        std::unique_lock<std::mutex> guard(lock);
        // A condition variable may wake early, so the clock is read again after each wake.
        while (system_time() < deadline)
            host::Get().WaitUntil(cv, guard, deadline);
        return system_time();
    });
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(30)), std::future_status::timeout)
        << "returned before the clock moved";
    // One microsecond short of the 500000 needed; the waiter must stay blocked until the next
    // step.
    headless::AdvanceTime(499999);
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(30)), std::future_status::timeout);
    headless::AdvanceTime(1);
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    // Exact equality holds because the virtual clock moves only when told to.
    EXPECT_EQ(waiting.get(), deadline);
}

TEST_F(HeadlessHostTest, MainLoopRunsUntilItsClientEnds)
{
    class Client : public host::MainLoopClient {
    public:
        // True for the first two calls and false on the third, which ends the main loop.
        bool HostDispatchPending() override { return ++calls < 3; }
        std::atomic<int> calls{0};
    } client;
    auto loop = std::async(std::launch::async, [&] { host::Get().RunMainLoop(&client); });
    for (int i = 0; i < 3; i++) {
        int before = client.calls.load();
        host::Get().WakeMainLoop();
        // Waits until the wake has led to a call before sending the next, since wakes sent close
        // together could merge into one. The limit is 5000 sleeps of 1 ms, about five seconds.
        for (int spin = 0; spin < 5000 && client.calls.load() == before; spin++)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(loop.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(client.calls.load(), 3);
}

TEST_F(HeadlessHostTest, AlertBlocksUntilAnswered)
{
    host::AlertParams params{"about", "Pellorin\n", {"OK"}};
    auto running = std::async(std::launch::async, [&] { return host::Get().RunAlert(params); });
    host::AlertParams shown;
    // Returns once the other thread's alert is up, so the answer below cannot come before the
    // question.
    ASSERT_TRUE(headless::WaitForAlert(&shown));
    EXPECT_EQ(shown.title, "about");
    EXPECT_EQ(shown.buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(running.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    headless::AnswerAlert(0);
    ASSERT_EQ(running.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(running.get(), 0);
    // An answered alert must no longer count as showing, so this short wait has to fail.
    EXPECT_FALSE(headless::WaitForAlert(nullptr, 10000));

    // Reset must not leave a thread blocked in an alert.
    auto abandoned = std::async(std::launch::async, [&] { return host::Get().RunAlert(params); });
    // Makes sure the thread is inside the alert before Reset(); otherwise the reset could run
    // first and release nothing.
    ASSERT_TRUE(headless::WaitForAlert(nullptr));
    headless::Reset();
    EXPECT_EQ(abandoned.wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

TEST_F(HeadlessHostTest, RecordsAndResetsWhatTheDesktopDid)
{
    beep();
    beep();
    host::Get().ObscureCursor();
    headless::SetScreenFrame(BRect(0, 0, 1919, 1079));
    // The frame that was set wins over the rectangle passed in.
    EXPECT_EQ(host::Get().ScreenFrame(BRect(10, 10, 20, 20)), BRect(0, 0, 1919, 1079));
    headless::SetLaunchResult(B_ERROR);
    EXPECT_EQ(host::Get().LaunchDocument("/x/Help.html"), B_ERROR);
    EXPECT_EQ(headless::BeepCount(), 2);
    EXPECT_EQ(headless::ObscureCursorCount(), 1);
    // The launch is recorded although it was made to fail.
    EXPECT_EQ(headless::LaunchedDocuments(), std::vector<std::string>{"/x/Help.html"});
    EXPECT_EQ(host::Get().MenuBarHeight(), 20);

    // Moves the clock off its starting value so that the return to 1000000 proves something.
    headless::AdvanceTime(5000);
    headless::Reset();
    EXPECT_EQ(system_time(), 1000000);
    EXPECT_EQ(headless::BeepCount(), 0);
    EXPECT_EQ(headless::ObscureCursorCount(), 0);
    EXPECT_TRUE(headless::LaunchedDocuments().empty());
    EXPECT_EQ(host::Get().ScreenFrame(BRect()), BRect(0, 0, 1023, 767));
    // The forced launch failure is cleared by Reset() too.
    EXPECT_EQ(host::Get().LaunchDocument("/x/Help.html"), B_OK);
}
