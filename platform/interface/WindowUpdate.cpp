// BWindow's updates: the marked region of the back buffer is repainted view by view (view
// colour, then Draw) and only that area goes to the desktop.
#include "Window.h"

#include <algorithm>
#include <cmath>

#include "ViewImpl.h"
#include "WindowImpl.h"

namespace {

// Above this many rectangles one bounding box is cheaper to present than the pieces.
constexpr int kMaxPresentedPieces = 8;

// The whole pixels a rectangle touches, cut to the buffer; empty when none.
cairo_rectangle_int_t PixelCover(BRect area, int32 width, int32 height)
{
    // Clamped as doubles first: a huge or negative float must not overflow an int.
    auto cut = [](double value, int32 limit) { return int32(std::clamp(value, 0.0, double(limit))); };
    int32 x0 = cut(std::floor(area.left), width);
    int32 y0 = cut(std::floor(area.top), height);
    int32 x1 = cut(std::ceil(area.right) + 1, width);
    int32 y1 = cut(std::ceil(area.bottom) + 1, height);
    return cairo_rectangle_int_t{x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

void SetSource(cairo_t* cr, rgb_color color)
{
    cairo_set_source_rgb(cr, color.red / 255.0, color.green / 255.0, color.blue / 255.0);
}

}   // namespace

void BWindow::Impl::DrawTree(BView* view, cairo_t* cr, const cairo_region_t* region, int32 width, int32 height)
{
    for (int32 i = 0; i < view->CountChildren(); i++) {
        BView* child = view->ChildAt(i);
        if ((child->Flags() & B_WILL_DRAW) != 0) {
            BView::Impl* impl = child->fImpl.get();
            BRect visible = impl->VisibleInWindow();
            cairo_rectangle_int_t cover = PixelCover(visible, width, height);
            cairo_region_t* part = cairo_region_create_rectangle(&cover);
            cairo_region_intersect(part, region);
            if (visible.IsValid() && !cairo_region_is_empty(part)) {
                cairo_save(cr);
                for (int r = 0; r < cairo_region_num_rectangles(part); r++) {
                    cairo_rectangle_int_t piece;
                    cairo_region_get_rectangle(part, r, &piece);
                    cairo_rectangle(cr, piece.x, piece.y, piece.width, piece.height);
                }
                cairo_clip(cr);
                cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
                SetSource(cr, impl->viewColor);
                cairo_paint(cr);
                cairo_set_operator(cr, CAIRO_OPERATOR_OVER);

                BPoint origin = impl->OriginInWindow();
                cairo_translate(cr, origin.x, origin.y);
                cairo_rectangle_int_t extents;
                cairo_region_get_extents(part, &extents);
                BRect updateRect(extents.x - origin.x, extents.y - origin.y,
                    extents.x + extents.width - 1 - origin.x, extents.y + extents.height - 1 - origin.y);
                impl->cr = cr;
                child->Draw(updateRect);
                impl->cr = nullptr;
                cairo_restore(cr);
            }
            cairo_region_destroy(part);
        }
        DrawTree(child, cr, region, width, height);
    }
}

void BWindow::Impl::ResizeBackBuffer(int32 width, int32 height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (backBuffer != nullptr && cairo_image_surface_get_width(backBuffer) == width
        && cairo_image_surface_get_height(backBuffer) == height)
        return;
    cairo_surface_t* fresh = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(fresh);
    // What no view paints shows the default view colour, and the old pixels stay where
    // they were: a resize repaints only what it exposes.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    if (backBuffer != nullptr) {
        cairo_set_source_surface(cr, backBuffer, 0, 0);
        cairo_paint(cr);
        cairo_surface_destroy(backBuffer);
    }
    cairo_destroy(cr);
    backBuffer = fresh;
    // Marks outside the new size can never be painted.
    cairo_rectangle_int_t all = {0, 0, width, height};
    cairo_region_intersect_rectangle(dirty, &all);
}

void BWindow::Impl::Invalidate(BRect area)
{
    // top is gone while the window's destructor deletes the views.
    if (top == nullptr || !area.IsValid())
        return;
    cairo_rectangle_int_t cover = PixelCover(
        area, cairo_image_surface_get_width(backBuffer), cairo_image_surface_get_height(backBuffer));
    if (cover.width == 0 || cover.height == 0)
        return;
    cairo_region_union_rectangle(dirty, &cover);
    if (started && !updatePending) {
        updatePending = true;
        self->PostMessage(kMsgUpdate);
    }
}

void BWindow::Impl::Update()
{
    if (cairo_region_is_empty(dirty))
        return;
    // What Draw marks goes into the next update, not into this one.
    cairo_region_t* region = dirty;
    dirty = cairo_region_create();

    int32 width = cairo_image_surface_get_width(backBuffer);
    int32 height = cairo_image_surface_get_height(backBuffer);
    cairo_t* cr = cairo_create(backBuffer);
    DrawTree(top.get(), cr, region, width, height);
    cairo_destroy(cr);
    cairo_surface_flush(backBuffer);

    pellorin::host::PixelBuffer buffer;
    buffer.data = cairo_image_surface_get_data(backBuffer);
    buffer.width = width;
    buffer.height = height;
    buffer.stride = cairo_image_surface_get_stride(backBuffer);
    int pieces = cairo_region_num_rectangles(region);
    if (pieces <= kMaxPresentedPieces) {
        for (int i = 0; i < pieces; i++) {
            cairo_rectangle_int_t piece;
            cairo_region_get_rectangle(region, i, &piece);
            hostWindow->Present(buffer, pellorin::host::PixelRect{piece.x, piece.y, piece.width, piece.height});
        }
    } else {
        cairo_rectangle_int_t extents;
        cairo_region_get_extents(region, &extents);
        hostWindow->Present(buffer, pellorin::host::PixelRect{extents.x, extents.y, extents.width, extents.height});
    }
    cairo_region_destroy(region);
}
