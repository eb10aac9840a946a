#include "TextContext.h"

#include <algorithm>

#include "host/Host.h"

#if defined(__SANITIZE_THREAD__)
// Pango initialises fontconfig and sorts fonts on threads of its own and hands the results
// over with GLib's futex-based locks, and fontconfig guards its caches with atomics of its
// own. None of that is visible to ThreadSanitizer (the libraries are not instrumented), so
// it would report every first use of a font as a race.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:libfontconfig.so\n"
           "race:libglib-2.0.so\n"
           "race:libpango\n";
}
#endif

#if defined(__SANITIZE_ADDRESS__)
// fontconfig keeps a few blocks for the life of the process once it is initialised.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif

namespace pellorin::interface {

TextContext& TextContext::ForThisThread()
{
    thread_local TextContext context;
    return context;
}

TextContext::TextContext()
{
    pellorin::host::TextSettings settings = pellorin::host::Get().GetTextSettings();

    // A font map of the thread's own: Pango's default one would be shared state.
    fFontMap = pango_cairo_font_map_new();
    fContext = pango_font_map_create_context(fFontMap);
    pango_cairo_context_set_resolution(fContext, settings.dpi);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, cairo_antialias_t(settings.antialias));
    cairo_font_options_set_hint_style(options, cairo_hint_style_t(settings.hintStyle));
    cairo_font_options_set_subpixel_order(options, cairo_subpixel_order_t(settings.subpixelOrder));
    cairo_font_options_set_hint_metrics(options, cairo_hint_metrics_t(settings.hintMetrics));
    pango_cairo_context_set_font_options(fContext, options);
    cairo_font_options_destroy(options);

    fLayout = pango_layout_new(fContext);
    // A file name may hold a line break; it is drawn as a glyph, on one line.
    pango_layout_set_single_paragraph_mode(fLayout, TRUE);
    fDescription = pango_font_description_new();
    pango_font_description_set_family(fDescription, settings.fontFamily.c_str());
    SetSize(12);
}

TextContext::~TextContext()
{
    pango_font_description_free(fDescription);
    g_object_unref(fLayout);
    g_object_unref(fContext);
    g_object_unref(fFontMap);
}

void TextContext::SetSize(float size)
{
    size = std::max(size, 1.0f);
    if (size == fSize)
        return;
    fSize = size;
    pango_font_description_set_absolute_size(fDescription, double(size) * PANGO_SCALE);
    pango_layout_set_font_description(fLayout, fDescription);
}

PangoLayout* TextContext::Layout(const char* text, float size)
{
    SetSize(size);
    if (text == nullptr)
        text = "";
    if (g_utf8_validate(text, -1, nullptr)) {
        pango_layout_set_text(fLayout, text, -1);
    } else {
        // Pango refuses invalid UTF-8; names are bytes, so replace what is not text.
        gchar* valid = g_utf8_make_valid(text, -1);
        pango_layout_set_text(fLayout, valid, -1);
        g_free(valid);
    }
    return fLayout;
}

namespace {

float LogicalWidth(PangoLayout* layout)
{
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return float(logical.width) / PANGO_SCALE;
}

}   // namespace

float TextContext::Width(const char* text, float size)
{
    return LogicalWidth(Layout(text, size));
}

font_height TextContext::Height(float size)
{
    SetSize(size);
    PangoFontMetrics* metrics = pango_context_get_metrics(fContext, fDescription, nullptr);
    float ascent = float(pango_font_metrics_get_ascent(metrics)) / PANGO_SCALE;
    float descent = float(pango_font_metrics_get_descent(metrics)) / PANGO_SCALE;
    float height = float(pango_font_metrics_get_height(metrics)) / PANGO_SCALE;
    pango_font_metrics_unref(metrics);
    return font_height{ascent, descent, std::max(height - ascent - descent, 0.0f)};
}

float TextContext::Draw(cairo_t* cr, const char* text, float size, BPoint origin)
{
    PangoLayout* layout = Layout(text, size);
    double baseline = double(pango_layout_get_baseline(layout)) / PANGO_SCALE;
    cairo_move_to(cr, origin.x, origin.y - baseline);
    pango_cairo_show_layout(cr, layout);
    return LogicalWidth(layout);
}

}   // namespace pellorin::interface
