// What only the headless host does: the virtual clock the test moves, Reset, and the
// records of what the desktop was asked. The calls every host answers alike are the host
// contract's (tests/platform/host).
#include <gtest/gtest.h>

#include <Beep.h>
#include <OS.h>

#include <host/headless/HeadlessTestControl.h>

#include <chrono>
#include <future>

namespace headless = pellorin::headless;
namespace host = pellorin::host;

namespace {

class HostHeadlessTest : public ::testing::Test {
protected:
    // The headless host is shared by the whole process, so each test clears what the one before it
    // left behind.
    void SetUp() override { headless::Reset(); }
};

}   // namespace

TEST_F(HostHeadlessTest, WaitUntilWakesWhenTheVirtualClockReachesTheDeadlineNotBefore)
{
    std::mutex lock;
    std::condition_variable cv;
    bigtime_t deadline = system_time() + 500000;
    auto waiting = std::async(std::launch::async, [&] {
        std::unique_lock<std::mutex> guard(lock);
        // Waits in a loop because a condition variable may wake early; only the clock decides when
        // the thread is done.
        while (system_time() < deadline)
            host::Get().WaitUntil(cv, guard, deadline);
        return system_time();
    });
    // These 30 milliseconds are real time, during which the virtual clock does not move. A timeout
    // means that the thread is still blocked.
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(30)), std::future_status::timeout)
        << "returned before the clock moved";
    // Stops one microsecond short of the deadline, and the next step of 1 reaches it exactly. The
    // thread must then read precisely the deadline, which also shows that nothing but the test
    // moved the clock.
    headless::AdvanceTime(499999);
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(30)), std::future_status::timeout);
    headless::AdvanceTime(1);
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(waiting.get(), deadline);
}

TEST_F(HostHeadlessTest, ResetReleasesAThreadBlockedInAnAlert)
{
    host::AlertParams params{"about", "Pellorin\n", {"OK"}};
    auto abandoned = std::async(std::launch::async, [&] { return host::Get().RunAlert(params); });
    // Makes sure the alert is up before the reset; otherwise Reset() could run first and there
    // would be no blocked thread to release.
    ASSERT_TRUE(headless::WaitForAlert(nullptr));
    headless::Reset();
    ASSERT_EQ(abandoned.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    // An alert dropped by Reset() returns 0, the same value as the index of its only button.
    EXPECT_EQ(abandoned.get(), 0);
    EXPECT_FALSE(headless::WaitForAlert(nullptr, 10000));
}

TEST_F(HostHeadlessTest, RecordsAndResetsWhatTheDesktopDid)
{
    beep();
    beep();
    host::Get().ObscureCursor();
    headless::SetScreenFrame(BRect(0, 0, 1919, 1079));
    // The rectangle passed in makes no difference here: the frame that was set comes back.
    EXPECT_EQ(host::Get().ScreenFrame(BRect(10, 10, 20, 20)), BRect(0, 0, 1919, 1079));
    headless::SetLaunchResult(B_ERROR);
    // The launch reports the failure set above, yet the document is still recorded, as the list
    // below shows.
    EXPECT_EQ(host::Get().LaunchDocument("/x/Help.html"), B_ERROR);
    EXPECT_EQ(headless::BeepCount(), 2);
    EXPECT_EQ(headless::ObscureCursorCount(), 1);
    EXPECT_EQ(headless::LaunchedDocuments(), std::vector<std::string>{"/x/Help.html"});
    EXPECT_EQ(host::Get().MenuBarHeight(), 20);

    headless::AdvanceTime(5000);
    headless::Reset();
    // The clock returns to its fixed start of 1000000, whatever it was advanced by.
    EXPECT_EQ(system_time(), 1000000);
    EXPECT_EQ(headless::BeepCount(), 0);
    EXPECT_EQ(headless::ObscureCursorCount(), 0);
    EXPECT_TRUE(headless::LaunchedDocuments().empty());
    // The default screen is 1024 x 768 pixels, given as inclusive edges.
    EXPECT_EQ(host::Get().ScreenFrame(BRect()), BRect(0, 0, 1023, 767));
    EXPECT_EQ(host::Get().LaunchDocument("/x/Help.html"), B_OK);
}
