// A window on the desktop: a looper whose thread (started by Show()) runs every hook of
// the window and its views. Frame() is the content area in screen coordinates and is exact
// at once after MoveTo, ResizeTo and Zoom.
#pragma once

#include <memory>

#include "InterfaceDefs.h"
#include "Looper.h"
#include "Rect.h"

class BMenuBar;
class BView;

class BWindow : public BLooper {
public:
    BWindow(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags,
        uint32 workspace = B_CURRENT_WORKSPACE);
    // Runs on the window's thread once it has quit (or on the creator's for a window
    // never shown); deletes the child views.
    ~BWindow() override;

    // Puts the window on screen; the first call starts its thread.
    virtual void Show();
    virtual void Hide();

    void Quit() override;
    bool QuitRequested() override;
    void DispatchMessage(BMessage* message, BHandler* handler) override;
    void MessageReceived(BMessage* message) override;

    // Hooks, on the window's thread.
    virtual void FrameMoved(BPoint newPosition);
    virtual void FrameResized(float newWidth, float newHeight);
    // Just before a menu of the window's menu bar opens, and before a shortcut acts.
    virtual void MenusBeginning();
    // The zoom button and Zoom() lead here; the base moves to origin and resizes.
    virtual void Zoom(BPoint origin, float width, float height);
    // Calls the hook above, proposing the screen's frame.
    void Zoom();

    void AddChild(BView* child, BView* before = nullptr);
    bool RemoveChild(BView* child);
    int32 CountChildren() const;
    BView* ChildAt(int32 index) const;
    BView* FindView(const char* name) const;

    BRect Frame() const;
    BRect Bounds() const;
    void MoveTo(BPoint point);
    void MoveTo(float x, float y);
    void MoveBy(float dx, float dy);
    void ResizeTo(float width, float height);
    void ResizeBy(float dw, float dh);
    void SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight);
    void GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight, float* maxHeight) const;

    void SetTitle(const char* title);
    const char* Title() const;
    // Interval between pulses in microseconds; 500000 by default.
    void SetPulseRate(bigtime_t rate);
    bigtime_t PulseRate() const;
    // The first menu bar added as a child; it receives the shortcuts.
    BMenuBar* KeyMenuBar() const;

protected:
    bigtime_t NextTimerDeadline() override;
    void TimerDue() override;

private:
    friend class BView;
    friend class BAlert;
    struct Impl;
    std::unique_ptr<Impl> fImpl;
};
