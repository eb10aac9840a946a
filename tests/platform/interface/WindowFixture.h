// A window and views that record what the platform does to them, shown on the headless
// host, and a fixture that opens one and closes it with bounded waits.
#pragma once

#include <gtest/gtest.h>

#include <Message.h>
#include <View.h>
#include <Window.h>

#include <host/headless/HeadlessTestControl.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

// Records every message the program would see, Zoom proposals and MenusBeginning calls;
// runs functions on its thread for the test.
class RecordingWindow : public BWindow {
public:
    explicit RecordingWindow(BRect frame, uint32 flags = 0);

    void MessageReceived(BMessage* message) override;
    bool QuitRequested() override;
    void MenusBeginning() override;
    void Zoom(BPoint origin, float width, float height) override;

    // Copies of the messages received with this code.
    std::vector<BMessage> Received(uint32 what);
    int32 MenusBeginningCount();

    // Set before Show(): runs inside MenusBeginning on the window's thread.
    std::function<void()> onMenusBeginning;
    std::atomic<bool> allowQuit = true;

    struct ZoomCall {
        BPoint origin;
        float width;
        float height;
    };
    std::vector<ZoomCall> ZoomCalls();

private:
    std::mutex fLock;
    std::vector<BMessage> fReceived;
    std::vector<ZoomCall> fZooms;
    int32 fMenusBeginning = 0;
};

// Records its hooks; draws with onDraw (set before Show) after the platform's fill.
class RecordingView : public BView {
public:
    RecordingView(BRect frame, uint32 resizingMode, uint32 flags, rgb_color viewColor = {0, 0, 0, 255});

    void Draw(BRect updateRect) override;
    void FrameResized(float width, float height) override;
    void Pulse() override;

    std::vector<BRect> Draws();
    std::vector<BPoint> Resizes();
    int32 Pulses();

    std::function<void(BView*)> onDraw;

private:
    std::mutex fLock;
    std::vector<BRect> fDraws;
    std::vector<BPoint> fResizes;
    int32 fPulses = 0;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Shows fWindow (made by the test, views added) and waits for its first update.
    void Open();
    void WaitIdle();
    // Runs call on the window's thread and waits until the window is idle again.
    void OnWindowThread(const std::function<void()>& call);
    // Queues call for the window's thread and returns at once.
    void PostToWindowThread(const std::function<void()>& call);
    // Closes fWindow through its close button and waits until it is destroyed; fWindow is
    // NULL then.
    bool CloseWindow();

    RecordingWindow* fWindow = nullptr;
    int64 fWindowId = 0;
    pellorin::headless::TestWindowHandle* fHost = nullptr;
};

constexpr rgb_color kBlack = {0, 0, 0, 255};
constexpr rgb_color kBlue = {0, 0, 255, 255};
