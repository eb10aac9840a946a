// BView's drawing calls. They draw into the back buffer through the context the window
// sets up for Draw (translated to the view, clipped to the update area).
#include "View.h"

#include <cairo.h>

#include "Bitmap.h"
#include "TextContext.h"
#include "ViewImpl.h"

namespace {

void SetSource(cairo_t* cr, rgb_color color)
{
    cairo_set_source_rgba(cr, color.red / 255.0, color.green / 255.0, color.blue / 255.0, color.alpha / 255.0);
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
    // The bitmap's own memory, not a copy: drawing a picture costs only the part that
    // lies in the clip.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(static_cast<unsigned char*>(bitmap->Bits()),
        format, int(bounds.Width()) + 1, int(bounds.Height()) + 1, bitmap->BytesPerRow());
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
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
    cairo_save(cr);
    SetSource(cr, fImpl->highColor);
    cairo_set_line_width(cr, 1);
    // Through the pixel centres, so the outline is the rectangle's outermost pixels.
    cairo_rectangle(cr, rect.left + 0.5, rect.top + 0.5, rect.Width(), rect.Height());
    cairo_stroke(cr);
    cairo_restore(cr);
}
