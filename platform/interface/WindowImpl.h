// BWindow's private state, split by concern over Window.cpp (lifecycle, dispatch, pulses),
// WindowGeometry.cpp, WindowUpdate.cpp and WindowMenus.cpp. Everything but the frame and
// the menu exchange belongs to the window's thread (or to the creator before Show).
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "BackBuffer.h"
#include "GraphicsDefs.h"
#include "MenuStateExchange.h"
#include "Window.h"
#include "WindowHostClient.h"
#include "host/Host.h"

class BMenuItem;

namespace pellorin::interface {

// The window whose thread is the calling thread, or NULL (the application's thread, or a
// thread of the program's own).
BWindow* WindowOfCurrentThread();

}   // namespace pellorin::interface

struct BWindow::Impl {
    Impl(BWindow* owner, BRect windowFrame, const char* windowTitle, uint32 windowFlags);

    // Geometry. ApplyFrame takes the new frame as it is (limits are the callers'), lays
    // the views out, grows or shrinks the back buffer and calls the frame hooks; tellHost
    // is false for a frame the desktop reported itself.
    BRect Frame() const;
    void ApplyFrame(BRect newFrame, bool tellHost);
    BRect ClampedSize(BRect newFrame) const;

    // Drawing. Invalidate takes window coordinates and marks every pixel the rectangle
    // touches; Update repaints what is marked and presents what it changed.
    void Invalidate(BRect area);
    void Update();
    // Repaints the children of view (and below) that draw.
    void DrawTree(BView* view);
    // Takes the host window's scale factor: a new back buffer and a full repaint.
    void FollowScale();

    // Menus: items are numbered by a walk of the key menu bar's tree, so an id never
    // holds a pointer that could outlive its item.
    pellorin::host::MenuBarModel BuildMenuModel();
    std::vector<pellorin::host::MenuItemState> MenuStates();
    BMenuItem* MenuItemById(int32 id);
    void AnswerMenuRefresh(int64 generation);
    void ChooseMenuItem(int32 id);
    void HandleKey(uint32 character, uint32 modifiers);
    // Posts a copy of the item's message to the window when the item may act.
    void Invoke(BMenuItem* item);

    // Pulses.
    bool NeedsPulse() const;
    void DeliverPulse();

    BWindow* self;
    std::string title;
    uint32 flags;

    mutable std::mutex frameLock;   // Frame() is read from any thread
    BRect frame;
    struct SizeLimits {
        float minWidth = 0;
        float maxWidth = 32768;
        float minHeight = 0;
        float maxHeight = 32768;
    };
    SizeLimits limits;

    // Holds the window's children; its frame is the window's bounds.
    std::unique_ptr<BView> top;
    BMenuBar* keyMenuBar = nullptr;

    std::atomic<bool> hidden = true;
    bool started = false;
    bigtime_t pulseRate = 500000;
    bigtime_t nextPulse = B_INFINITE_TIMEOUT;

    bool updatePending = false;   // a kMsgUpdate is queued
    bool framePresented = false;   // the first frame went to the desktop

    pellorin::interface::MenuStateExchange menuExchange;
    pellorin::interface::WindowHostClient client;
    // (Width() + 1) x (Height() + 1) units; the desktop reads its pixels.
    pellorin::interface::BackBuffer backBuffer;
    // Declared last, destroyed first: the desktop window goes before what it calls.
    std::unique_ptr<pellorin::host::Window> hostWindow;
};
