// A point in floating-point coordinates; y grows downward.
#pragma once

// Two floats that start at the origin. Comparison is exact, with no tolerance, so sums rounded
// differently can compare unequal, and a NaN coordinate makes a point unequal to itself.
class BPoint {
public:
    constexpr BPoint() = default;
    constexpr BPoint(float px, float py) : x(px), y(py) {}

    constexpr BPoint operator+(const BPoint& o) const { return BPoint(x + o.x, y + o.y); }
    constexpr BPoint operator-(const BPoint& o) const { return BPoint(x - o.x, y - o.y); }
    constexpr bool operator==(const BPoint& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const BPoint& o) const { return !(*this == o); }

    float x = 0;
    float y = 0;
};
