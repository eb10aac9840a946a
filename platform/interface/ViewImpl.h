// BView's private state, shared with BWindow (tree walks, updates, pulses). Everything
// here belongs to the window's thread, or to the creator before the window is shown.
#pragma once

#include <cairo.h>

#include <functional>
#include <vector>

#include "Font.h"
#include "GraphicsDefs.h"
#include "Point.h"
#include "Rect.h"
#include "View.h"

class BWindow;

namespace pellorin::interface {

struct Reach;

// The frame a view takes when its parent grows by (dw, dh), by its resizing mode.
BRect FollowParent(BRect frame, uint32 resizingMode, float dw, float dh);

}   // namespace pellorin::interface

struct BView::Impl {
    Impl(BView* owner, BRect viewFrame, uint32 resizingMode, uint32 viewFlags);

    // Origin of the view's own coordinates, in its window's coordinates.
    BPoint OriginInWindow() const;
    // The frame in window coordinates, clipped by every ancestor.
    BRect VisibleInWindow() const;
    // Changes the frame: lays the children out by their resizing modes, marks what the
    // change exposes and calls FrameMoved/FrameResized (with B_FRAME_EVENTS), children first.
    void SetFrame(BRect newFrame);
    // Joins or leaves a window with the whole subtree, calling the attach hooks.
    void Attach(BWindow* newWindow);
    void Detach();
    // Marks an area in view coordinates for the next update of the window.
    void InvalidateArea(BRect area) const;
    // The one way this view's drawing calls reach the window's pixels (BackBuffer::Draw):
    // false, drawing nothing, outside the view's Draw.
    bool Paint(const pellorin::interface::Reach& reach, const std::function<void(cairo_t*)>& draw) const;

    BView* self;
    BRect frame;
    uint32 mode;
    uint32 flags;
    bool isRoot = false;   // the window's top view, which the API does not show
    BWindow* window = nullptr;
    BView* parent = nullptr;
    std::vector<BView*> children;

    rgb_color viewColor = {255, 255, 255, 255};
    rgb_color highColor = {0, 0, 0, 255};
    BFont font;
    BPoint pen;
};
