// What the main thread paints one window's content (bar rows included) from: its own copy
// of the window's front buffer, which changes only on the main thread and only as a whole
// update, when Take brings it up to date and the caller invalidates what changed. A paint
// at any moment (an expose too) shows one whole update, never part of a newer one next to
// an older one. The window detaches the canvas before the front buffer goes away; a
// detached canvas paints black.
//
// The copy is an image the desktop can take straight from memory (on X11 a shared-memory
// image), so painting it needs no staging copy of its own.
#pragma once

#include <cairo.h>
#include <gdk/gdk.h>

#include <mutex>
#include <vector>

#include "host/Host.h"

namespace pellorin::host {

class CanvasGtk {
public:
    explicit CanvasGtk(SharedPixels* pixels);
    ~CanvasGtk();
    CanvasGtk(const CanvasGtk&) = delete;
    CanvasGtk& operator=(const CanvasGtk&) = delete;

    // Any thread: from now on the canvas no longer reads the front buffer and paints
    // black; waits for a Take or a paint in progress.
    void Detach();
    // Main thread, once the window is destroyed: frees the copy, which on X11 is the
    // display's and may be freed on its thread only.
    void Release();

    // Window thread, the front buffer's lock held: areas of the front buffer changed.
    void Presented(const std::vector<PixelRect>& areas);
    // Main thread: copies what changed in the front buffer since the last Take, in one
    // short hold of its lock, and returns those areas (device pixels, scale of them per
    // unit) for the caller to repaint in one frame; the whole buffer after a resize. The
    // copy is made to suit window (NULL: a plain image).
    std::vector<PixelRect> Take(GdkWindow* window, int32* scale);

    // Main thread: paints the canvas into cr (already clipped to the damage), its row
    // firstRow (in units) at the target's row 0.
    void Paint(cairo_t* cr, int firstRow);

private:
    std::mutex fLock;   // guards fPixels and fShown; taken before the front buffer's lock
    SharedPixels* fPixels;
    cairo_surface_t* fShown = nullptr;   // what the screen shows; NULL until the first Take
    cairo_region_t* fChanged;   // presented since the last Take (the front buffer's lock)
};

}   // namespace pellorin::host
