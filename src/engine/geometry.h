// Points, sizes and rectangles in logical pixels (floats: tweens move by fractions).
#pragma once

#include <algorithm>

struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Component by component, not a dot product.
    constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
    constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    // Exact float comparison, with no tolerance for rounding.
    constexpr bool operator==(const Vec2&) const = default;
};

// Takes each axis on its own, so the result may equal neither argument: (1, 5) and (3, 2) give (3,
// 5).
constexpr Vec2 max(Vec2 a, Vec2 b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }
// t is not clamped: 0 gives a, and values outside 0 to 1 run past the ends.
constexpr Vec2 lerp(Vec2 a, Vec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

struct Rect2 {
    Vec2 pos;
    Vec2 size;

    constexpr Rect2() = default;
    constexpr Rect2(Vec2 p, Vec2 s) : pos(p), size(s) {}
    constexpr Rect2(float x, float y, float w, float h) : pos(x, y), size(w, h) {}

    constexpr float left() const { return pos.x; }
    constexpr float top() const { return pos.y; }
    constexpr float right() const { return pos.x + size.x; }
    constexpr float bottom() const { return pos.y + size.y; }
    constexpr Vec2 end() const { return pos + size; }
    constexpr bool empty() const { return size.x <= 0 || size.y <= 0; }
    // Half-open: a point on the right or bottom edge lies outside.
    constexpr bool contains(Vec2 p) const { return p.x >= pos.x && p.y >= pos.y && p.x < right() && p.y < bottom(); }
    // Rectangles that do not meet give a size of 0 on that axis, never a negative one: (0, 0, 10,
    // 10) with (20, 5, 10, 10) gives (20, 5, 0, 5), which is empty().
    constexpr Rect2 intersect(const Rect2& o) const {
        float l = std::max(left(), o.left()), t = std::max(top(), o.top());
        float r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        return {l, t, std::max(0.0f, r - l), std::max(0.0f, b - t)};
    }
    // Each side moves outwards by its own amount, negative ones inwards: (10, 10, 20, 20) grown by
    // 1, 2, 3, 4 gives (9, 8, 24, 26).
    constexpr Rect2 grow(float l, float t, float r, float b) const {
        return {pos.x - l, pos.y - t, size.x + l + r, size.y + t + b};
    }
    constexpr bool operator==(const Rect2&) const = default;
};
