// Test control of the headless host: the in-memory desktop that test executables link.
// It implements the whole host interface: a virtual clock the test sets and advances, a
// screen of a set size, windows whose presented pixels can be read back, injected keys,
// menu choices, resizes and buttons, a scripted open panel and alert, and records of
// beeps, cursor hiding and launched documents.
// Everything here is thread-safe. Input is delivered through the window's or panel's
// client exactly as a desktop would, from the calling thread; it only posts, so call it
// from the test thread, never from a looper that is waiting for the answer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AppDefs.h"
#include "Rect.h"
#include "SupportDefs.h"
#include "host/Host.h"

namespace pellorin::headless {

// Clock back to 1,000,000 us, screen (0, 0, 1023, 767) at scale 1 with no colour profile
// and no one following it, launches succeed, and every record, window list, panel and
// alert cleared (a pending alert is answered with button 0). Call at the start of each test.
void Reset();

// The virtual clock read by Host::Now() and system_time(). Waiters whose deadline has
// passed wake within a few milliseconds of real time. The clock never reads 0.
void SetTime(bigtime_t now);
void AdvanceTime(bigtime_t delta);

void SetScreenFrame(BRect frame);
// The screen's colour profile from now on (ICC bytes; empty after Reset: none), handed at
// once, on the calling thread, to whoever follows it.
void SetScreenProfile(std::vector<uint8> icc);
// Device pixels per unit of the windows created from now on (a HiDPI desktop at 2).
void SetScreenScale(int32 scale);
int32 BeepCount();
int32 ObscureCursorCount();
// Paths handed to LaunchDocument, in order.
std::vector<std::string> LaunchedDocuments();
// What LaunchDocument answers from now on (B_OK after Reset).
void SetLaunchResult(status_t result);

class WindowHeadless;

// The test's handle on one desktop window, made for each host::Window created (the host's
// side is WindowHeadless). The handle stays valid until the next Reset(), also after its
// window was destroyed (it then ignores input).
class TestWindowHandle {
public:
    ~TestWindowHandle();

    // The content area in screen coordinates.
    BRect Frame();
    // Every frame the window asked the desktop for, in order.
    std::vector<BRect> FramesTold();
    std::string Title();
    bool IsShown();
    void GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight, float* maxHeight);
    // The menu bar model with the latest states applied.
    host::MenuBarModel Menus();
    // The height given with the menu bar; 0 before one was set.
    int32 MenuBarHeight();

    // What the desktop shows: Frame().Width() + 1 by Frame().Height() + 1 units of
    // ScaleFactor() x ScaleFactor() device pixels, black where nothing was presented yet.
    // Pixels are BGRX bytes, read as 0x00RRGGBB.
    struct Image {
        int32 width = 0;
        int32 height = 0;
        std::vector<uint32> pixels;
        // 0x00RRGGBB; 0 outside the image.
        uint32 At(int32 x, int32 y) const;
    };
    Image Snapshot();
    int32 ScaleFactor();
    // The window moves to a monitor of that scale (HostScaleChanged); the image is black
    // until the window presents at the new scale.
    void MoveToScale(int32 scale);
    // Presents so far: one for each update, whatever its number of areas.
    int32 PresentCount();
    // The bounding box of the last present's areas, clipped to the image; empty when none
    // of them held a pixel of it.
    host::PixelRect LastPresentedArea();

    // Input; each returns once delivered to the window's client.
    void PressKey(uint32 character, uint32 modifiers = B_COMMAND_KEY);
    // Asks for fresh menu states as a menu about to open does (1 s bound) and applies
    // them; false when no answer came.
    bool OpenMenu();
    // Chooses the item with that label anywhere in the bar; false when there is none.
    bool ChooseMenuItem(const std::string& label);
    // The user drags the frame to newFrame (kept within the size limits).
    void UserResize(BRect newFrame);
    void PressCloseButton();
    void PressZoomButton();

private:
    friend class WindowHeadless;
    friend std::vector<TestWindowHandle*> Windows();
    friend TestWindowHandle* WaitForWindow(const std::string& title, bigtime_t realTimeoutMicros);
    TestWindowHandle();
    struct Data;
    std::unique_ptr<Data> fData;
};

// Live windows in creation order.
std::vector<TestWindowHandle*> Windows();
// Waits until a live window with this title is shown; NULL after the real-time bound.
TestWindowHandle* WaitForWindow(const std::string& title, bigtime_t realTimeoutMicros = 5000000);

// The open panel: one record per host::OpenPanel created since Reset().
int32 PanelCount();
bool PanelShowing();
// Show() calls since Reset(), and the directory of the last one.
int32 PanelShowCount();
std::string PanelDirectory();
// A confirmed choice in the showing panel: HostPanelChose(path), then it hides
// (HostPanelHidden). Does nothing when no panel shows.
void AnswerPanel(const std::string& path);
// The user closes the showing panel: HostPanelHidden.
void DismissPanel();

// Alerts: RunAlert blocks its caller until answered. WaitForAlert waits for one to be
// pending and copies its parameters; AnswerAlert presses a button of the oldest pending one.
bool WaitForAlert(host::AlertParams* params, bigtime_t realTimeoutMicros = 5000000);
void AnswerAlert(int32 button);

}   // namespace pellorin::headless
