/*
 * Estimates the length of a shape's outline from its start tag alone, choosing the formula by
 * element name. Basic shapes are worked out from their attributes, a path is cut at its command
 * letters and followed with a current point, and point lists are summed from one point to the
 * next. The result is capped only at the end, so the sums before it may run past the cap.
 */
#include "SvgOutline.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "SvgAttributes.h"

namespace pellorin::translation {

namespace {

// Outlines longer than this (a million canvases of a million pixels across) count as this.
constexpr double kMaxLength = 1e12;

// A missing attribute, or one without a number, counts as 0. The first number is taken and what
// follows it ignored, so "10px" gives 10.
double Number(std::string_view tag, std::string_view name)
{
    const std::vector<double> numbers = SvgNumbers(SvgAttribute(tag, name));
    return numbers.empty() ? 0 : numbers.front();
}

// The number of values each path command takes.
int ArgumentsOf(char command)
{
    // Setting bit 0x20 makes a capital letter lower-case, so the absolute and relative forms of a
    // command share a case.
    switch (command | 0x20) {
    case 'm':
    case 'l':
    case 't':
        return 2;
    case 'h':
    case 'v':
        return 1;
    case 'c':
        return 6;
    case 's':
    case 'q':
        return 4;
    case 'a':
        return 7;
    default:
        return 0;
    }
}

// The length of path data, a curve counted by its control polygon (never shorter than the
// curve), an arc by half the circumference of its larger radius and its chord.
double PathLength(std::string_view data)
{
    double length = 0;
    double x = 0, y = 0, startX = 0, startY = 0;
    // Adds the straight distance to the new point and makes it the current one, so each call
    // starts where the last ended. "M0 0 h3 v4 z" adds 3, 4 and 5, giving 12.
    auto to = [&](double nx, double ny) {
        length += std::hypot(nx - x, ny - y);
        x = nx, y = ny;
    };
    for (size_t at = 0; at < data.size();) {
        const char command = data[at];
        const int arguments = ArgumentsOf(command);
        // The exponent letter is not among these commands, so a number such as 1e5 is not cut in
        // two.
        const size_t next = data.find_first_of("MmLlHhVvCcSsQqTtAaZz", at + 1);
        if ((command | 0x20) == 'z') {
            // Closing also moves the current point back to the start, from which a relative
            // command after it is measured.
            to(startX, startY);
        } else if (arguments > 0) {
            const std::vector<double> values =
                SvgNumbers(data.substr(at + 1, next == data.npos ? next : next - at - 1));
            const bool relative = (command & 0x20) != 0;
            // A command letter may be followed by several sets of values, each a segment of its
            // own; an incomplete last set is dropped.
            for (size_t i = 0; i + size_t(arguments) <= values.size(); i += size_t(arguments)) {
                const double* v = values.data() + i;
                // The base is fixed before the segment moves the current point, because all points
                // of a relative curve are measured from the segment's start.
                const double baseX = relative ? x : 0, baseY = relative ? y : 0;
                switch (command | 0x20) {
                case 'h':
                    to(baseX + v[0], y);
                    break;
                case 'v':
                    to(x, baseY + v[0]);
                    break;
                case 'a':
                    // The last two of the seven values are the end point. A half circle of radius
                    // 5 from 0,0 to 10,0 counts 5 pi plus its chord of 10, about 25.7.
                    length += std::numbers::pi * std::max(std::abs(v[0]), std::abs(v[1]));
                    to(baseX + v[5], baseY + v[6]);
                    break;
                case 'm':
                    if (i == 0) {   // a move draws nothing; the pairs after it are lines
                        x = baseX + v[0], y = baseY + v[1];
                        startX = x, startY = y;
                        break;
                    }
                    to(baseX + v[0], baseY + v[1]);
                    break;
                default:
                    // Lines have one point, curves their control points and then the end point.
                    // From 0,0 "C0 3 4 3 4 0" adds 3, 4 and 3, giving 10.
                    for (int p = 0; p < arguments; p += 2)
                        to(baseX + v[p], baseY + v[p + 1]);
                }
            }
        }
        at = next == data.npos ? data.size() : next;
    }
    return length;
}

double PointsLength(std::string_view points, bool closed)
{
    const std::vector<double> values = SvgNumbers(points);
    double length = 0;
    for (size_t i = 2; i + 1 < values.size(); i += 2)
        length += std::hypot(values[i] - values[i - 2], values[i + 1] - values[i - 1]);
    // A polygon also has the side from its last point back to its first: "0,0 3,0 3,4" measures 7
    // open and 12 closed.
    if (closed && values.size() >= 4)
        length += std::hypot(values[0] - values[values.size() - 2], values[1] - values[values.size() - 1]);
    return length;
}

}   // namespace

double OutlineLength(std::string_view tag)
{
    // Cutting at a slash as well lets a self-closing tag without attributes, such as "rect/",
    // match its name.
    const std::string_view name = tag.substr(0, tag.find_first_of(" \t\r\n/"));
    double length = 0;
    if (name == "path") {
        length = PathLength(SvgAttribute(tag, "d"));
    } else if (name == "rect") {
        length = 2 * (std::abs(Number(tag, "width")) + std::abs(Number(tag, "height")));
    } else if (name == "circle") {
        length = 2 * std::numbers::pi * std::abs(Number(tag, "r"));
    } else if (name == "ellipse") {
        // The circle around the ellipse stands in for it, being no shorter: radii 3 and 1 give 6
        // pi, about 18.8.
        length = 2 * std::numbers::pi * std::max(std::abs(Number(tag, "rx")), std::abs(Number(tag, "ry")));
    } else if (name == "line") {
        length = std::hypot(Number(tag, "x2") - Number(tag, "x1"), Number(tag, "y2") - Number(tag, "y1"));
    } else if (name == "polyline" || name == "polygon") {
        length = PointsLength(SvgAttribute(tag, "points"), name == "polygon");
    }
    return std::min(length, kMaxLength);
}

}   // namespace pellorin::translation
