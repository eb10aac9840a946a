// BWindow's updates: the marked region of the back buffer is repainted view by view (view
// colour, then Draw) and only what changed goes to the desktop. A fill is skipped where the
// back buffer still holds the view colour from an earlier one, and waits until a drawing
// call reaches it, so what an opaque picture covers is never filled first.
#include "Window.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "ViewImpl.h"
#include "WindowImpl.h"

namespace {

// Above this many rectangles one bounding box is cheaper to present than the pieces.
constexpr int kMaxPresentedPieces = 8;

// The whole pixels of a device box: those it touches (outward) or covers wholly (inward),
// cut to the buffer. A box with NaN edges touches everything and covers nothing.
cairo_rectangle_int_t BoxPixels(DeviceBox box, bool outward, int32 width, int32 height)
{
    if (std::isnan(box.x0) || std::isnan(box.y0) || std::isnan(box.x1) || std::isnan(box.y1))
        box = outward ? DeviceBox::Everything() : DeviceBox{0, 0, 0, 0};
    // Clamped as doubles first: a huge or negative value must not overflow an int.
    auto cut = [](double value, int32 limit) { return int32(std::clamp(value, 0.0, double(limit))); };
    auto low = [outward](double v) { return outward ? std::floor(v) : std::ceil(v); };
    auto high = [outward](double v) { return outward ? std::ceil(v) : std::floor(v); };
    int32 x0 = cut(low(box.x0), width);
    int32 y0 = cut(low(box.y0), height);
    int32 x1 = cut(high(box.x1), width);
    int32 y1 = cut(high(box.y1), height);
    return cairo_rectangle_int_t{x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

// The whole device pixels a rectangle in window coordinates touches, its right and bottom
// units included, cut to the buffer; empty when none.
cairo_rectangle_int_t PixelCover(BRect area, int32 scale, int32 width, int32 height)
{
    return BoxPixels(DeviceBox{area.left * double(scale), area.top * double(scale), (area.right + 1.0) * scale,
                         (area.bottom + 1.0) * scale},
        true, width, height);
}

// Adds the rectangles of a region of device pixels to the path of cr, whose matrix is the
// identity (one unit: scale device pixels).
void AddToPath(cairo_t* cr, const cairo_region_t* region, int32 scale)
{
    for (int i = 0; i < cairo_region_num_rectangles(region); i++) {
        cairo_rectangle_int_t piece;
        cairo_region_get_rectangle(region, i, &piece);
        cairo_rectangle(cr, piece.x / double(scale), piece.y / double(scale), piece.width / double(scale),
            piece.height / double(scale));
    }
}

bool SameColour(rgb_color a, rgb_color b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

Region Copy(const cairo_region_t* region)
{
    return Region(cairo_region_copy(region));
}

}   // namespace

cairo_region_t* BWindow::Impl::PlainArea(const BView* view)
{
    for (PlainPixels& area : plainAreas) {
        if (area.view == view)
            return area.pixels.get();
    }
    plainAreas.push_back({view, Region(cairo_region_create())});
    return plainAreas.back().pixels.get();
}

void BWindow::Impl::FillViewColour(const cairo_region_t* area)
{
    UpdatePass& current = *pass;
    if (cairo_region_is_empty(area))
        return;
    cairo_t* cr = current.cr;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    AddToPath(cr, area, scale);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(cr, current.colour.red / 255.0, current.colour.green / 255.0, current.colour.blue / 255.0);
    cairo_fill(cr);
    cairo_restore(cr);

    for (PlainPixels& plain : plainAreas)
        cairo_region_subtract(plain.pixels.get(), area);
    // A Draw that changed its own colour leaves pixels of the old one.
    if (SameColour(current.view->fImpl->viewColor, current.colour))
        cairo_region_union(PlainArea(current.view), area);
    cairo_region_union(current.painted.get(), area);
}

DeviceBox DeviceBox::Everything()
{
    double inf = std::numeric_limits<double>::infinity();
    return DeviceBox{-inf, -inf, inf, inf};
}

void BWindow::Impl::DrawTree(BView* view, const cairo_region_t* region)
{
    cairo_t* cr = pass->cr;
    int32 width = cairo_image_surface_get_width(backBuffer);
    int32 height = cairo_image_surface_get_height(backBuffer);
    for (int32 i = 0; i < view->CountChildren(); i++) {
        BView* child = view->ChildAt(i);
        if ((child->Flags() & B_WILL_DRAW) != 0) {
            BView::Impl* impl = child->fImpl.get();
            BRect visible = impl->VisibleInWindow();
            cairo_rectangle_int_t cover = PixelCover(visible, scale, width, height);
            Region part(cairo_region_create_rectangle(&cover));
            cairo_region_intersect(part.get(), region);
            if (visible.IsValid() && !cairo_region_is_empty(part.get())) {
                cairo_save(cr);
                AddToPath(cr, part.get(), scale);
                cairo_clip(cr);

                // What still holds this view's colour is neither filled nor presented.
                pass->pending = Copy(part.get());
                cairo_region_t* plain = PlainArea(child);
                cairo_region_subtract(pass->pending.get(), plain);
                Region unchanged = Copy(part.get());
                cairo_region_intersect(unchanged.get(), plain);
                cairo_region_union(pass->skipped.get(), unchanged.get());
                pass->view = child;
                pass->colour = impl->viewColor;
                pass->clip = std::move(part);

                BPoint origin = impl->OriginInWindow();
                cairo_translate(cr, origin.x, origin.y);
                // The units the clip touches.
                cairo_rectangle_int_t extents;
                cairo_region_get_extents(pass->clip.get(), &extents);
                BRect updateRect(std::floor(extents.x / float(scale)) - origin.x,
                    std::floor(extents.y / float(scale)) - origin.y,
                    std::ceil((extents.x + extents.width) / float(scale)) - 1 - origin.x,
                    std::ceil((extents.y + extents.height) / float(scale)) - 1 - origin.y);
                impl->cr = cr;
                child->Draw(updateRect);
                impl->cr = nullptr;
                FillViewColour(pass->pending.get());
                pass->view = nullptr;
                pass->pending.reset();
                pass->clip.reset();
                cairo_restore(cr);
            }
        }
        DrawTree(child, region);
    }
}

void BWindow::Impl::BeforeDrawing(const DeviceBox& box, bool opaque)
{
    if (pass == nullptr || pass->view == nullptr)
        return;
    int32 width = cairo_image_surface_get_width(backBuffer);
    int32 height = cairo_image_surface_get_height(backBuffer);
    if (opaque) {
        // Nearest sampling puts a picture pixel on every destination pixel wholly inside the
        // picture's box, whatever the fraction of its origin: no fill needed there.
        cairo_rectangle_int_t covered = BoxPixels(box, false, width, height);
        cairo_region_subtract_rectangle(pass->pending.get(), &covered);
    }
    cairo_rectangle_int_t touched = BoxPixels(box, true, width, height);
    Region area(cairo_region_create_rectangle(&touched));
    cairo_region_intersect(area.get(), pass->clip.get());
    Region due = Copy(pass->pending.get());
    cairo_region_intersect(due.get(), area.get());
    cairo_region_subtract(pass->pending.get(), due.get());
    FillViewColour(due.get());
    for (PlainPixels& plain : plainAreas)
        cairo_region_subtract(plain.pixels.get(), area.get());
    cairo_region_union(pass->painted.get(), area.get());
}

void BWindow::Impl::ForgetPlainAreas()
{
    plainAreas.clear();
}

void BWindow::Impl::ResizeBackBuffer(int32 width, int32 height)
{
    std::lock_guard<std::recursive_mutex> guard(shared.lock);
    width = std::max(width, 1) * scale;
    height = std::max(height, 1) * scale;
    double oldScale = 0;
    if (backBuffer != nullptr)
        cairo_surface_get_device_scale(backBuffer, &oldScale, nullptr);
    if (backBuffer != nullptr && cairo_image_surface_get_width(backBuffer) == width
        && cairo_image_surface_get_height(backBuffer) == height && oldScale == scale)
        return;
    cairo_surface_t* fresh = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_surface_set_device_scale(fresh, scale, scale);
    cairo_t* cr = cairo_create(fresh);
    // What no view paints shows the default view colour, and the old pixels stay where
    // they were: a resize repaints only what it exposes.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    if (backBuffer != nullptr) {
        cairo_set_source_surface(cr, backBuffer, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_surface_destroy(backBuffer);
    }
    cairo_destroy(cr);
    backBuffer = fresh;
    shared.buffer.data = cairo_image_surface_get_data(fresh);
    shared.buffer.width = width;
    shared.buffer.height = height;
    shared.buffer.stride = cairo_image_surface_get_stride(fresh);
    shared.buffer.scale = scale;
    ForgetPlainAreas();
    // Marks outside the new size can never be painted.
    cairo_rectangle_int_t all = {0, 0, width, height};
    cairo_region_intersect_rectangle(dirty, &all);
}

void BWindow::Impl::FollowScale()
{
    int32 wanted = std::max(hostWindow->ScaleFactor(), int32(1));
    if (wanted == scale)
        return;
    scale = wanted;
    BRect bounds = self->Bounds();
    ResizeBackBuffer(int32(std::lround(bounds.Width())) + 1, int32(std::lround(bounds.Height())) + 1);
    cairo_region_destroy(dirty);
    dirty = cairo_region_create();
    Invalidate(bounds);
}

void BWindow::Impl::Invalidate(BRect area)
{
    // top is gone while the window's destructor deletes the views.
    if (top == nullptr || !area.IsValid())
        return;
    cairo_rectangle_int_t cover =
        PixelCover(area, scale, cairo_image_surface_get_width(backBuffer), cairo_image_surface_get_height(backBuffer));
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
    // An update run from inside a Draw: the fill that Draw still owes goes first, or it
    // would land over what this update draws.
    if (pass != nullptr && pass->view != nullptr) {
        FillViewColour(pass->pending.get());
        pass->pending.reset(cairo_region_create());
    }
    // The desktop reads the back buffer between updates, never in the middle of one.
    std::lock_guard<std::recursive_mutex> guard(shared.lock);
    // What Draw marks goes into the next update, not into this one.
    Region region(dirty);
    dirty = cairo_region_create();

    UpdatePass current;
    current.cr = cairo_create(backBuffer);
    current.painted.reset(cairo_region_create());
    current.skipped.reset(cairo_region_create());
    UpdatePass* outer = pass;
    pass = &current;
    DrawTree(top.get(), region.get());
    pass = outer;
    cairo_destroy(current.cr);
    cairo_surface_flush(backBuffer);

    // Everything marked but what was left plain (and painted over by nothing).
    cairo_region_subtract(region.get(), current.skipped.get());
    cairo_region_union(region.get(), current.painted.get());
    // One present for the whole update: a picture must never reach the screen without the
    // caption drawn over it in the same pass.
    std::vector<pellorin::host::PixelRect> areas;
    int pieces = cairo_region_num_rectangles(region.get());
    if (pieces <= kMaxPresentedPieces) {
        for (int i = 0; i < pieces; i++) {
            cairo_rectangle_int_t piece;
            cairo_region_get_rectangle(region.get(), i, &piece);
            areas.push_back(pellorin::host::PixelRect{piece.x, piece.y, piece.width, piece.height});
        }
    } else {
        cairo_rectangle_int_t extents;
        cairo_region_get_extents(region.get(), &extents);
        areas.push_back(pellorin::host::PixelRect{extents.x, extents.y, extents.width, extents.height});
    }
    if (!areas.empty())
        hostWindow->Present(areas);
}
