// The length of an SVG shape's outline, which a stroke follows, read from the shape's start
// tag.
#pragma once

#include <string_view>

namespace pellorin::translation {

// The outline's length of a shape (path, rect, circle, ellipse, line, polyline, polygon)
// from its start tag, name first, in user units: at least its own (a curve counts as its
// control polygon); 0 for other elements.
double OutlineLength(std::string_view tag);

}   // namespace pellorin::translation
