/*
 * Checks an application's life from construction to quit, with a headless host in place of a
 * desktop. The loop tests run the application on a second thread, post messages from the test
 * thread, wait for the looper to go idle before reading counters, and join the thread before
 * deleting the application. Other tests cover what works without a running loop: the application
 * info, the cursor call and the screen profile. The application is published through the global
 * be_app, so each test ends its own before the next begins.
 */
#include <gtest/gtest.h>

#include <Application.h>
#include <Entry.h>
#include <Message.h>

#include <LooperTestAccess.h>
#include <app/AppPrivate.h>
#include <host/headless/HeadlessTestControl.h>
#include <storage/PathUtil.h>
#include <translation/DisplayProfile.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include <unistd.h>

namespace headless = pellorin::headless;

namespace {

// Counts what the loop delivers. The fields are atomic because the loop's thread writes them while
// the test thread reads them.
class TestApplication : public BApplication {
public:
    TestApplication() : BApplication("application/x-vnd.Test-Kits") {}
    void ReadyToRun() override { fReady++; }
    void MessageReceived(BMessage* message) override
    {
        if (message->what == FourCC("HELO"))
            fHellos++;
        if (message->what == FourCC("HELO") && !IsLooperThread())
            fWrongThread = true;
        // Passing the message on keeps the base class's own handling in place.
        BApplication::MessageReceived(message);
    }
    std::atomic<int32> fReady{0};
    std::atomic<int32> fHellos{0};
    std::atomic<bool> fWrongThread{false};
};

// Stands in for a window: a looper registered as one, which agrees to quit or not.
class FakeWindow : public BLooper {
public:
    // Registering in the constructor makes the application count the window, and the destructor
    // takes it off again. The tests don't delete a window themselves: an agreed quit ends it.
    explicit FakeWindow(bool agrees) : fAgrees(agrees) { pellorin::app::RegisterWindowLooper(this, true); }
    ~FakeWindow() override { pellorin::app::RegisterWindowLooper(this, false); }
    bool QuitRequested() override { return fAgrees.load(); }
    std::atomic<bool> fAgrees;
};

// Clears the headless host's state before each test, so recorded counts start afresh.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { headless::Reset(); }
};

}   // namespace

TEST_F(ApplicationTest, RunHandlesMessagesUntilAQuitRequest)
{
    auto* app = new TestApplication();
    EXPECT_EQ(be_app, app);
    app->PostMessage(FourCC("HELO"));   // queued before the loop runs
    std::thread runner([app] { app->Run(); });
    app->PostMessage(FourCC("HELO"));
    // Both greetings must have been handled before the counters are read, the one queued before
    // Run() included.
    ASSERT_TRUE(WaitUntilIdle(app));
    EXPECT_EQ(app->fHellos.load(), 2);
    EXPECT_EQ(app->fReady.load(), 1);
    EXPECT_FALSE(app->fWrongThread.load());
    app->PostMessage(B_QUIT_REQUESTED);
    runner.join();   // Run() returned
    delete app;
    EXPECT_EQ(be_app, nullptr);
}

TEST_F(ApplicationTest, QuitAsksEveryWindowFirst)
{
    auto* app = new TestApplication();
    std::thread runner([app] { app->Run(); });
    auto* window = new FakeWindow(true);
    // Taken while the window surely exists, since the pointer may dangle once the quit has gone
    // through.
    int64 windowId = LooperIdOf(window);
    window->Run();
    EXPECT_EQ(app->CountWindows(), 1);
    app->PostMessage(B_QUIT_REQUESTED);
    runner.join();
    EXPECT_TRUE(WaitUntilGone(windowId, 0)) << "Run() returned while a window was still alive";
    EXPECT_EQ(app->CountWindows(), 0);
    delete app;
}

TEST_F(ApplicationTest, AWindowThatRefusesKeepsTheApplicationRunning)
{
    auto* app = new TestApplication();
    std::thread runner([app] { app->Run(); });
    auto* window = new FakeWindow(false);
    int64 windowId = LooperIdOf(window);
    window->Run();
    app->PostMessage(B_QUIT_REQUESTED);
    // Queued behind the quit request, so its being counted proves that the loop survived the
    // refusal.
    app->PostMessage(FourCC("HELO"));
    ASSERT_TRUE(WaitUntilIdle(app));
    EXPECT_EQ(app->fHellos.load(), 1) << "the application stopped although a window refused";
    // The same window now agrees, so a refusal must not block a later request.
    window->fAgrees = true;
    app->PostMessage(B_QUIT_REQUESTED);
    runner.join();
    EXPECT_TRUE(WaitUntilGone(windowId, 0));
    delete app;
}

TEST_F(ApplicationTest, AppInfoNamesTheRunningExecutable)
{
    TestApplication app;
    app_info info;
    ASSERT_EQ(app.GetAppInfo(&info), B_OK);
    char expected[4096];
    // readlink adds no NUL, so one byte is held back for the terminator written below.
    ssize_t length = readlink("/proc/self/exe", expected, sizeof(expected) - 1);
    ASSERT_GT(length, 0);
    expected[length] = '\0';
    EXPECT_STREQ(pellorin::storage::RefPath(info.ref), expected);
    EXPECT_STREQ(info.signature, "application/x-vnd.Test-Kits");
    EXPECT_EQ(info.flags, uint32(B_SINGLE_LAUNCH));

    app.ObscureCursor();
    EXPECT_EQ(headless::ObscureCursorCount(), 1);
}

// The application hands the screen's colour profile, as the desktop publishes it, to the
// translation kit as the pictures' target, now and after each change.
TEST_F(ApplicationTest, PicturesFollowTheScreenProfile)
{
    std::ifstream in("/usr/share/color/icc/colord/AdobeRGB1998.icc", std::ios::binary);
    std::vector<uint8> profile{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(profile.empty());
    // Set before the application exists, to show that construction picks up a profile already
    // published. The later calls test changes while it lives.
    headless::SetScreenProfile(profile);
    TestApplication app;
    EXPECT_NE(pellorin::translation::DisplayProfile(), nullptr);
    headless::SetScreenProfile({});
    EXPECT_EQ(pellorin::translation::DisplayProfile(), nullptr);
    headless::SetScreenProfile(profile);
    EXPECT_NE(pellorin::translation::DisplayProfile(), nullptr);
    // Leaves no profile behind for the tests that follow.
    headless::SetScreenProfile({});
}

TEST(AppInfoTest, StartsZeroed)
{
    // Declared without an initializer on purpose of the check: the zeros must come from the type
    // itself.
    app_info info;
    EXPECT_EQ(info.thread, 0);
    EXPECT_EQ(info.team, 0);
    EXPECT_EQ(info.flags, 0u);
    EXPECT_EQ(info.signature[0], '\0');
    EXPECT_EQ(info.ref.name, nullptr);
    EXPECT_EQ(pellorin::storage::RefPath(info.ref), nullptr);
}
