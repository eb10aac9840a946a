// The host's copy of one window's content (bar rows included), as a cairo RGB24 surface in
// device pixels with the buffer's device scale.
// A window thread copies presented areas in; the main thread paints from it. Guarded by
// its own lock, held only for the copy and the paint.
#pragma once

#include <mutex>
#include <vector>

#include "Host.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace pellorin::host {

class CanvasGtk {
public:
    CanvasGtk() = default;
    ~CanvasGtk();
    CanvasGtk(const CanvasGtk&) = delete;
    CanvasGtk& operator=(const CanvasGtk&) = delete;

    // Any thread: copies the areas of buffer (clipped to it), all at once. The copy takes
    // the buffer's size; on a change of size what both have in common is kept.
    void Copy(const PixelBuffer& buffer, const std::vector<PixelRect>& areas);

    // Main thread: paints the copy into cr (already clipped to the damage), its row
    // firstRow at the target's row 0.
    void Paint(cairo_t* cr, int firstRow);

private:
    void Resize(int32 width, int32 height, int32 scale);

    std::mutex fLock;
    cairo_surface_t* fSurface = nullptr;
};

}   // namespace pellorin::host
