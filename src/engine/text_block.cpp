/*
 * Finds the font and size for a block of text, measures it for layout and draws it in up to three
 * layers. Measuring and drawing both start at resolve_font, which takes what the block leaves
 * unset from the owner's theme. The const methods write to mutable caches: one slot for the
 * resolved font and one for the last size, shared by measure and unwrapped_height.
 */
#include "engine/text_block.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas.h"
#include "engine/control.h"
#include "engine/font.h"
#include "engine/line_break.h"
#include "engine/scene_tree.h"

std::string TextBlock::capped(std::string t) {
    if (t.size() <= MAX_CHARACTERS) return t;   // a character takes at least one byte
    // Counts characters, not bytes: 600 two-byte characters pass the size test above but reach the
    // end here and return whole. A cut falls between characters, so none is split.
    std::size_t i = 0;
    for (std::size_t n = 0; n < MAX_CHARACTERS && i < t.size(); ++n) next_code_point(t, &i);
    if (i >= t.size()) return t;
    t.resize(i);
    t += "…";
    return t;
}

Font* TextBlock::resolve_font(const Control& owner, int* px) const {
    const std::uint64_t epoch = Node::ancestry_epoch();
    const Resolved& r = resolved_;
    // The key holds everything the result depends on, including the owner, as one block may be
    // asked about with different owners.
    if (r.valid && r.owner == &owner && r.epoch == epoch && r.font == font.get() && r.font_size == font_size) {
        if (px) *px = r.px;
        return font ? font.get() : theme_font_.get();
    }
    Theme t;
    // The theme is looked up only when the block lacks its own font or size.
    if (!font || font_size <= 0) t = owner.effective_theme();
    const int size = font_size > 0 ? font_size : t.font_size;
    if (px) *px = size;
    if (!font) theme_font_ = t.font;
    resolved_ = {&owner, epoch, font.get(), font_size, size, true};
    return font ? font.get() : theme_font_.get();
}

int TextBlock::line_height(const Control& owner) const {
    int px = 0;
    Font* f = resolve_font(owner, &px);
    return f ? f->line_height(px) : 0;
}

Vec2 TextBlock::measure(const Control& owner, float wrap_width) const {
    int px = 0;
    Font* f = resolve_font(owner, &px);
    if (!f) return {};
    // The fraction is dropped, and 0 means no wrapping. A wrap of -1 never arises here, so a
    // height-only entry in last_ cannot answer for a full size.
    int wrap = wrap_width > 0 ? static_cast<int>(wrap_width) : 0;
    Canvas* canvas = owner.tree() ? owner.tree()->canvas() : nullptr;
    float scale = canvas ? canvas->output_scale() : 1.0f;
    if (last_.valid && last_.font == f && last_.px == px && last_.wrap == wrap && last_.outline == outline &&
        last_.scale == scale && last_.text == text)
        return last_.size;
    Vec2 size;
    if (text.empty()) {
        // Empty text is still one line tall, so a label keeps its height when its text is cleared.
        size = {0, static_cast<float>(f->line_height(px))};
    } else if (canvas) {
        auto e = canvas->text_cache().measure({f, px, text, wrap, h_align, 0, scale});
        size = {e.w, e.h};
    } else {
        // No renderer yet: the same line breaking, measured on the font directly.
        auto lines = wrap_text(*f, px, text, wrap);
        int w = 0;
        for (auto& l : lines) w = std::max(w, f->measure(px, l));
        size = {static_cast<float>(w), static_cast<float>(f->line_height(px) * static_cast<int>(lines.size()))};
    }
    // The outline adds to both sides: an outline of 2 makes the block 4 wider and 4 taller.
    size += Vec2(2.0f * outline, 2.0f * outline);
    last_ = {text, f, px, wrap, outline, scale, size, true};
    return size;
}

float TextBlock::unwrapped_height(const Control& owner) const {
    int px = 0;
    Font* f = resolve_font(owner, &px);
    Canvas* canvas = owner.tree() ? owner.tree()->canvas() : nullptr;
    if (!f || !canvas || text.empty()) return measure(owner, 0).y;
    const float scale = canvas->output_scale();
    // A full unwrapped measurement (0) serves as well as a height-only one (-1), since both hold
    // the same height.
    if (last_.valid && last_.font == f && last_.px == px && (last_.wrap == 0 || last_.wrap == -1) &&
        last_.outline == outline && last_.scale == scale && last_.text == text)
        return last_.size.y;
    const float h = canvas->text_cache().unwrapped_height({f, px, text, 0, h_align, 0, scale}).h + 2.0f * outline;
    // The width is stored as 0 because it was not measured; the -1 keeps measure from using it.
    last_ = {text, f, px, -1, outline, scale, {0, h}, true};
    return h;
}

void TextBlock::draw(Canvas& canvas, const Control& owner, Rect2 r, Color c) const {
    if (text.empty()) return;
    int px = 0;
    Font* f = resolve_font(owner, &px);
    if (!f) return;
    TextRequest req{f, px, text, autowrap && r.size.x > 0 ? static_cast<int>(r.size.x) : 0, h_align, 0,
                    canvas.output_scale()};
    TextCache::Extent plain = canvas.text_cache().measure(req);
    if (plain.w <= 0 || plain.h <= 0) return;
    // Room for the outline on every side, so the glyphs sit where an unoutlined text would.
    float o = static_cast<float>(outline);
    Vec2 block{plain.w + 2 * o, plain.h + 2 * o};
    Vec2 pos = r.pos;
    // Alignment uses the size with its outline. Text 40 wide with outline 2, centred in 100,
    // starts at 28 with its glyphs at 30, the same as without an outline.
    if (h_align == TextAlign::Center) pos.x += (r.size.x - block.x) / 2;
    else if (h_align == TextAlign::Right) pos.x += r.size.x - block.x;
    if (v_align == VAlign::Center) pos.y += (r.size.y - block.y) / 2;
    else if (v_align == VAlign::Bottom) pos.y += r.size.y - block.y;
    Vec2 glyphs = pos + Vec2(o, o);

    if (shadow_color.a > 0) {
        TextRequest sr = req;
        sr.outline = shadow_outline;
        float so = static_cast<float>(shadow_outline);
        // Moving back by the shadow's own outline keeps its glyphs exactly shadow_offset away from
        // the main ones, however thick that outline is.
        canvas.draw_text(sr, glyphs + shadow_offset - Vec2(so, so), shadow_color);
    }
    if (outline > 0 && outline_color.a > 0) {
        TextRequest orq = req;
        orq.outline = outline;
        canvas.draw_text(orq, pos, outline_color);
    }
    // Drawn last, so the letters lie on top of the outline and the shadow.
    canvas.draw_text(req, glyphs, c);
}
