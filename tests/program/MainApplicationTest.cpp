// The application shell: the window at its first frame, and the quit handshake.
#include <gtest/gtest.h>

#include <host/headless/HeadlessTestControl.h>

#include <chrono>
#include <future>

#include "MainApplication.h"

namespace headless = pellorin::headless;

// Runs the application on a second thread, waits for its window, then closes it and checks that
// Run() returns and no window is left.
TEST(MainApplicationTest, OpensTheWindowAndQuitsWhenItCloses)
{
    headless::Reset();
    MainApplication* application = new MainApplication();
    // Run() blocks until the application quits, so it needs its own thread while the test drives
    // the window.
    auto run = std::async(std::launch::async, [application] { application->Run(); });

    headless::TestWindowHandle* window = headless::WaitForWindow("Pellorin");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(window->Frame(), BRect(50, 50, 300, 250));

    window->PressCloseButton();
    ASSERT_EQ(run.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "Run() did not return";
    EXPECT_TRUE(headless::Windows().empty());
    delete application;
}
