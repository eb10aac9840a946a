#include "SvgDemand.h"

#include <glib.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace pellorin::translation {

namespace {

// Counts taken from attributes are capped, so sums and products of them cannot overflow.
constexpr uint64 kMaxCount = uint64(1) << 20;

// The value of attribute name in the text of one start tag, or empty.
std::string_view Attribute(std::string_view tag, std::string_view name)
{
    for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        const bool starts = at > 0
            && (tag[at - 1] == ' ' || tag[at - 1] == '\t' || tag[at - 1] == '\n' || tag[at - 1] == '\r'
                || tag[at - 1] == ':');
        size_t next = at + name.size();
        while (next < tag.size() && (tag[next] == ' ' || tag[next] == '\t' || tag[next] == '\n' || tag[next] == '\r'))
            next++;
        if (!starts || next + 1 >= tag.size() || tag[next] != '=')
            continue;
        next++;
        while (next < tag.size() && (tag[next] == ' ' || tag[next] == '\t' || tag[next] == '\n' || tag[next] == '\r'))
            next++;
        if (next >= tag.size() || (tag[next] != '"' && tag[next] != '\''))
            continue;
        const size_t end = tag.find(tag[next], next + 1);
        if (end == std::string_view::npos)
            return {};
        return tag.substr(next + 1, end - next - 1);
    }
    return {};
}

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
        return Numbers(Attribute(tag, "numOctaves")).first;
    if (tag.starts_with("feConvolveMatrix")) {
        const std::string_view order = Attribute(tag, "order");
        const auto [x, y] = order.empty() ? std::pair<uint64, uint64>(3, 3) : Numbers(order);
        return x * y;
    }
    if (tag.starts_with("feMorphology")) {
        const auto [x, y] = Numbers(Attribute(tag, "radius"));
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

}   // namespace

std::optional<SvgDemand> MeasureSvg(std::span<const uint8> text, int depth, const EmbeddedPixels& embeddedPixels)
{
    const std::string_view document(reinterpret_cast<const char*>(text.data()), text.size());
    SvgDemand demand;
    // librsvg renders one filter at a time: a blur's four working planes, and one plane
    // for each primitive's result until the filter is done.
    constexpr uint64 kWorkingPlanes = 4;
    uint64 primitives = 0;   // of the filter being read
    for (size_t at = document.find('<'); at != std::string_view::npos; at = document.find('<', at + 1)) {
        const size_t end = document.find('>', at);
        const std::string_view tag =
            document.substr(at + 1, (end == std::string_view::npos ? document.size() : end) - at - 1);
        if (tag.starts_with("filter"))
            primitives = 0;
        if (tag.starts_with("fe"))
            demand.filterPasses = std::min(kMaxCount * kMaxCount, demand.filterPasses + PrimitivePasses(tag));
        if (tag.starts_with("fe") && IsPrimitive(tag)) {
            primitives = std::min(kMaxCount, primitives + 1);
            demand.filterPlanes = std::max(demand.filterPlanes, kWorkingPlanes + primitives);
        }
        if (tag.starts_with("image") || tag.starts_with("feImage")) {
            const std::string_view href = Attribute(tag, "href");
            if (href.starts_with("data:")) {
                const std::optional<uint64> pixels = embeddedPixels(DataBytes(href.substr(5)), depth + 1);
                if (!pixels)
                    return std::nullopt;
                demand.embeddedPixels = std::min(kMaxCount * kMaxCount, demand.embeddedPixels + *pixels);
            }
        }
    }
    return demand;
}

}   // namespace pellorin::translation
