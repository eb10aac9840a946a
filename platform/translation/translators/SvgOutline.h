// The outline of an SVG shape as a stroke costs it: its length and its segments (each a
// join or a cap the width of the stroke), read from the shape's start tag.
#pragma once

#include <string_view>

namespace pellorin::translation {

struct Outline {
    double length = 0;   // in user units, at least the outline's own (a curve by its control polygon)
    double segments = 0;
};

// The outline of a shape (path, rect, circle, ellipse, line, polyline, polygon) from its
// start tag, name first; none for other elements.
Outline OutlineOf(std::string_view tag);

}   // namespace pellorin::translation
