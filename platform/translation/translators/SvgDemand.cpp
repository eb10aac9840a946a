#include "SvgDemand.h"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "SvgAttributes.h"
#include "SvgOutline.h"

namespace pellorin::translation {

namespace {

// Counts taken from attributes are capped, so sums and products of them cannot overflow.
constexpr uint64 kMaxCount = uint64(1) << 20;

// The first numbers of a list such as "3 3" or "2,4", each at least 1 and at most kMaxCount;
// missing ones repeat the first (or are 1 when there is none).
std::pair<uint64, uint64> Numbers(std::string_view list)
{
    const std::string text(list);
    uint64 values[2] = {1, 1};
    const char* at = text.c_str();
    for (int i = 0; i < 2; i++) {
        char* end = nullptr;
        const double value = strtod(at, &end);
        if (end == at) {
            values[i] = i == 0 ? 1 : values[0];
            break;
        }
        values[i] = value < 1 ? 1 : value >= double(kMaxCount) ? kMaxCount : uint64(value);
        at = end;
        while (*at == ',' || *at == ' ')
            at++;
        if (i == 0)
            values[1] = values[0];
    }
    return {values[0], values[1]};
}

// Passes per pixel of one filter primitive, from its start tag.
uint64 PrimitivePasses(std::string_view tag)
{
    if (tag.starts_with("feTurbulence"))
        return Numbers(SvgAttribute(tag, "numOctaves")).first;
    if (tag.starts_with("feConvolveMatrix")) {
        const std::string_view order = SvgAttribute(tag, "order");
        const auto [x, y] = order.empty() ? std::pair<uint64, uint64>(3, 3) : Numbers(order);
        return x * y;
    }
    if (tag.starts_with("feMorphology")) {
        const auto [x, y] = Numbers(SvgAttribute(tag, "radius"));
        return (2 * x + 1) * (2 * y + 1);
    }
    return 1;
}

// Whether a tag whose name starts with "fe" is a filter primitive rather than a part of
// one (a transfer function, a merge input, a light source).
bool IsPrimitive(std::string_view tag)
{
    const std::string_view name = tag.substr(0, tag.find_first_of(" \t\r\n/"));
    return !name.starts_with("feFunc") && name != "feMergeNode" && !name.ends_with("Light");
}

// The bytes of a data: URI: base64 or percent-encoded.
std::vector<uint8> DataBytes(std::string_view uri)
{
    std::vector<uint8> bytes;
    const size_t comma = uri.find(',');
    if (comma == std::string_view::npos)
        return bytes;
    const std::string_view header = uri.substr(0, comma);
    const std::string_view payload = uri.substr(comma + 1);
    if (header.ends_with(";base64")) {
        bytes.resize(payload.size() / 4 * 3 + 3);
        gint state = 0;
        guint save = 0;
        bytes.resize(g_base64_decode_step(payload.data(), payload.size(), bytes.data(), &state, &save));
        return bytes;
    }
    const std::string text(payload);
    gchar* unescaped = g_uri_unescape_string(text.c_str(), nullptr);
    if (unescaped != nullptr)
        bytes.assign(unescaped, unescaped + strlen(unescaped));
    g_free(unescaped);
    return bytes;
}

// How deep elements and the uses in them may nest: libxml2 parses no deeper than 256
// elements, and librsvg follows fewer references than this within them.
constexpr int kMaxDepth = 1024;

// Stroke painted inside an element: stroked or not, its width and the period of its dashes
// (0 for a solid stroke), as the element inherits them.
struct Stroke {
    bool painted = false;
    double width = 1;
    double dashPeriod = 0;
};

Stroke StrokeOf(std::string_view tag, Stroke inherited)
{
    const std::string_view paint = SvgProperty(tag, "stroke");
    if (!paint.empty())
        inherited.painted = paint != "none";
    const std::vector<double> width = SvgNumbers(SvgProperty(tag, "stroke-width"));
    if (!width.empty())
        inherited.width = std::abs(width.front());
    const std::string_view dashes = SvgProperty(tag, "stroke-dasharray");
    if (!dashes.empty()) {
        double period = 0;
        for (const double dash : SvgNumbers(dashes))
            period += std::abs(dash);
        inherited.dashPeriod = period;
    }
    return inherited;
}

// The work of a stroke, in square user units of a canvas of canvasArea: the area it covers,
// which cairo clips to the canvas (so a width beyond the canvas's diagonal counts as that),
// and for dashes the fixed cost of each dash, about that of a 64-unit stretch of stroke of
// its width (librsvg took a quarter of a second over 3,400 dashes 300 wide).
double StrokeWork(double length, const Stroke& stroke, double canvasArea)
{
    if (!stroke.painted || length <= 0 || stroke.width <= 0 || canvasArea <= 0)
        return 0;
    const double width = std::min(stroke.width, std::sqrt(2 * canvasArea));
    double work = std::min(width * length, canvasArea);
    if (stroke.dashPeriod > 0)
        work += length / stroke.dashPeriod * 4 * (width + 16);
    return work;
}

// The work an element asks for each time it is drawn.
struct Work {
    double strokes = 0;   // square user units
    uint64 filterPasses = 0;   // per canvas pixel
};

struct Element {
    bool drawn = true;   // where it stands, not only where it is used
    std::string_view id;
    std::string_view uses;   // the id a use refers to
    std::string_view filter;   // the id of the filter it applies
    std::vector<size_t> children;
    Work own;
    uint64 primitivePasses = 0;   // of a filter element: its primitives' passes
};

// Whether an element holds content drawn only where it is referred to.
bool IsDefinition(std::string_view tag)
{
    const std::string_view name = tag.substr(0, tag.find_first_of(" \t\r\n/"));
    for (const std::string_view definition :
        {"defs", "symbol", "clipPath", "mask", "pattern", "marker", "filter", "linearGradient", "radialGradient"}) {
        if (name == definition)
            return true;
    }
    return false;
}

// The id that a reference ("#id" or "url(#id)") names, or empty.
std::string_view ReferencedId(std::string_view reference)
{
    if (reference.starts_with("url(") && reference.ends_with(")"))
        reference = reference.substr(4, reference.size() - 5);
    return reference.starts_with("#") ? reference.substr(1) : std::string_view();
}

void Add(Work& to, const Work& from, uint64 times = 1)
{
    to.strokes = std::min(1e30, to.strokes + from.strokes * double(times));
    to.filterPasses = std::min(kMaxCount * kMaxCount, to.filterPasses + std::min(kMaxCount, from.filterPasses) * times);
}

// The elements of a document and the work of drawing each with all it contains and all
// it uses, computed once an element.
class ElementTree {
public:
    std::vector<Element> elements;

