// Implements: the main thread's copy of a window's front buffer, brought up to date in
// Take, and painted from with the SOURCE operator at its device scale. The copy is made
// with gdk_window_create_similar_image_surface: on X11 cairo gives a shared-memory image,
// which the X server reads in place, where a plain image would first be copied into a
// shared-memory pool as large as the window.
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
    Release();
    cairo_region_destroy(fChanged);
}

void CanvasGtk::Detach()
{
    std::lock_guard lock(fLock);
    fPixels = nullptr;
}

void CanvasGtk::Release()
{
    std::lock_guard lock(fLock);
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

namespace {

bool HasSize(cairo_surface_t* surface, const PixelBuffer& buffer)
{
    return surface != nullptr && cairo_image_surface_get_width(surface) == buffer.width
        && cairo_image_surface_get_height(surface) == buffer.height;
}

}   // namespace

std::vector<PixelRect> CanvasGtk::Take(GdkWindow* window, int32* scale)
{
    std::vector<PixelRect> taken;
    std::lock_guard lock(fLock);
    if (fPixels == nullptr)
        return taken;
    PixelBuffer size;
    {
        std::lock_guard pixelsLock(fPixels->lock);
        size = fPixels->buffer;
    }
    *scale = size.scale;
    if (size.data == nullptr || size.scale < 1)
        return taken;
    // Made and waited for outside the front buffer's lock: both may wait for the X server.
    bool fresh = !HasSize(fShown, size);
    if (fresh) {
        if (fShown != nullptr)
            cairo_surface_destroy(fShown);
        fShown = window != nullptr
            ? gdk_window_create_similar_image_surface(window, CAIRO_FORMAT_RGB24, size.width, size.height, 1)
            : cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.width, size.height);
    }
    if (cairo_surface_status(fShown) != CAIRO_STATUS_SUCCESS)
        return taken;
    // Waits until the X server has read what an earlier paint sent from the copy.
    cairo_surface_flush(fShown);
    cairo_surface_set_device_scale(fShown, size.scale, size.scale);

    std::lock_guard pixelsLock(fPixels->lock);
    const PixelBuffer& buffer = fPixels->buffer;
    // A front buffer replaced since the look above is presented whole, and taken then.
    if (buffer.data == nullptr || buffer.scale != size.scale || !HasSize(fShown, buffer)) {
        if (fresh) {
            cairo_surface_destroy(fShown);
            fShown = nullptr;
        }
        return taken;
    }
    cairo_rectangle_int_t all{0, 0, buffer.width, buffer.height};
    if (fresh) {
        cairo_region_destroy(fChanged);
        fChanged = cairo_region_create_rectangle(&all);
    }
    cairo_region_intersect_rectangle(fChanged, &all);
    uint8* to = cairo_image_surface_get_data(fShown);
    const size_t toStride = size_t(cairo_image_surface_get_stride(fShown));
    for (int i = 0; i < cairo_region_num_rectangles(fChanged); i++) {
        cairo_rectangle_int_t piece;
        cairo_region_get_rectangle(fChanged, i, &piece);
        for (int32 y = piece.y; y < piece.y + piece.height; y++) {
            memcpy(to + size_t(y) * toStride + size_t(piece.x) * 4,
                buffer.data + size_t(y) * size_t(buffer.stride) + size_t(piece.x) * 4, size_t(piece.width) * 4);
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
    if (fPixels == nullptr || fShown == nullptr || cairo_surface_status(fShown) != CAIRO_STATUS_SUCCESS) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        return;
    }
    cairo_set_source_surface(cr, fShown, 0, -firstRow);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    // Let go of the copy, so that no reference to it outlives a Release.
    cairo_set_source_rgb(cr, 0, 0, 0);
}

}   // namespace pellorin::host
