// What the main thread paints one window's content (bar rows included) from: the window's
// own back buffer, read under the buffer's lock, with no copy of the host's. The window
// detaches it before the buffer goes away; a detached canvas paints black.
#pragma once

#include <mutex>

#include "host/Host.h"

typedef struct _cairo cairo_t;

namespace pellorin::host {

class CanvasGtk {
public:
    explicit CanvasGtk(SharedPixels* pixels) : fPixels(pixels) {}
    CanvasGtk(const CanvasGtk&) = delete;
    CanvasGtk& operator=(const CanvasGtk&) = delete;

    // Any thread: from now on the canvas no longer reads the back buffer; waits for a
    // paint in progress.
    void Detach();

    // Main thread: paints the back buffer into cr (already clipped to the damage), its row
    // firstRow (in units) at the target's row 0.
    void Paint(cairo_t* cr, int firstRow);

private:
    std::mutex fLock;   // guards fPixels; taken before the buffer's own lock
    SharedPixels* fPixels;
};

}   // namespace pellorin::host