    // The work of drawing element index: nothing when it nests too deep. A use that refers
    // to an element it is in draws nothing, as librsvg leaves it out.
    std::optional<Work> WorkOf(size_t index, int depth = 0)
    {
        if (fWork.size() < elements.size())
            fWork.resize(elements.size(), std::nullopt), fVisiting.resize(elements.size(), false);
        if (fWork[index])
            return fWork[index];
        if (fVisiting[index])
            return Work();
        if (depth > kMaxDepth)
            return std::nullopt;
        fVisiting[index] = true;
        const Element& element = elements[index];
        Work work = element.own;
        if (const Element* filter = Find(element.filter))
            work.filterPasses = std::min(kMaxCount, work.filterPasses + filter->primitivePasses);
        for (const size_t child : element.children) {
            const std::optional<Work> inner = WorkOf(child, depth + 1);
            if (!inner)
                return std::nullopt;
            Add(work, *inner);
        }
        if (const Element* used = Find(element.uses)) {
            const std::optional<Work> inner = WorkOf(size_t(used - elements.data()), depth + 1);
            if (!inner)
                return std::nullopt;
            Add(work, *inner);
        }
        fVisiting[index] = false;
        fWork[index] = work;
        return work;
    }

private:
    const Element* Find(std::string_view id)
    {
        if (id.empty())
            return nullptr;
        if (fIds.empty()) {
            for (size_t i = 0; i < elements.size(); i++) {
                if (!elements[i].id.empty())
                    fIds.emplace(elements[i].id, i);
            }
        }
        const auto found = fIds.find(id);
        return found == fIds.end() ? nullptr : &elements[found->second];
    }

