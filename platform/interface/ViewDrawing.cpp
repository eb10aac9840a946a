// BView's drawing calls. They draw into the back buffer through the context the window
// sets up for Draw (translated to the view, clipped to the update area), each first telling
// the window the device pixels it may change, so the view colour is filled there first.
#include "View.h"

#include <cairo.h>

#include <algorithm>

#include "Bitmap.h"
#include "TextContext.h"
#include "ViewImpl.h"
#include "WindowImpl.h"

namespace {

void SetSource(cairo_t* cr, rgb_color color)
{
    cairo_set_source_rgba(cr, color.red / 255.0, color.green / 255.0, color.blue / 255.0, color.alpha / 255.0);
}

// Device pixels per unit of the back buffer that cr draws into.
double DeviceScale(cairo_t* cr)
{
    double scale = 1;
    cairo_surface_get_device_scale(cairo_get_target(cr), &scale, nullptr);
    return scale;
}

// A box in the view's coordinates in device pixels. The window only ever translates a
// view's context, so the corners bound it; cairo's device space is still in units.
DeviceBox ToDevice(cairo_t* cr, double x0, double y0, double x1, double y1)
{
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    double scale = DeviceScale(cr);
    return DeviceBox{
        std::min(x0, x1) * scale, std::min(y0, y1) * scale, std::max(x0, x1) * scale, std::max(y0, y1) * scale};
}

// The device pixels text drawn at origin inks: the same call recorded, not rasterised,
// measured, and widened for glyph positions the target may round differently and for
// subpixel filtering.
DeviceBox TextInk(cairo_t* cr, TextContext& context, const char* text, float size, BPoint origin)
{
    constexpr double kMargin = 2;
    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* measure = cairo_create(recording);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    cairo_set_matrix(measure, &matrix);
    context.Draw(measure, text, size, origin);
    cairo_destroy(measure);
    DeviceBox box = DeviceBox::Everything();
    if (cairo_surface_status(recording) == CAIRO_STATUS_SUCCESS) {
        double x, y, width, height;
        cairo_recording_surface_ink_extents(recording, &x, &y, &width, &height);
        double scale = DeviceScale(cr);
        box = DeviceBox{(x - kMargin) * scale, (y - kMargin) * scale, (x + width + kMargin) * scale,
            (y + height + kMargin) * scale};
    }
    cairo_surface_destroy(recording);
    return box;
}

}   // namespace

void BView::MovePenTo(BPoint point)
{
    fImpl->pen = point;
}

void BView::MovePenTo(float x, float y)
{
    fImpl->pen = BPoint(x, y);
}

BPoint BView::PenLocation() const
{
    return fImpl->pen;
}

// The escapement delta (extra space between characters) is not applied: text is laid
// out as StringWidth measures it.
void BView::DrawString(const char* text, escapement_delta*)
{
    if (text == nullptr)
        return;
    TextContext& context = TextContext::ForThisThread();
    float width;
    if (cairo_t* cr = fImpl->cr) {
        fImpl->window->fImpl->BeforeDrawing(TextInk(cr, context, text, fImpl->font.Size(), fImpl->pen), false);
        cairo_save(cr);
        SetSource(cr, fImpl->highColor);
        width = context.Draw(cr, text, fImpl->font.Size(), fImpl->pen);
        cairo_restore(cr);
    } else {
        width = context.Width(text, fImpl->font.Size());
    }
    fImpl->pen.x += width;
}

void BView::DrawString(const char* text, BPoint where, escapement_delta* delta)
{
    MovePenTo(where);
    DrawString(text, delta);
}

void BView::DrawBitmap(const BBitmap* bitmap, BPoint where)
{
    cairo_t* cr = fImpl->cr;
    if (cr == nullptr || bitmap == nullptr || bitmap->Bits() == nullptr)
        return;
    cairo_format_t format;
    switch (bitmap->ColorSpace()) {
    case B_RGB32:
        format = CAIRO_FORMAT_RGB24;
        break;
    case B_RGBA32:
        format = CAIRO_FORMAT_ARGB32;
        break;
    default:
        return;   // no other layout reaches the screen
    }
    BRect bounds = bitmap->Bounds();
    int width = int(bounds.Width()) + 1;
    int height = int(bounds.Height()) + 1;
    // The bitmap's own memory, not a copy: drawing a picture costs only the part that
    // lies in the clip.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(bitmap->Bits()), format, width, height, bitmap->BytesPerRow());
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        DeviceBox box = ToDevice(cr, where.x, where.y, double(where.x) + width, double(where.y) + height);
        fImpl->window->fImpl->BeforeDrawing(box, format == CAIRO_FORMAT_RGB24);
        cairo_save(cr);
        // The origin goes through unrounded; the nearest filter puts every picture pixel
        // on one whole pixel, unsmoothed.
        cairo_set_source_surface(cr, surface, where.x, where.y);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    cairo_surface_destroy(surface);
}

void BView::DrawBitmap(const BBitmap* bitmap)
{
    DrawBitmap(bitmap, BPoint(0, 0));
}

void BView::FillRect(BRect rect)
{
    cairo_t* cr = fImpl->cr;
    if (cr == nullptr || !rect.IsValid())
        return;
    fImpl->window->fImpl->BeforeDrawing(ToDevice(cr, rect.left, rect.top, rect.right + 1.0, rect.bottom + 1.0), false);
    cairo_save(cr);
    SetSource(cr, fImpl->highColor);
    // A rectangle covers its right and bottom pixels too.
    cairo_rectangle(cr, rect.left, rect.top, rect.Width() + 1, rect.Height() + 1);
    cairo_fill(cr);
    cairo_restore(cr);
}

void BView::StrokeRect(BRect rect)
{
    cairo_t* cr = fImpl->cr;
    if (cr == nullptr || !rect.IsValid())
        return;
    // The outline, widened by its line width on every side.
    fImpl->window->fImpl->BeforeDrawing(
        ToDevice(cr, rect.left - 1.0, rect.top - 1.0, rect.right + 2.0, rect.bottom + 2.0), false);
    cairo_save(cr);
    SetSource(cr, fImpl->highColor);
    cairo_set_line_width(cr, 1);
    // Through the pixel centres, so the outline is the rectangle's outermost pixels.
    cairo_rectangle(cr, rect.left + 0.5, rect.top + 0.5, rect.Width(), rect.Height());
    cairo_stroke(cr);
    cairo_restore(cr);
}
