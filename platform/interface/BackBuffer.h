// A window's back buffer and what is known of its pixels: the area marked for the next
// update, and per view the plain area that still shows its view colour as the desktop
// shows it. An update repaints what is marked view by view and presents what changed.
// Every drawing call of a view reaches the pixels through Draw, which first fills what
// the view colour still owes where the call may change pixels: a call never leaves
// stale pixels on the screen, and what an opaque picture covers is never filled first.
// Belongs to the window's thread (or its creator before Show), which draws into the back
// pixels with no lock taken. The desktop reads the front pixels through Shared(): each
// update ends by copying what it changed from the back to the front and presenting it,
// in one short critical section under Shared()->lock. No program code runs under that
// lock, so the desktop never waits for a Draw, and it reads whole updates only.
#pragma once

#include <cairo.h>

#include <functional>
#include <vector>

#include "CairoHandles.h"
#include "GraphicsDefs.h"
#include "Point.h"
#include "Rect.h"
#include "host/Host.h"

class BView;

namespace pellorin::interface {

// What a drawing call may change, in the drawing view's coordinates (units).
struct Reach {
    // Nothing outside [left, right) x [top, bottom); with opaque, every whole pixel inside
    // is overwritten.
    static Reach Box(double left, double top, double right, double bottom, bool opaque = false);
    // Wherever trace inks on a context set up as the view's, widened by margin units on
    // every side: for a call whose extent only drawing it tells (text).
    static Reach Ink(std::function<void(cairo_t*)> trace, double margin);

    double left = 0, top = 0, right = 0, bottom = 0;
    bool opaque = false;
    std::function<void(cairo_t*)> trace;   // set for Ink
    double margin = 0;
};

class BackBuffer {
public:
    BackBuffer();
    BackBuffer(const BackBuffer&) = delete;
    BackBuffer& operator=(const BackBuffer&) = delete;
    ~BackBuffer();

    // The front pixels as the desktop reads them; lives as long as this buffer.
    pellorin::host::SharedPixels* Shared() { return &fShared; }
    int32 Scale() const { return fScale; }

    // width x height units of scale x scale device pixels (RGB24), back and front alike.
    // The old pixels stay where they were, the rest shows the default view colour; plain
    // areas are dropped, and marks are cut to the new size (dropped with a new scale).
    void Resize(int32 width, int32 height, int32 scale);

    // Marks every device pixel a rectangle in window coordinates touches, its right and
    // bottom units included; false when it touches none.
    bool Mark(BRect area);

    // Repaints what is marked into the back pixels (marks made meanwhile go to the next
    // update): drawViews calls DrawView for every view that draws, in drawing order. Then
    // copies what was filled or drawn to the front and presents it on host, in one call,
    // with the lock held. Not from inside a Draw.
    void Update(const std::function<void()>& drawViews, pellorin::host::Window* host);
    // Within Update: repaints view (its frame visible in window coordinates, its origin
    // there) where it meets the marked area: clips to it, calls Draw with the units the
    // clip touches and fills with the view colour what is not plain already, as drawing
    // calls reach it or when Draw returns.
    void DrawView(BView* view, BRect visible, BPoint origin);

    // The one way a drawing call reaches the pixels: when view's Draw runs, fills what
    // the view colour still owes within reach, then calls draw with the back buffer's
    // context in the view's coordinates, clipped to the update area, its state saved
    // around the call. Returns false, drawing nothing, for a call with no target
    // (outside the view's Draw).
    bool Draw(const BView* view, const Reach& reach, const std::function<void(cairo_t*)>& draw);

    // Drops every plain area; for any change after which they could be wrong.
    void ForgetPlainAreas();

private:
    // An area in device pixels with edges not yet rounded.
    struct DeviceBox {
        double x0, y0, x1, y1;
    };

    // Per view, the pixels (device pixels) it filled with its view colour, that nothing
    // drew over since and that the desktop shows: updates leave them as they are. Views
    // that never filled have none.
    struct PlainPixels {
        const BView* view;
        Region pixels;
    };

    // The update being drawn. Fills wait until a drawing call reaches them or the view's
    // Draw returns.
    struct Pass {
        Context cr;
        Region marked;   // what this update repaints
        Region painted;   // filled or drawn: what is presented
        Region skipped;   // plain already: left as the desktop shows them
        // The view whose Draw runs, its clip, the fill it still owes and its colour.
        const BView* view = nullptr;
        Region clip;
        Region pending;
        rgb_color colour = {};
    };

    int32 Width() const;
    int32 Height() const;
    // The whole device pixels a rectangle in window coordinates touches, its right and
    // bottom units included, cut to the buffer; empty when none.
    cairo_rectangle_int_t PixelCover(BRect area) const;
    // The view's plain area, made empty when it has none yet.
    cairo_region_t* PlainArea(const BView* view);
    // Fills area (within the drawing view's clip) with the colour its Draw started with;
    // the pixels then belong to that view's plain area alone.
    void FillViewColour(const cairo_region_t* area);
    // Before a drawing call: box may change; with opaque, the call overwrites every whole
    // pixel inside it. Fills what the view colour still owes there.
    void BeforeDrawing(DeviceBox box, bool opaque);
    DeviceBox DeviceBoxOf(const Reach& reach) const;
    // The update being drawn; only called within one.
    Pass& CurrentPass() const;
    // Copies areas from the back to the front pixels (the lock held).
    void CopyToFront(const std::vector<pellorin::host::PixelRect>& areas);

    Surface fSurface;   // the back pixels
    Surface fFront;   // what the desktop reads; changed only with fShared.lock held
    int32 fScale = 1;
    Region fMarked;   // device pixels to repaint
    std::vector<PlainPixels> fPlainAreas;
    Pass* fPass = nullptr;   // NULL between updates
    pellorin::host::SharedPixels fShared;
};

}   // namespace pellorin::interface
