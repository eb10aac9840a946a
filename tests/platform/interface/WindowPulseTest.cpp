// Pulses come from the window's own looper at its pulse rate, on the host's clock.
#include "WindowFixture.h"

namespace headless = pellorin::headless;

namespace {

class WindowPulseTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        fWindow = new RecordingWindow(BRect(50, 50, 300, 250));
        fPulsed = new RecordingView(BRect(0, 0, 100, 100), B_FOLLOW_NONE, B_PULSE_NEEDED);
        fQuiet = new RecordingView(BRect(100, 0, 200, 100), B_FOLLOW_NONE, B_WILL_DRAW);
        fWindow->AddChild(fPulsed);
        fWindow->AddChild(fQuiet);
    }

    RecordingView* fPulsed = nullptr;
    RecordingView* fQuiet = nullptr;
};

TEST_F(WindowPulseTest, PulsesEveryHalfSecondFromShow)
{
    EXPECT_EQ(fWindow->PulseRate(), 500000);
    Open();
    EXPECT_EQ(fPulsed->Pulses(), 0);
    headless::AdvanceTime(499999);
    WaitIdle();
    EXPECT_EQ(fPulsed->Pulses(), 0);
    headless::AdvanceTime(1);
    WaitIdle();
    EXPECT_EQ(fPulsed->Pulses(), 1);
    headless::AdvanceTime(500000);
    WaitIdle();
    EXPECT_EQ(fPulsed->Pulses(), 2);
    EXPECT_EQ(fQuiet->Pulses(), 0);
}

TEST_F(WindowPulseTest, ABlockedWindowCatchesUpWithOnePulse)
{
    Open();
    // The window's thread is busy while five seconds pass.
    OnWindowThread([] { headless::AdvanceTime(5000000); });
    EXPECT_EQ(fPulsed->Pulses(), 1);
    // The next one is due a whole rate after the catch-up.
    headless::AdvanceTime(499999);
    WaitIdle();
    EXPECT_EQ(fPulsed->Pulses(), 1);
    headless::AdvanceTime(1);
    WaitIdle();
    EXPECT_EQ(fPulsed->Pulses(), 2);
}

TEST_F(WindowPulseTest, SetPulseRateChangesTheInterval)
{
    Open();
    OnWindowThread([this] { fWindow->SetPulseRate(100000); });
    for (int i = 0; i < 3; i++) {
        headless::AdvanceTime(100000);
        WaitIdle();
    }
    EXPECT_EQ(fPulsed->Pulses(), 3);
}

}   // namespace
