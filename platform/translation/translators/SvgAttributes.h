// Attributes and presentation properties of an SVG element, read from the text of its start
// tag without a parser, for a look at a document before librsvg renders it.
#pragma once

#include <string_view>
#include <vector>

namespace pellorin::translation {

// The value of attribute name in the text of one start tag, or empty.
std::string_view SvgAttribute(std::string_view tag, std::string_view name);

// The value of a presentation property: its declaration in the style attribute, else its
// attribute; empty when the tag sets neither.
std::string_view SvgProperty(std::string_view tag, std::string_view name);

// The numbers of a list, separated by spaces, commas or nothing (as "1-2" or "0.5.5"),
// each finite and at most 10^12 across.
std::vector<double> SvgNumbers(std::string_view list);

}   // namespace pellorin::translation
