// Implements: the presented pixels' copy and its painting with the SOURCE operator.
// Does not: resample; the copy always has the size and scale of the window's back buffer.
#include "CanvasGtk.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

namespace pellorin::host {

CanvasGtk::~CanvasGtk()
{
    if (fSurface != nullptr)
        cairo_surface_destroy(fSurface);
}

void CanvasGtk::Resize(int32 width, int32 height, int32 scale)
{
    double oldScale = 0;
    if (fSurface != nullptr)
        cairo_surface_get_device_scale(fSurface, &oldScale, nullptr);
    if (fSurface != nullptr && cairo_image_surface_get_width(fSurface) == width
        && cairo_image_surface_get_height(fSurface) == height && oldScale == scale)
        return;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_surface_set_device_scale(surface, scale, scale);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    if (fSurface != nullptr) {
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, fSurface, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_surface_destroy(fSurface);
    }
    cairo_destroy(cr);
    fSurface = surface;
}

void CanvasGtk::Copy(const PixelBuffer& buffer, const std::vector<PixelRect>& areas)
{
    if (buffer.data == nullptr || buffer.width <= 0 || buffer.height <= 0 || buffer.scale < 1)
        return;
    // All areas under one hold of the lock: a paint sees all of them or none.
    std::lock_guard lock(fLock);
    Resize(buffer.width, buffer.height, buffer.scale);
    cairo_surface_flush(fSurface);
    uint8* target = cairo_image_surface_get_data(fSurface);
    int stride = cairo_image_surface_get_stride(fSurface);
    for (const PixelRect& area : areas) {
        int32 left = std::max(area.x, int32(0));
        int32 top = std::max(area.y, int32(0));
        int32 right = std::min(area.x + area.width, buffer.width);
        int32 bottom = std::min(area.y + area.height, buffer.height);
        if (left >= right || top >= bottom)
            continue;
        for (int32 y = top; y < bottom; y++) {
            memcpy(target + size_t(y) * size_t(stride) + size_t(left) * 4,
                buffer.data + size_t(y) * size_t(buffer.stride) + size_t(left) * 4, size_t(right - left) * 4);
        }
        cairo_surface_mark_dirty_rectangle(fSurface, left, top, right - left, bottom - top);
    }
}

void CanvasGtk::Paint(cairo_t* cr, int firstRow)
{
    std::lock_guard lock(fLock);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    if (fSurface == nullptr) {
        cairo_set_source_rgb(cr, 0, 0, 0);
    } else {
        cairo_set_source_surface(cr, fSurface, 0, -firstRow);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    }
    cairo_paint(cr);
}

}   // namespace pellorin::host
