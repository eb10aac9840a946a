/*
 * Pulls attribute values, style properties and number lists out of the raw text of a start tag by
 * plain string search, keeping no state between calls. A property lookup tries the style attribute
 * first and falls back on the attribute of the same name, both through the same attribute search.
 * The views returned point into the caller's tag, so that text must outlive them, while numbers
 * come back as copies.
 */
#include "SvgAttributes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace pellorin::translation {

namespace {

constexpr double kMaxNumber = 1e12;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsNumberStart(char c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
}

}   // namespace

std::string_view SvgAttribute(std::string_view tag, std::string_view name)
{
    // A hit counts only as a whole name, after white space or a colon and before an equals sign:
    // "width" is not found in "stroke-width", but "href" is found in "xlink:href".
    for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        const bool starts = at > 0 && (IsSpace(tag[at - 1]) || tag[at - 1] == ':');
        size_t next = at + name.size();
        while (next < tag.size() && IsSpace(tag[next]))
            next++;
        if (!starts || next + 1 >= tag.size() || tag[next] != '=')
            continue;
        next++;
        while (next < tag.size() && IsSpace(tag[next]))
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

std::string_view SvgProperty(std::string_view tag, std::string_view name)
{
    const std::string_view style = SvgAttribute(tag, "style");
    // The first declaration of the name wins, even with an empty value. In "fill:red; stroke:
    // blue", "stroke" gives "blue".
    for (size_t at = 0; at < style.size();) {
        const size_t end = std::min(style.find(';', at), style.size());
        const std::string_view declaration = style.substr(at, end - at);
        const size_t colon = declaration.find(':');
        if (colon != std::string_view::npos && Trimmed(declaration.substr(0, colon)) == name)
            return Trimmed(declaration.substr(colon + 1));
        at = end + 1;
    }
    return SvgAttribute(tag, name);
}

std::vector<double> SvgNumbers(std::string_view list)
{
    std::vector<double> numbers;
    // strtod needs a terminating zero, which a view need not have.
    const std::string text(list);
    const char* at = text.c_str();
    while (*at != '\0') {
        if (!IsNumberStart(*at)) {
            at++;
            continue;
        }
        char* end = nullptr;
        const double value = strtod(at, &end);
        // A lone sign or point is no number; stepping over it keeps the loop moving.
        if (end == at) {
            at++;
            continue;
        }
        // 1e15 becomes 1e12, while 1e999, which strtod turns into infinity, becomes 0.
        numbers.push_back(std::isfinite(value) ? std::clamp(value, -kMaxNumber, kMaxNumber) : 0);
        at = end;
    }
    return numbers;
}

}   // namespace pellorin::translation
