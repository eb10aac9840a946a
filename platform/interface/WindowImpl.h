// BWindow's private state, split by concern over Window.cpp (lifecycle, dispatch, pulses),
// WindowGeometry.cpp, WindowUpdate.cpp and WindowMenus.cpp. Everything but the frame and
// the menu exchange belongs to the window's thread (or to the creator before Show).
#pragma once

#include <cairo.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "GraphicsDefs.h"
#include "MenuStateExchange.h"
#include "Window.h"
#include "WindowHostClient.h"
#include "host/Host.h"

class BMenuItem;

struct RegionDeleter {
    void operator()(cairo_region_t* region) const { cairo_region_destroy(region); }
};
using Region = std::unique_ptr<cairo_region_t, RegionDeleter>;

// An area in back-buffer pixels (device space) with edges not yet rounded.
struct DeviceBox {
    double x0, y0, x1, y1;
    // What a drawing call may change when nothing better is known: all of its clip.
    static DeviceBox Everything();
};

// The window whose thread is the calling thread, or NULL (the application's thread, or a
// thread of the program's own).
BWindow* WindowOfCurrentThread();

struct BWindow::Impl {
    Impl(BWindow* owner, BRect windowFrame, const char* windowTitle, uint32 windowFlags);
    ~Impl();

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
    // Repaints the children of view (and below) that draw, where they meet region.
    void DrawTree(BView* view, const cairo_region_t* region);
    // width x height units, scale device pixels per unit.
    void ResizeBackBuffer(int32 width, int32 height);
    // Takes the host window's scale factor: a new back buffer and a full repaint.
    void FollowScale();
    // Called by a drawing call of the view whose Draw runs, before it draws: box is what
    // the call may change; with opaque, it overwrites every whole pixel inside box. Fills
    // what the view colour still owes there.
    void BeforeDrawing(const DeviceBox& box, bool opaque);
    // Fills area (within the drawing view's clip) with the colour its Draw started with;
    // the pixels then belong to that view's plain area alone.
    void FillViewColour(const cairo_region_t* area);
    // The view's plain area, made empty when it has none yet.
    cairo_region_t* PlainArea(const BView* view);
    // Drops every plain area; for any change after which they could be wrong.
    void ForgetPlainAreas();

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
    float minWidth = 0;
    float maxWidth = 32768;
    float minHeight = 0;
    float maxHeight = 32768;

    // Holds the window's children; its frame is the window's bounds.
    std::unique_ptr<BView> top;
    BMenuBar* keyMenuBar = nullptr;

    std::atomic<bool> hidden = true;
    bool started = false;
    bigtime_t pulseRate = 500000;
    bigtime_t nextPulse = B_INFINITE_TIMEOUT;

    // RGB24, (Width() + 1) x (Height() + 1) units of scale x scale device pixels, with
    // that device scale: drawing calls take units, regions hold device pixels.
    cairo_surface_t* backBuffer = nullptr;
    int32 scale = 1;
    cairo_region_t* dirty = nullptr;   // device pixels to repaint
    bool updatePending = false;   // a kMsgUpdate is queued

    // Per view, the back-buffer pixels (device pixels) that it filled with its view
    // colour, that nothing drew over since and that the desktop shows: updates leave them
    // as they are. Views that never filled have none.
    struct PlainPixels {
        const BView* view;
        Region pixels;
    };
    std::vector<PlainPixels> plainAreas;

    // The update being drawn. Fills wait until a drawing call reaches them or the view's
    // Draw returns, so what an opaque picture covers is never filled first.
    struct UpdatePass {
        cairo_t* cr;
        Region painted;   // filled or drawn: what is presented
        Region skipped;   // plain already: left as the desktop shows them
        // The view whose Draw runs, its clip, the fill it still owes and its colour.
        BView* view = nullptr;
        Region clip;
        Region pending;
        rgb_color colour = {};
    };
    UpdatePass* pass = nullptr;   // NULL between updates

    MenuStateExchange menuExchange;
    WindowHostClient client;
    // Declared last, destroyed first: the desktop window goes before what it calls.
    // The back buffer as the desktop reads it; every change of its pixels or of the buffer
    // happens with its lock held.
    pellorin::host::SharedPixels shared;
    std::unique_ptr<pellorin::host::Window> hostWindow;
};
