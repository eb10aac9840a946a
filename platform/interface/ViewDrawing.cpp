// BView's drawing calls. Each reaches the back buffer through its one entry, telling it
// what the call may change, so the view colour is filled there first; the context it gets
// is the view's (translated to the view, clipped to the update area).
#include "View.h"

#include <cairo.h>

#include "Bitmap.h"
#include "TextContext.h"
#include "ViewImpl.h"
#include "WindowImpl.h"

using pellorin::interface::Reach;
using pellorin::interface::Surface;
using pellorin::interface::TextContext;

namespace {

void SetSource(cairo_t* cr, rgb_color color)
{
    cairo_set_source_rgba(cr, color.red / 255.0, color.green / 255.0, color.blue / 255.0, color.alpha / 255.0);
}

}   // namespace

bool BView::Impl::Paint(const Reach& reach, const std::function<void(cairo_t*)>& draw) const
{
    return window != nullptr && window->fImpl->backBuffer.Draw(self, reach, draw);
}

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
    float size = fImpl->font.Size();
    BPoint pen = fImpl->pen;
    float width = 0;
    // Widened for glyph positions the target may round differently and for subpixel
    // filtering.
    constexpr double kInkMargin = 2;
    Reach ink = Reach::Ink([&](cairo_t* cr) { context.Draw(cr, text, size, pen); }, kInkMargin);
    bool drawn = fImpl->Paint(ink, [&](cairo_t* cr) {
        SetSource(cr, fImpl->highColor);
        width = context.Draw(cr, text, size, pen);
    });
    if (!drawn)
        width = context.Width(text, size);
    fImpl->pen.x += width;
}

void BView::DrawString(const char* text, BPoint where, escapement_delta* delta)
{
    MovePenTo(where);
    DrawString(text, delta);
}

void BView::DrawBitmap(const BBitmap* bitmap, BPoint where)
{
    if (bitmap == nullptr || bitmap->Bits() == nullptr)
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
    Surface surface(cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(bitmap->Bits()), format, width, height, bitmap->BytesPerRow()));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return;
    Reach box =
        Reach::Box(where.x, where.y, double(where.x) + width, double(where.y) + height, format == CAIRO_FORMAT_RGB24);
    fImpl->Paint(box, [&](cairo_t* cr) {
        // The origin goes through unrounded; the nearest filter puts every picture pixel
        // on one whole pixel, unsmoothed.
        cairo_set_source_surface(cr, surface.get(), where.x, where.y);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
    });
}

void BView::DrawBitmap(const BBitmap* bitmap)
{
    DrawBitmap(bitmap, BPoint(0, 0));
}

void BView::FillRect(BRect rect)
{
    if (!rect.IsValid())
        return;
    fImpl->Paint(Reach::Box(rect.left, rect.top, rect.right + 1.0, rect.bottom + 1.0), [&](cairo_t* cr) {
        SetSource(cr, fImpl->highColor);
        // A rectangle covers its right and bottom pixels too.
        cairo_rectangle(cr, rect.left, rect.top, rect.Width() + 1, rect.Height() + 1);
        cairo_fill(cr);
    });
}

void BView::StrokeRect(BRect rect)
{
    if (!rect.IsValid())
        return;
    // The outline, widened by its line width on every side.
    fImpl->Paint(Reach::Box(rect.left - 1.0, rect.top - 1.0, rect.right + 2.0, rect.bottom + 2.0), [&](cairo_t* cr) {
        SetSource(cr, fImpl->highColor);
        cairo_set_line_width(cr, 1);
        // Through the pixel centres, so the outline is the rectangle's outermost pixels.
        cairo_rectangle(cr, rect.left + 0.5, rect.top + 0.5, rect.Width(), rect.Height());
        cairo_stroke(cr);
    });
}
