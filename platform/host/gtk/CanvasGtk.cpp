// Implements: the main thread's copy of a window's front buffer, brought up to date in
// Take, and painted from with the SOURCE operator at its device scale.
// Does not: resample; the copy has the size and scale of the front buffer it was taken
// from, and a front buffer of a new size is taken whole.
#include "CanvasGtk.h"

#include <cstring>

namespace pellorin::host {

CanvasGtk::CanvasGtk(SharedPixels* pixels) : fPixels(pixels), fChanged(cairo_region_create())
{
}

CanvasGtk::~CanvasGtk()
{
    if (fShown != nullptr)
        cairo_surface_destroy(fShown);
    cairo_region_destroy(fChanged);
}

void CanvasGtk::Detach()
{
    std::lock_guard lock(fLock);
    fPixels = nullptr;
    if (fShown != nullptr)
        cairo_surface_destroy(fShown);
    fShown = nullptr;
}

void CanvasGtk::Presented(const std::vector<PixelRect>& areas)
{
    for (const PixelRect& area : areas) {
        cairo_rectangle_int_t piece{area.x, area.y, area.width, area.height};
        cairo_region_union_rectangle(fChanged, &piece);
    }
}

std::vector<PixelRect> CanvasGtk::Take(int32* scale)
{
    std::vector<PixelRect> taken;
    std::lock_guard lock(fLock);
    if (fPixels == nullptr)
        return taken;
    std::lock_guard pixelsLock(fPixels->lock);
    const PixelBuffer& buffer = fPixels->buffer;
    *scale = buffer.scale;
    if (buffer.data == nullptr || buffer.scale < 1)
        return taken;
    cairo_rectangle_int_t all{0, 0, buffer.width, buffer.height};
    if (fShown == nullptr || cairo_image_surface_get_width(fShown) != buffer.width
        || cairo_image_surface_get_height(fShown) != buffer.height
        || cairo_image_surface_get_stride(fShown) != buffer.stride) {
        if (fShown != nullptr)
            cairo_surface_destroy(fShown);
        fShown = cairo_image_surface_create(CAIRO_FORMAT_RGB24, buffer.width, buffer.height);
        cairo_region_destroy(fChanged);
        fChanged = cairo_region_create_rectangle(&all);
    }
    if (cairo_surface_status(fShown) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_stride(fShown) != buffer.stride)
        return taken;
    cairo_surface_flush(fShown);
    cairo_surface_set_device_scale(fShown, buffer.scale, buffer.scale);
    cairo_region_intersect_rectangle(fChanged, &all);
    uint8* to = cairo_image_surface_get_data(fShown);
    for (int i = 0; i < cairo_region_num_rectangles(fChanged); i++) {
        cairo_rectangle_int_t piece;
        cairo_region_get_rectangle(fChanged, i, &piece);
        for (int32 y = piece.y; y < piece.y + piece.height; y++) {
            size_t offset = size_t(y) * size_t(buffer.stride) + size_t(piece.x) * 4;
            memcpy(to + offset, buffer.data + offset, size_t(piece.width) * 4);
        }
        taken.push_back(PixelRect{piece.x, piece.y, piece.width, piece.height});
    }
    cairo_surface_mark_dirty(fShown);
    cairo_region_destroy(fChanged);
    fChanged = cairo_region_create();
    return taken;
}

void CanvasGtk::Paint(cairo_t* cr, int firstRow)
{
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    std::lock_guard lock(fLock);
    if (fShown == nullptr || cairo_surface_status(fShown) != CAIRO_STATUS_SUCCESS) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        return;
    }
    cairo_set_source_surface(cr, fShown, 0, -firstRow);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    // Let go of the copy, so that no reference to it outlives a Detach.
    cairo_set_source_rgb(cr, 0, 0, 0);
}

}   // namespace pellorin::host
