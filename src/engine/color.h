// An RGBA colour with components in 0..1, so tweens and opacity multiply without
// rounding; converted to bytes only at the renderer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

struct SDL_Color;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    // 0xRRGGBB, opaque.
    static constexpr Color rgb24(std::uint32_t v) {
        return {static_cast<float>((v >> 16) & 0xFF) / 255.0f, static_cast<float>((v >> 8) & 0xFF) / 255.0f,
                static_cast<float>(v & 0xFF) / 255.0f, 1.0f};
    }
    // "#RRGGBB" or "#RRGGBBAA" (the '#' is optional); nullopt for anything else.
    static constexpr std::optional<Color> parse(std::string_view s) {
        if (!s.empty() && s.front() == '#') s.remove_prefix(1);
        if (s.size() != 6 && s.size() != 8) return std::nullopt;
        std::uint32_t v = 0;
        for (char c : s) {
            int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0) return std::nullopt;
            v = v * 16 + static_cast<std::uint32_t>(d);
        }
        if (s.size() == 6) return rgb24(v);
        Color c = rgb24(v >> 8);
        c.a = static_cast<float>(v & 0xFF) / 255.0f;
        return c;
    }
    // A literal known to be valid ("#F0C060"); white when it is not.
    static constexpr Color hex(std::string_view s) { return parse(s).value_or(Color{}); }

    constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;

    static constexpr std::uint8_t to_byte(float v) {
        float c = v < 0 ? 0.0f : v > 1 ? 1.0f : v;
        return static_cast<std::uint8_t>(c * 255.0f + 0.5f);
    }
    SDL_Color to_sdl() const;   // in color.cpp, where SDL is known
};

constexpr Color lerp(const Color& x, const Color& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
