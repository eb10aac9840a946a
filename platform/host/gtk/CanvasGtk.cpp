// Implements: painting the window's back buffer with the SOURCE operator at its device
// scale, straight from the window's memory.
// Does not: resample; the buffer always has the size and scale of the window's content.
#include "CanvasGtk.h"

#include <cairo.h>

namespace pellorin::host {

void CanvasGtk::Detach()
{
    std::lock_guard lock(fLock);
    fPixels = nullptr;
}

void CanvasGtk::Paint(cairo_t* cr, int firstRow)
{
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    std::lock_guard lock(fLock);
    if (fPixels == nullptr) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        return;
    }
    std::lock_guard pixelsLock(fPixels->lock);
    const PixelBuffer& buffer = fPixels->buffer;
    cairo_surface_t* surface = nullptr;
    if (buffer.data != nullptr && buffer.scale >= 1) {
        // The buffer is only read: cairo's surface over it is a view, not a copy.
        surface = cairo_image_surface_create_for_data(
            const_cast<unsigned char*>(buffer.data), CAIRO_FORMAT_RGB24, buffer.width, buffer.height, buffer.stride);
        cairo_surface_set_device_scale(surface, buffer.scale, buffer.scale);
    }
    if (surface == nullptr || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_set_source_rgb(cr, 0, 0, 0);
    } else {
        cairo_set_source_surface(cr, surface, 0, -firstRow);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    }
    cairo_paint(cr);
    // Detached from the buffer before the lock goes, so no reference outlives it.
    cairo_set_source_rgb(cr, 0, 0, 0);
    if (surface != nullptr)
        cairo_surface_destroy(surface);
}

}   // namespace pellorin::host
