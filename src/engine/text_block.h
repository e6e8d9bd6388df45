// The text of a label or button: content, size, alignment, wrapping, shadow and
// outline; measured for layout and drawn through the canvas's text cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/color.h"
#include "engine/geometry.h"
#include "engine/text_cache.h"

class Canvas;
class Control;
class Font;

enum class VAlign { Top, Center, Bottom };

class TextBlock final {
public:
    std::string text;
    int font_size = 0;                 // 0: the theme's size
    std::shared_ptr<Font> font;        // nullptr: the theme's font
    TextAlign h_align = TextAlign::Left;
    VAlign v_align = VAlign::Top;
    bool autowrap = false;
    Color shadow_color{0, 0, 0, 0};    // alpha 0: no shadow
    Vec2 shadow_offset{1, 1};
    int shadow_outline = 0;
    int outline = 0;                   // 0: no outline
    Color outline_color{0, 0, 0, 1};

    // The block's size for a wrap width (<= 0: only explicit line breaks), outline included.
    Vec2 measure(const Control& owner, float wrap_width) const;
    // The height measure(owner, 0) gives, found without measuring the lines' widths.
    float unwrapped_height(const Control& owner) const;
    int line_height(const Control& owner) const;
    // Drawn inside r (owner's coordinates) by the alignments, in colour c.
    void draw(Canvas& canvas, const Control& owner, Rect2 r, Color c) const;

    Font* resolve_font(const Control& owner, int* px) const;

    // No screen shows more than this many characters in one block; a longer text (a
    // damaged data file) is cut there with "…", so laying it out stays cheap.
    static constexpr std::size_t MAX_CHARACTERS = 1000;
    static std::string capped(std::string t);

private:
    struct Measured {
        std::string text;
        Font* font = nullptr;
        int px = 0, wrap = 0, outline = 0;   // wrap -1: the height alone, unwrapped
        float scale = 0;
        Vec2 size;
        bool valid = false;
    };
    mutable Measured last_;
    mutable std::shared_ptr<Font> theme_font_;   // keeps the theme's font alive while cached
    // The theme last found up the tree, kept while no node moved and no theme changed:
    // layout asks for it every frame, and the walk up the tree was most of a clean pass.
    struct Resolved {
        const Control* owner = nullptr;
        std::uint64_t epoch = 0;
        Font* font = nullptr;
        int font_size = 0;
        int px = 0;
        bool valid = false;
    };
    mutable Resolved resolved_;
};