    std::vector<std::optional<Work>> fWork;
    std::vector<bool> fVisiting;
    std::unordered_map<std::string_view, size_t> fIds;
};

// The area of the root element's user space, which the canvas shows: its view box, else
// its width and height.
double CanvasArea(std::string_view tag)
{
    const std::vector<double> box = SvgNumbers(SvgAttribute(tag, "viewBox"));
    if (box.size() == 4 && box[2] > 0 && box[3] > 0)
        return box[2] * box[3];
    const std::vector<double> width = SvgNumbers(SvgAttribute(tag, "width"));
    const std::vector<double> height = SvgNumbers(SvgAttribute(tag, "height"));
    if (!width.empty() && !height.empty() && width.front() > 0 && height.front() > 0)
        return width.front() * height.front();
    return 0;
}

}   // namespace

std::optional<SvgDemand> MeasureSvg(std::span<const uint8> text, int depth, const EmbeddedPixels& embeddedPixels)
{
    const std::string_view document(reinterpret_cast<const char*>(text.data()), text.size());
    SvgDemand demand;
    // librsvg renders one filter at a time: a blur's four working planes, and one plane
    // for each primitive's result until the filter is done.
    constexpr uint64 kWorkingPlanes = 4;
    uint64 primitives = 0;   // of the filter being read
    uint64 stops = 0;   // of the gradient being read
    double canvasArea = 0;
    ElementTree tree;
    // The open elements, innermost last, with the stroke each gives its content and whether
    // its content is drawn where it stands.
    struct Open {
        size_t index;
        Stroke stroke;
        bool drawn;
    };
    std::vector<Open> open;
    size_t filter = SIZE_MAX;   // the filter element being read
    for (size_t at = document.find('<'); at != std::string_view::npos; at = document.find('<', at + 1)) {
        const size_t end = document.find('>', at);
        const std::string_view tag =
            document.substr(at + 1, (end == std::string_view::npos ? document.size() : end) - at - 1);
        if (tag.starts_with("/")) {
            if (!open.empty())
                open.pop_back();
            continue;
        }
        if (tag.starts_with("!") || tag.starts_with("?"))
            continue;
        if (tag.starts_with("svg") && tree.elements.empty())
            canvasArea = CanvasArea(tag);
        if (tag.starts_with("filter"))
            primitives = 0, filter = tree.elements.size();
        if (tag.starts_with("linearGradient") || tag.starts_with("radialGradient"))
            stops = 0;
        if (tag.starts_with("stop")) {
            stops = std::min(kMaxCount, stops + 1);
            demand.mostGradientStops = std::max(demand.mostGradientStops, stops);
        }
        if (tag.starts_with("fe")) {
            const uint64 passes = PrimitivePasses(tag);
            demand.filterPasses = std::min(kMaxCount * kMaxCount, demand.filterPasses + passes);
            if (filter < tree.elements.size())
                tree.elements[filter].primitivePasses =
                    std::min(kMaxCount, tree.elements[filter].primitivePasses + passes);
        }
        if (tag.starts_with("fe") && IsPrimitive(tag)) {
            primitives = std::min(kMaxCount, primitives + 1);
            demand.filterPlanes = std::max(demand.filterPlanes, kWorkingPlanes + primitives);
        }
        if (tag.starts_with("image") || tag.starts_with("feImage")) {
            const std::string_view href = SvgAttribute(tag, "href");
            if (href.starts_with("data:")) {
                const std::optional<uint64> pixels = embeddedPixels(DataBytes(href.substr(5)), depth + 1);
                if (!pixels)
                    return std::nullopt;
                demand.embeddedPixels = std::min(kMaxCount * kMaxCount, demand.embeddedPixels + *pixels);
            }
        }

        const Stroke stroke = StrokeOf(tag, open.empty() ? Stroke() : open.back().stroke);
        Element element;
        element.drawn = open.empty() || open.back().drawn;
        element.id = SvgAttribute(tag, "id");
        if (tag.starts_with("use"))
            element.uses = ReferencedId(SvgAttribute(tag, "href"));
        element.filter = ReferencedId(SvgProperty(tag, "filter"));
        element.own.strokes = StrokeWork(OutlineLength(tag), stroke, canvasArea);
        const size_t index = tree.elements.size();
        if (!open.empty())
            tree.elements[open.back().index].children.push_back(index);
        tree.elements.push_back(element);
        if (!tag.ends_with("/"))
            open.push_back({index, stroke, element.drawn && !IsDefinition(tag)});
    }

    // An element outside definitions is drawn where it stands, and a use draws what it
    // refers to there, again and again when uses refer to uses.
    Work total;
    for (size_t i = 0; i < tree.elements.size(); i++) {
        const std::optional<Work> work = tree.WorkOf(i);
        if (!work)
            return std::nullopt;
        if (!tree.elements[i].drawn)
            continue;
        Add(total, {tree.elements[i].own.strokes, 0});   // its filter's primitives are counted where they stand
        if (!tree.elements[i].uses.empty())
            Add(total, *work);
    }
    demand.filterPasses = std::min(kMaxCount * kMaxCount, demand.filterPasses + total.filterPasses);
    demand.drawingPasses = canvasArea > 0 ? uint64(std::min(1e12, std::ceil(total.strokes / canvasArea))) : 0;
    return demand;
}

}   // namespace pellorin::translation
