// The back buffer's updates: a fill is skipped where the back buffer still holds the view
// colour from an earlier one, and waits until a drawing call reaches it, so what an opaque
// picture covers is never filled first.
#include "BackBuffer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "View.h"

namespace pellorin::interface {

namespace {

// Above this many rectangles one bounding box is cheaper to present than the pieces.
constexpr int kMaxPresentedPieces = 8;

Region Copy(const cairo_region_t* region)
{
    return Region(cairo_region_copy(region));
}

bool SameColour(rgb_color a, rgb_color b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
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

// A box with infinite edges: what a drawing call may change when nothing better is known,
// all of its clip.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The whole pixels of a device box: those it touches (outward) or covers wholly (inward),
// cut to the buffer. A box with NaN edges touches everything and covers nothing.
cairo_rectangle_int_t BoxPixels(double x0, double y0, double x1, double y1, bool outward, int32 width, int32 height)
{
    if (std::isnan(x0) || std::isnan(y0) || std::isnan(x1) || std::isnan(y1)) {
        x0 = y0 = outward ? -kInfinity : 0;
        x1 = y1 = outward ? kInfinity : 0;
    }
    // Clamped as doubles first: a huge or negative value must not overflow an int.
    auto cut = [](double value, int32 limit) { return int32(std::clamp(value, 0.0, double(limit))); };
    auto low = [outward](double v) { return outward ? std::floor(v) : std::ceil(v); };
    auto high = [outward](double v) { return outward ? std::ceil(v) : std::floor(v); };
    int32 left = cut(low(x0), width);
    int32 top = cut(low(y0), height);
    int32 right = cut(high(x1), width);
    int32 bottom = cut(high(y1), height);
    return cairo_rectangle_int_t{left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

// A surface of width x height device pixels at scale holding old's pixels where they were
// (old may be NULL); what no view paints shows the default view colour, so a resize
// repaints only what it exposes.
Surface Resized(cairo_surface_t* old, int32 width, int32 height, int32 scale)
{
    Surface fresh(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    cairo_surface_set_device_scale(fresh.get(), scale, scale);
    Context cr(cairo_create(fresh.get()));
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
    if (old != nullptr) {
        cairo_set_source_surface(cr.get(), old, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_NEAREST);
        cairo_paint(cr.get());
    }
    cr.reset();
    cairo_surface_flush(fresh.get());
    return fresh;
}

}   // namespace

Reach Reach::Box(double left, double top, double right, double bottom, bool opaque)
{
    Reach reach;
    reach.left = left;
    reach.top = top;
    reach.right = right;
    reach.bottom = bottom;
    reach.opaque = opaque;
    return reach;
}

Reach Reach::Ink(std::function<void(cairo_t*)> trace, double margin)
{
    Reach reach;
    reach.trace = std::move(trace);
    reach.margin = margin;
    return reach;
}

BackBuffer::BackBuffer() : fMarked(cairo_region_create())
{
}

BackBuffer::~BackBuffer() = default;

int32 BackBuffer::Width() const
{
    return cairo_image_surface_get_width(fSurface.get());
}

int32 BackBuffer::Height() const
{
    return cairo_image_surface_get_height(fSurface.get());
}

void BackBuffer::Resize(int32 width, int32 height, int32 scale)
{
    // Marks in device pixels of another scale name other pixels.
    if (scale != fScale)
        fMarked.reset(cairo_region_create());
    fScale = scale;
    width = std::max(width, 1) * scale;
    height = std::max(height, 1) * scale;
    double oldScale = 0;
    if (fSurface != nullptr)
        cairo_surface_get_device_scale(fSurface.get(), &oldScale, nullptr);
    if (fSurface != nullptr && Width() == width && Height() == height && oldScale == scale)
        return;
    fSurface = Resized(fSurface.get(), width, height, scale);
    // The front likewise, from its own pixels: it never shows what an update has not
    // finished.
    Surface front = Resized(fFront.get(), width, height, scale);
    {
        std::lock_guard<std::mutex> guard(fShared.lock);
        std::swap(fFront, front);
        fShared.buffer.data = cairo_image_surface_get_data(fFront.get());
        fShared.buffer.width = width;
        fShared.buffer.height = height;
        fShared.buffer.stride = cairo_image_surface_get_stride(fFront.get());
        fShared.buffer.scale = scale;
    }
    ForgetPlainAreas();
    // Marks outside the new size can never be painted.
    cairo_rectangle_int_t all = {0, 0, width, height};
    cairo_region_intersect_rectangle(fMarked.get(), &all);
}

cairo_rectangle_int_t BackBuffer::PixelCover(BRect area) const
{
    return BoxPixels(area.left * double(fScale), area.top * double(fScale), (area.right + 1.0) * fScale,
        (area.bottom + 1.0) * fScale, true, Width(), Height());
}

bool BackBuffer::Mark(BRect area)
{
    if (fSurface == nullptr)
        return false;
    cairo_rectangle_int_t cover = PixelCover(area);
    if (cover.width == 0 || cover.height == 0)
        return false;
    cairo_region_union_rectangle(fMarked.get(), &cover);
    return true;
}

cairo_region_t* BackBuffer::PlainArea(const BView* view)
{
    for (PlainPixels& area : fPlainAreas) {
        if (area.view == view)
            return area.pixels.get();
    }
    fPlainAreas.push_back({view, Region(cairo_region_create())});
    return fPlainAreas.back().pixels.get();
}

void BackBuffer::ForgetPlainAreas()
{
    fPlainAreas.clear();
}

BackBuffer::Pass& BackBuffer::CurrentPass() const
{
    assert(fPass != nullptr && "drawn only within an update");
    return *fPass;
}

void BackBuffer::CopyToFront(const std::vector<pellorin::host::PixelRect>& areas)
{
    // Both have the same size and format (Resize makes them together).
    const uint8* from = cairo_image_surface_get_data(fSurface.get());
    uint8* to = cairo_image_surface_get_data(fFront.get());
    const int32 stride = cairo_image_surface_get_stride(fSurface.get());
    for (const pellorin::host::PixelRect& area : areas) {
        for (int32 y = area.y; y < area.y + area.height; y++) {
            size_t offset = size_t(y) * size_t(stride) + size_t(area.x) * 4;
            memcpy(to + offset, from + offset, size_t(area.width) * 4);
        }
    }
}

void BackBuffer::FillViewColour(const cairo_region_t* area)
{
    Pass& current = CurrentPass();
    if (cairo_region_is_empty(area))
        return;
    cairo_t* cr = current.cr.get();
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    AddToPath(cr, area, fScale);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(cr, current.colour.red / 255.0, current.colour.green / 255.0, current.colour.blue / 255.0);
    cairo_fill(cr);
    cairo_restore(cr);

    for (PlainPixels& plain : fPlainAreas)
        cairo_region_subtract(plain.pixels.get(), area);
    // A Draw that changed its own colour leaves pixels of the old one.
    if (SameColour(current.view->ViewColor(), current.colour))
        cairo_region_union(PlainArea(current.view), area);
    cairo_region_union(current.painted.get(), area);
}

void BackBuffer::Update(const std::function<void()>& drawViews, pellorin::host::Window* host)
{
    assert(fPass == nullptr && "no update runs inside another");
    if (cairo_region_is_empty(fMarked.get()))
        return;
    Pass current;
    // What Draw marks goes into the next update, not into this one.
    current.marked = std::exchange(fMarked, Region(cairo_region_create()));
    current.cr.reset(cairo_create(fSurface.get()));
    current.painted.reset(cairo_region_create());
    current.skipped.reset(cairo_region_create());
    fPass = &current;
    drawViews();
    fPass = nullptr;
    current.cr.reset();
    cairo_surface_flush(fSurface.get());

    // Everything marked but what was left plain (and painted over by nothing), within
    // the buffer as it is now (a Draw may have resized it).
    cairo_region_t* region = current.marked.get();
    cairo_region_subtract(region, current.skipped.get());
    cairo_region_union(region, current.painted.get());
    cairo_rectangle_int_t all = {0, 0, Width(), Height()};
    cairo_region_intersect_rectangle(region, &all);
    // One present for the whole update: a picture must never reach the screen without the
    // caption drawn over it in the same pass.
    std::vector<pellorin::host::PixelRect> areas;
    int pieces = cairo_region_num_rectangles(region);
    if (pieces <= kMaxPresentedPieces) {
        for (int i = 0; i < pieces; i++) {
            cairo_rectangle_int_t piece;
            cairo_region_get_rectangle(region, i, &piece);
            areas.push_back(pellorin::host::PixelRect{piece.x, piece.y, piece.width, piece.height});
        }
    } else {
        cairo_rectangle_int_t extents;
        cairo_region_get_extents(region, &extents);
        areas.push_back(pellorin::host::PixelRect{extents.x, extents.y, extents.width, extents.height});
    }
    if (areas.empty())
        return;
    // The desktop reads the front only as a whole update: the copy and the present are
    // one critical section, and no program code runs in it.
    std::lock_guard<std::mutex> guard(fShared.lock);
    CopyToFront(areas);
    host->Present(areas);
}

void BackBuffer::DrawView(BView* view, BRect visible, BPoint origin)
{
    Pass& pass = CurrentPass();
    cairo_t* cr = pass.cr.get();
    cairo_rectangle_int_t cover = PixelCover(visible);
    Region part(cairo_region_create_rectangle(&cover));
    cairo_region_intersect(part.get(), pass.marked.get());
    if (!visible.IsValid() || cairo_region_is_empty(part.get()))
        return;
    cairo_save(cr);
    AddToPath(cr, part.get(), fScale);
    cairo_clip(cr);

    // What still holds this view's colour is neither filled nor presented.
    pass.pending = Copy(part.get());
    cairo_region_t* plain = PlainArea(view);
    cairo_region_subtract(pass.pending.get(), plain);
    Region unchanged = Copy(part.get());
    cairo_region_intersect(unchanged.get(), plain);
    cairo_region_union(pass.skipped.get(), unchanged.get());
    pass.view = view;
    pass.colour = view->ViewColor();
    pass.clip = std::move(part);

    cairo_translate(cr, origin.x, origin.y);
    // The units the clip touches.
    cairo_rectangle_int_t extents;
    cairo_region_get_extents(pass.clip.get(), &extents);
    BRect updateRect(std::floor(extents.x / float(fScale)) - origin.x, std::floor(extents.y / float(fScale)) - origin.y,
        std::ceil((extents.x + extents.width) / float(fScale)) - 1 - origin.x,
        std::ceil((extents.y + extents.height) / float(fScale)) - 1 - origin.y);
    view->Draw(updateRect);
    FillViewColour(pass.pending.get());
    pass.view = nullptr;
    pass.pending.reset();
    pass.clip.reset();
    cairo_restore(cr);
}

BackBuffer::DeviceBox BackBuffer::DeviceBoxOf(const Reach& reach) const
{
    cairo_t* cr = CurrentPass().cr.get();
    if (reach.trace) {
        // The same call recorded, not rasterised, and measured.
        Surface recording(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr));
        Context measure(cairo_create(recording.get()));
        cairo_matrix_t matrix;
        cairo_get_matrix(cr, &matrix);
        cairo_set_matrix(measure.get(), &matrix);
        reach.trace(measure.get());
        measure.reset();
        if (cairo_surface_status(recording.get()) != CAIRO_STATUS_SUCCESS)
            return DeviceBox{-kInfinity, -kInfinity, kInfinity, kInfinity};
        double x, y, width, height;
        cairo_recording_surface_ink_extents(recording.get(), &x, &y, &width, &height);
        return DeviceBox{(x - reach.margin) * fScale, (y - reach.margin) * fScale, (x + width + reach.margin) * fScale,
            (y + height + reach.margin) * fScale};
    }
    // The view's context is only ever translated, so the corners bound the box; cairo's
    // device space is still in units.
    double x0 = reach.left, y0 = reach.top, x1 = reach.right, y1 = reach.bottom;
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    return DeviceBox{
        std::min(x0, x1) * fScale, std::min(y0, y1) * fScale, std::max(x0, x1) * fScale, std::max(y0, y1) * fScale};
}

void BackBuffer::BeforeDrawing(DeviceBox box, bool opaque)
{
    Pass& pass = CurrentPass();
    if (opaque) {
        // Nearest sampling puts a picture pixel on every destination pixel wholly inside the
        // picture's box, whatever the fraction of its origin: no fill needed there.
        cairo_rectangle_int_t covered = BoxPixels(box.x0, box.y0, box.x1, box.y1, false, Width(), Height());
        cairo_region_subtract_rectangle(pass.pending.get(), &covered);
    }
    cairo_rectangle_int_t touched = BoxPixels(box.x0, box.y0, box.x1, box.y1, true, Width(), Height());
    Region area(cairo_region_create_rectangle(&touched));
    cairo_region_intersect(area.get(), pass.clip.get());
    Region due = Copy(pass.pending.get());
    cairo_region_intersect(due.get(), area.get());
    cairo_region_subtract(pass.pending.get(), due.get());
    FillViewColour(due.get());
    for (PlainPixels& plain : fPlainAreas)
        cairo_region_subtract(plain.pixels.get(), area.get());
    cairo_region_union(pass.painted.get(), area.get());
}

bool BackBuffer::Draw(const BView* view, const Reach& reach, const std::function<void(cairo_t*)>& draw)
{
    if (fPass == nullptr || fPass->view != view)
        return false;
    BeforeDrawing(DeviceBoxOf(reach), reach.opaque);
    cairo_t* cr = CurrentPass().cr.get();
    cairo_save(cr);
    draw(cr);
    cairo_restore(cr);
    return true;
}

}   // namespace pellorin::interface
