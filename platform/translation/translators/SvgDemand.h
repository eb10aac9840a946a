// What an SVG document asks of its renderer besides its canvas, read from its text before
// gdk-pixbuf's SVG loader (librsvg) sees it: that loader can be neither given a budget nor
// stopped once it renders. Filters cost passes over their region per primitive (a
// turbulence one per octave, a convolution or morphology one per kernel cell) and planes
// of it (a blur works in four, and each primitive's result takes one until the filter
// ends); strokes cost the area they cover and a fixed cost per dash; a use draws all that
// the element it refers to asks for again; every picture embedded as a data: URI is
// decoded whole at its own size.
#pragma once

#include <functional>
#include <optional>
#include <span>

#include "SupportDefs.h"

namespace pellorin::translation {

struct SvgDemand {
    uint64 filterPasses = 0;   // per canvas pixel, summed over the filter primitives and their uses
    uint64 drawingPasses = 0;   // per canvas pixel: the area of the strokes drawn, over the canvas's
    uint64 filterPlanes = 0;   // canvas-sized, held at once by the most demanding filter
    uint64 embeddedPixels = 0;   // of the embedded pictures, theirs included
    uint64 mostGradientStops = 0;   // of one gradient
};

// The pixels of an embedded picture, given its bytes (and how deep it is embedded), or
// nothing when it must not be rendered at all.
using EmbeddedPixels = std::function<std::optional<uint64>(std::span<const uint8> picture, int depth)>;

// The demand of the document text; nothing when an embedded picture was refused or its
// elements and uses nest too deep.
std::optional<SvgDemand> MeasureSvg(std::span<const uint8> text, int depth, const EmbeddedPixels& embeddedPixels);

}   // namespace pellorin::translation
