// Text layout with Pango for one thread. Pango may be used on any thread, but a context
// and its layouts may not be shared, so each thread that measures or draws text gets its
// own, set up once with the desktop's text settings (resolution, family, font options)
// and released when the thread ends. Sizes are in pixels.
#pragma once

#include <pango/pangocairo.h>

#include "Font.h"
#include "Point.h"

namespace pellorin::interface {

class TextContext {
public:
    static TextContext& ForThisThread();

    TextContext(const TextContext&) = delete;
    TextContext& operator=(const TextContext&) = delete;
    ~TextContext();

    // Width of the text laid out on one line; invalid UTF-8 is measured replaced.
    float Width(const char* text, float size);
    font_height Height(float size);
    // Draws the text in cr's current source with its baseline's left end at origin;
    // returns its width.
    float Draw(cairo_t* cr, const char* text, float size, BPoint origin);

private:
    TextContext();
    // The thread's layout holding text at size, until the next call.
    PangoLayout* Layout(const char* text, float size);
    void SetSize(float size);

    PangoFontMap* fFontMap;
    PangoContext* fContext;
    PangoLayout* fLayout;
    PangoFontDescription* fDescription;
    float fSize = 0;
};

}   // namespace pellorin::interface
