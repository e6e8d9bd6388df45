/*
 * Draws shapes, pictures and text through an SDL renderer in logical coordinates, using shared
 * stacks of transforms, modulating colours and clips. With baking on, frames, gradients and
 * coloured text are painted once into cached textures and copied from then on; otherwise frames
 * are drawn from cached geometry and gradients as two triangles. begin_frame puts the stacks and
 * the render target back to a known state before a frame is drawn. output_scale_ ties logical
 * pixels to output pixels, and cache keys, glyph positions and layer targets all depend on it.
 */
#include "engine/canvas.h"

#include "engine/png_io.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "engine/image.h"

namespace {
// These limit the number of entries. Textures, frames, tints and gradients also get a byte limit
// in the constructor, while geometry and bands are held to their count alone.
constexpr std::size_t MAX_TEXTURES = 256;
constexpr std::size_t MAX_GEOMETRY = 512;
constexpr std::size_t MAX_BAKED = 512;
constexpr int MAX_BAKED_SIDE = 4096;
constexpr std::size_t MAX_BANDS = 4;
constexpr int BAND_ROWS = 32;
constexpr float MIN_EVEN_FILL = 128 * 128;   // logical pixels; below, a blended fill costs less than the copies

// Folds one value into a running hash. The shifted copies of h make the order count, so the same
// numbers in other fields give, as a rule, another hash.
void mix(std::size_t& h, std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); }
// Hashes the float's bits, since a cast to an integer would drop the fraction and make 1.25 and
// 1.5 collide. memcpy reads them without breaking the aliasing rules.
void mix_f(std::size_t& h, float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    mix(h, bits);
}
void destroy(SDL_Texture*& t) {
    if (t) SDL_DestroyTexture(t);
    t = nullptr;
}
// Margins move a box's content but not its pixels. Zeroing them in the cache key lets styles that
// differ only in margins share one entry.
StyleBox without_margins(StyleBox s) {
    s.margin_left = s.margin_top = s.margin_right = s.margin_bottom = 0;
    return s;
}
}  // namespace

std::size_t Canvas::GeoKeyHash::operator()(const GeoKey& k) const {
    std::size_t h = 0;
    const StyleBox& s = k.style;
    for (float f : {s.bg.r, s.bg.g, s.bg.b, s.bg.a, s.radius[0], s.radius[1], s.radius[2], s.radius[3], s.border_width,
                    s.border.r, s.border.g, s.border.b, s.border.a, k.size.x, k.size.y, k.px})
        mix_f(h, f);
    return h;
}

// The font counts by its address. The colour is RGB only: opacity is applied when the texture is
// copied, so a text fading out keeps using one entry.
std::size_t Canvas::TintKeyHash::operator()(const TintKey& k) const {
    const TextRequest& r = k.request;
    std::size_t h = std::hash<std::string>{}(r.text);
    mix(h, reinterpret_cast<std::uintptr_t>(r.font));
    mix(h, static_cast<std::size_t>(r.px));
    mix(h, static_cast<std::size_t>(r.wrap_width));
    mix(h, static_cast<std::size_t>(r.align));
    mix(h, static_cast<std::size_t>(r.outline));
    mix_f(h, r.scale);
    mix(h, k.rgb);
    return h;
}

Canvas::Canvas(SDL_Renderer* renderer, Vec2 logical_size)
    : renderer_(renderer),
      logical_(logical_size),
      text_(std::make_unique<TextCache>(renderer)),
      textures_(MAX_TEXTURES, [](TexEntry& e) { destroy(e.texture); }, MAX_PICTURE_BYTES),
      geometry_(MAX_GEOMETRY),
      frames_(MAX_BAKED, [](SDL_Texture*& t) { destroy(t); }, MAX_FRAME_BYTES),
      tints_(MAX_BAKED, [](Tinted& t) { destroy(t.texture); }, MAX_TINT_BYTES),
      gradients_(32, [](SDL_Texture*& t) { destroy(t); }, MAX_GRADIENT_BYTES),
      bands_(MAX_BANDS, [](SDL_Texture*& t) { destroy(t); }) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // Baking starts on only for a software renderer that can also draw into textures; set_baking
    // can change that later.
    if (SDL_GetRendererInfo(renderer_, &renderer_info_) == 0)
        baking_ = (renderer_info_.flags & SDL_RENDERER_SOFTWARE) && (renderer_info_.flags & SDL_RENDERER_TARGETTEXTURE);
    // the software renderer has no blend of its own choosing: it puts pictures down
    // with the usual one
    const SDL_BlendMode pre = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
        SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    // Whether the renderer takes a custom blend shows only when it is set on a texture, so a 1x1
    // one is made to ask. If it is refused, premultiplied_ keeps its initial value.
    if (SDL_Texture* probe = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1)) {
        if (SDL_SetTextureBlendMode(probe, pre) == 0) premultiplied_ = pre;
        SDL_DestroyTexture(probe);
    }
    if (SDL_Window* window = SDL_RenderGetWindow(renderer_))
        if (SDL_GetWindowPixelFormat(window) == SDL_PIXELFORMAT_RGB888) opaque_format_ = SDL_PIXELFORMAT_RGB888;
    update_output_scale();
    // The bottom entries of both stacks. The pop methods leave them in place, so back() can be
    // called without a check.
    xforms_.push_back({});
    modulates_.push_back({});
}

// The renderer must still exist when this runs: SDL frees a renderer's textures along with it, and
// the caches would then destroy them a second time.
Canvas::~Canvas() {
    forget_layers();
    bands_.clear();
    gradients_.clear();
    tints_.clear();
    frames_.clear();
    textures_.clear();
    text_.reset();
}

void Canvas::set_baking(bool on) {
    baking_ = on;
    // Layer pictures hold pixels drawn the previous way, so they are made again whichever way the
    // switch goes. The caches emptied below serve baking alone; textures_ and geometry_ stay, as
    // drawing without baking uses them.
    for (auto& [owner, pic] : layers_) pic.valid = false;
    if (!on) {
        frames_.clear();
        tints_.clear();
        gradients_.clear();
        bands_.clear();
    }
}

bool Canvas::update_output_scale() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    // The smaller ratio makes the whole logical area fit: 1280x720 logical on a 1920x1200 output
    // gives min(1.5, 1.67) = 1.5.
    float s = std::min(static_cast<float>(w) / logical_.x, static_cast<float>(h) / logical_.y);
    if (s <= 0) s = 1;
    int ww = 0, wh = 0;
    if (SDL_Window* window = SDL_RenderGetWindow(renderer_)) SDL_GetWindowSize(window, &ww, &wh);
    // Measured in window units, which differ from output pixels on a high-density display. If that
    // same output belongs to a 960x600 window, this is 0.75 while output_scale_ is 1.5. Without a
    // usable window size the two are equal.
    shown_scale_ = ww > 0 && wh > 0 ? std::min(ww / logical_.x, wh / logical_.y) : s;
    bool changed = s != output_scale_;
    output_scale_ = s;
    return changed;
}

void Canvas::begin_frame(Color clear) {
    if (!open_layers_.empty()) {
        // a layer left open by the last frame: its picture is unfinished
        for (auto& [owner, pic] : layers_) pic.valid = false;
        open_layers_.clear();
        SDL_SetRenderTarget(renderer_, nullptr);
    }
    origin_ = {};
    target_opaque_ = true;
    // Each stack goes back to its single base entry, so a push left unmatched in one frame cannot
    // shift or tint the next.
    xforms_.assign(1, Xform{});
    modulates_.assign(1, Color{});
    clips_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_Color c = clear.to_sdl();
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
    _drop_dead_pictures();
}

bool Canvas::_viewport_pixels(int& w, int& h) const {
    SDL_Rect vp;
    SDL_RenderGetViewport(renderer_, &vp);
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    // SDL_RenderReadPixels reads floor(logical size x scale) pixels, while the viewport it
    // reports is truncated to whole logical pixels: a buffer sized from that alone came
    // out a column and a row short at some window sizes, and the read ran past its end
    w = std::max(static_cast<int>(std::lround(vp.w * sx)), static_cast<int>(std::floor(logical_.x * sx + 1e-3f)));
    // The 1e-3 keeps a product that float rounding left just under a whole number, such as
    // 1079.9999, from being floored to 1079.
    h = std::max(static_cast<int>(std::lround(vp.h * sy)), static_cast<int>(std::floor(logical_.y * sy + 1e-3f)));
    int out_w = 0, out_h = 0;
    // Caps the rounded-up size at what the output really has, whenever SDL can tell it.
    if (SDL_GetRendererOutputSize(renderer_, &out_w, &out_h) == 0) {
        w = std::min(w, out_w);
        h = std::min(h, out_h);
    }
    return w > 0 && h > 0;
}

void Canvas::_set_target(SDL_Texture* target) {
    // A texture target has a scale and clip of its own in SDL, so both are set after the switch.
    // Going back to the screen brings back the scale it had, but the clip must still be applied to
    // match the stack.
    SDL_SetRenderTarget(renderer_, target);
    // a layer's picture: logical pixels map onto it as onto the screen
    if (target) SDL_RenderSetScale(renderer_, output_scale_, output_scale_);
    _apply_clip();
}

// ---------------------------------------------------------------- state

void Canvas::push_transform(Vec2 offset, Vec2 scale) {
    // An entry holds the whole way to the screen, not one step: scale 2 and then 3 is stored as 6.
    // The new value is built before push_back can move the stack's memory, so the reference is
    // still good when read.
    const Xform& t = xforms_.back();
    xforms_.push_back({t.apply(offset), t.scale * scale});
}

void Canvas::pop_transform() {
    if (xforms_.size() > 1) xforms_.pop_back();
}

// Colours multiply down the stack, so alpha 0.5 inside alpha 0.5 draws at 0.25.
void Canvas::push_modulate(Color c) { modulates_.push_back(modulates_.back() * c); }

void Canvas::pop_modulate() {
    if (modulates_.size() > 1) modulates_.pop_back();
}

Rect2 Canvas::_to_screen(Rect2 r) const {
    const Xform& t = xforms_.back();
    return {t.apply(r.pos), r.size * t.scale};
}

// Output pixels per local unit, taken from the more enlarged axis so that a baked picture has
// enough pixels for it: output scale 1.5 under a transform of (2, 1) gives 3.
float Canvas::_pixel_scale() const {
    const Xform& t = xforms_.back();
    return output_scale_ * std::max(std::abs(t.scale.x), std::abs(t.scale.y));
}

// Clips are kept in screen coordinates and already cut to the one outside them. A nested clip can
// therefore only shrink the area, and popping needs no recalculation.
void Canvas::push_clip(Rect2 local) {
    Rect2 s = _to_screen(local);
    if (!clips_.empty()) s = s.intersect(clips_.back());
    clips_.push_back(s);
    _apply_clip();
}

void Canvas::pop_clip() {
    if (!clips_.empty()) clips_.pop_back();
    _apply_clip();
}

void Canvas::_apply_clip() {
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const Rect2& c = clips_.back();
    // Rounds outwards to whole logical pixels so that no partly covered column or row is lost:
    // 10.4 to 20.2 becomes 10 to 21.
    int x0 = static_cast<int>(std::floor(c.left())), y0 = static_cast<int>(std::floor(c.top()));
    int x1 = static_cast<int>(std::ceil(c.right())), y1 = static_cast<int>(std::ceil(c.bottom()));
    SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(renderer_, &r);
}

// No clip at all means everything shows, whereas an empty clip on top means nothing does.
bool Canvas::_clipped_away() const { return !clips_.empty() && clips_.back().empty(); }

SDL_Color Canvas::_tinted(Color c) const { return (modulates_.back() * c).to_sdl(); }

// ---------------------------------------------------------------- primitives

void Canvas::fill_rect(Rect2 r, Color c) {
    if (r.empty() || _clipped_away()) return;
    SDL_Color sc = _tinted(c);
    if (sc.a == 0) return;
    Rect2 s = _to_screen(r);
    // True means the fill is dealt with, which includes having nothing to draw; false leaves it to
    // the plain fill below.
    if (sc.a < 255 && _even_fill(s, sc)) return;
    // An opaque fill needs no blending; on the software renderer that is a plain fill.
    SDL_SetRenderDrawBlendMode(renderer_, sc.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, sc.r, sc.g, sc.b, sc.a);
    SDL_FRect fr{s.pos.x, s.pos.y, s.size.x, s.size.y};
    SDL_RenderFillRectF(renderer_, &fr);
}

// A large translucent fill on the software renderer, as copies of a band of its colour
// put down at its alpha. Only onto what has no see-through pixels (that copy leaves
// the alpha opaque), in whole pixels at a whole scale, so the copies meet exactly.
bool Canvas::_even_fill(Rect2 s, SDL_Color c) {
    const float px = output_scale_;
    if (!baking_ || !target_opaque_ || px != std::floor(px) || px < 1) return false;
    // Cut to the logical area first, because the band is exactly as wide as that area and a copy
    // must not need more.
    s = s.intersect({Vec2{0, 0} - origin_, logical_});
    // An empty remainder counts as done. A small one is refused: 200x80 is 16000, under the limit
    // of 16384.
    if (s.size.x * s.size.y < MIN_EVEN_FILL) return s.empty();
    if (s.pos.x != std::floor(s.pos.x) || s.pos.y != std::floor(s.pos.y) || s.size.x != std::floor(s.size.x) ||
        s.size.y != std::floor(s.size.y))
        return false;
    const int band_w = static_cast<int>(logical_.x * px);
    const std::uint32_t rgb = (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
    SDL_Texture* band = nullptr;
    if (auto* hit = bands_.find(rgb)) {
        band = *hit;
    } else {
        // The band has no alpha channel. Opacity comes from the alpha mod set before copying, so
        // one band serves a colour at every opacity.
        band = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, band_w, BAND_ROWS);
        if (!band) return false;
        std::vector<std::uint32_t> row(static_cast<std::size_t>(band_w) * BAND_ROWS, rgb);
        SDL_UpdateTexture(band, nullptr, row.data(), band_w * 4);
        SDL_SetTextureBlendMode(band, SDL_BLENDMODE_BLEND);
        bands_.insert(rgb, band);
        ++made_;
    }
    SDL_SetTextureColorMod(band, 255, 255, 255);
    SDL_SetTextureAlphaMod(band, c.a);
    // The band's height in logical pixels: at scale 2 its 32 rows cover 16, so a fill 40 high
    // takes copies of 16, 16 and 8.
    const float rows = BAND_ROWS / px;
    for (float y = s.top(); y < s.bottom(); y += rows) {
        const float h = std::min(rows, s.bottom() - y);
        const SDL_Rect src{0, 0, static_cast<int>(s.size.x * px), static_cast<int>(h * px)};
        const SDL_FRect dst{s.pos.x, y, s.size.x, h};
        SDL_RenderCopyF(renderer_, band, &src, &dst);
    }
    return true;
}

void Canvas::outline_rect(Rect2 r, Color c, float width) {
    if (r.empty() || width <= 0) return;
    // Half the shorter side is the most a border can take: width 8 on a 20x10 rectangle becomes 5.
    // The side strips fit between the top and bottom ones, as overlapping corners would come out
    // darker in a translucent colour.
    float w = std::min(width, std::min(r.size.x, r.size.y) / 2);
    fill_rect({r.pos.x, r.pos.y, r.size.x, w}, c);
    fill_rect({r.pos.x, r.bottom() - w, r.size.x, w}, c);
    fill_rect({r.pos.x, r.pos.y + w, w, r.size.y - 2 * w}, c);
    fill_rect({r.right() - w, r.pos.y + w, w, r.size.y - 2 * w}, c);
}

const StyleGeometry& Canvas::_geometry(const GeoKey& key) {
    if (auto* hit = geometry_.find(key)) return *hit;
    // The last argument is the size of one output pixel in local units, 0.5 at a pixel scale of 2.
    // The reference points into the cache, so use it before inserting anything else.
    return geometry_.insert(key, build_style_geometry(key.style, key.size, key.px > 0 ? 1.0f / key.px : 1.0f));
}

void Canvas::_draw_geometry(const StyleGeometry& g, const StyleBox& style, Vec2 origin, Vec2 scale, Color mod) {
    auto rects = [&](const std::vector<SDL_FRect>& src, Color c) {
        SDL_Color sc = (mod * c).to_sdl();
        if (src.empty() || sc.a == 0) return;
        // A member buffer is reused, so drawing frames does not allocate each time once it has
        // grown.
        rect_scratch_.resize(src.size());
        for (std::size_t i = 0; i < src.size(); ++i)
            rect_scratch_[i] = {origin.x + src[i].x * scale.x, origin.y + src[i].y * scale.y, src[i].w * scale.x,
                                src[i].h * scale.y};
        SDL_SetRenderDrawBlendMode(renderer_, sc.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, sc.r, sc.g, sc.b, sc.a);
        SDL_RenderFillRectsF(renderer_, rect_scratch_.data(), static_cast<int>(rect_scratch_.size()));
    };
    rects(g.fill_rects, style.bg);
    rects(g.border_rects, style.border);
    if (g.indices.empty()) return;
    scratch_.resize(g.vertices.size());
    for (std::size_t i = 0; i < g.vertices.size(); ++i) {
        const SDL_Vertex& v = g.vertices[i];
        SDL_Vertex& o = scratch_[i];
        o.position = {origin.x + v.position.x * scale.x, origin.y + v.position.y * scale.y};
        // The vertices already carry their colours, so only the modulation is applied here. Adding
        // 0.5 rounds to the nearest value instead of cutting off.
        o.color = {static_cast<Uint8>(v.color.r * mod.r + 0.5f), static_cast<Uint8>(v.color.g * mod.g + 0.5f),
                   static_cast<Uint8>(v.color.b * mod.b + 0.5f), static_cast<Uint8>(v.color.a * mod.a + 0.5f)};
        o.tex_coord = {0, 0};
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, nullptr, scratch_.data(), static_cast<int>(scratch_.size()), g.indices.data(),
                       static_cast<int>(g.indices.size()));
}

// A blended texture of w x h whose pixels (ARGB8888, straight alpha) `paint` writes in
// place: no picture to fill first and copy over, which for a panel costs milliseconds.
SDL_Texture* Canvas::_painted_texture(int w, int h, const std::function<void(std::uint32_t*, int)>& paint) {
    SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!tex) return nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) {
        SDL_DestroyTexture(tex);
        return nullptr;
    }
    // SDL gives the pitch in bytes and paint wants it in pixels. A row may be longer than w, so
    // paint must step by the pitch, and it must write every pixel because locked memory need not
    // hold anything meaningful.
    paint(static_cast<std::uint32_t*>(pixels), pitch / 4);
    SDL_UnlockTexture(tex);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return tex;
}

// Painted pixel by pixel at whole output pixels, straight into its texture.
SDL_Texture* Canvas::_baked_frame(const StyleBox& style, Vec2 size) {
    float px = _pixel_scale();
    GeoKey key{without_margins(style), size, px};
    if (auto* hit = frames_.find(key)) return *hit;
    int w = static_cast<int>(std::lround(size.x * px)), h = static_cast<int>(std::lround(size.y * px));
    // A null result is no error for the callers: draw_style and fill_gradient then draw the shape
    // directly.
    if (w <= 0 || h <= 0 || w > MAX_BAKED_SIDE || h > MAX_BAKED_SIDE) return nullptr;
    // The texture is painted in output pixels, so the radii and border grow by the same factor as
    // the size: a radius of 4 at scale 1.5 becomes 6.
    StyleBox scaled = key.style;
    for (float& r : scaled.radius) r *= px;
    scaled.border_width *= px;
    SDL_Texture* tex = _painted_texture(w, h, [&](std::uint32_t* pixels, int pitch) {
        paint_style_pixels(scaled, w, h, pixels, pitch);
    });
    if (!tex) return nullptr;
    ++made_;
    return frames_.insert(key, tex, static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
}

void Canvas::draw_style(const StyleBox& style, Rect2 r) {
    if (style.draws_nothing() || r.empty() || _clipped_away()) return;
    if (baking_) {
        if (SDL_Texture* tex = _baked_frame(style, r.size)) {
            draw_texture(tex, r);
            return;
        }
    }
    const Xform& t = xforms_.back();
    const StyleGeometry& g = _geometry({without_margins(style), r.size, _pixel_scale()});
    _draw_geometry(g, style, t.apply(r.pos), t.scale, modulates_.back());
}

SDL_Texture* Canvas::_baked_gradient(Vec2 size, Color top, Color bottom) {
    float px = _pixel_scale();
    // Borrows the frame key for a gradient: the top colour sits in the background field and the
    // bottom one in the border field. This box is never drawn.
    GeoKey key{StyleBox::flat(top, 0, 1, bottom), size, px};
    if (auto* hit = gradients_.find(key)) return *hit;
    int w = static_cast<int>(std::lround(size.x * px)), h = static_cast<int>(std::lround(size.y * px));
    if (w <= 0 || h <= 0 || w > MAX_BAKED_SIDE || h > MAX_BAKED_SIDE) return nullptr;
    SDL_Texture* tex = _painted_texture(w, h, [&](std::uint32_t* pixels, int pitch) {
        // The first row gets exactly top and the last exactly bottom: with 5 rows, t runs 0, 0.25,
        // 0.5, 0.75, 1. A single row takes top, which also avoids dividing by zero.
        for (int y = 0; y < h; ++y) {
            // straight alpha: the colour of a nearly transparent row is the colour, not black
            float t = h > 1 ? static_cast<float>(y) / static_cast<float>(h - 1) : 0.0f;
            Color c = lerp(top, bottom, t);
            // A fully transparent end takes on the other end's RGB, so fading from transparent
            // black to red stays red throughout and only the alpha changes.
            if (top.a <= 0) c = {bottom.r, bottom.g, bottom.b, c.a};
            if (bottom.a <= 0) c = {top.r, top.g, top.b, c.a};
            SDL_Color sc = c.to_sdl();
            Uint32 v = static_cast<Uint32>(sc.a) << 24 | static_cast<Uint32>(sc.r) << 16 | static_cast<Uint32>(sc.g) << 8 | sc.b;
            Uint32* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
            std::fill(row, row + w, v);
        }
    });
    if (!tex) return nullptr;
    ++made_;
    return gradients_.insert(key, tex, static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
}

void Canvas::fill_gradient(Rect2 r, Color top, Color bottom) {
    if (r.empty() || _clipped_away()) return;
    if (baking_) {
        if (SDL_Texture* tex = _baked_gradient(r.size, top, bottom)) {
            draw_texture(tex, r);
            return;
        }
    }
    Rect2 s = _to_screen(r);
    SDL_Color a = _tinted(top), b = _tinted(bottom);
    SDL_Vertex v[4] = {{{s.left(), s.top()}, a, {0, 0}},
                       {{s.right(), s.top()}, a, {0, 0}},
                       {{s.right(), s.bottom()}, b, {0, 0}},
                       {{s.left(), s.bottom()}, b, {0, 0}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, nullptr, v, 4, idx, 6);
}

void Canvas::draw_texture(SDL_Texture* tex, Rect2 dst, Color tint, const SDL_Rect* src) {
    _copy(tex, src, dst, tint, false);
}

// An opaque texture drawn at full opacity is copied, not blended: the same pixels, and
// on the software renderer a plain (or plainly stretched) copy instead of a blend.
void Canvas::_copy(SDL_Texture* tex, const SDL_Rect* src, Rect2 dst, Color tint, bool opaque) {
    if (!tex || dst.empty() || _clipped_away()) return;
    SDL_Color c = _tinted(tint);
    if (c.a == 0) return;
    Rect2 s = _to_screen(dst);
    // Set on each draw, since the same picture may be opaque now and fading the next time. Other
    // textures keep the blend mode they already have.
    if (opaque) SDL_SetTextureBlendMode(tex, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    SDL_FRect fr{s.pos.x, s.pos.y, s.size.x, s.size.y};
    SDL_RenderCopyF(renderer_, tex, src, &fr);
}

SDL_Texture* Canvas::texture_for(const Image& image, bool nearest) {
    if (!image.surface()) return nullptr;
    // One texture serves both scaling modes: asking for the other mode switches it in place
    // instead of uploading the picture again.
    if (TexEntry* e = textures_.find(image.id())) {
        if (e->nearest != nearest) {
            SDL_SetTextureScaleMode(e->texture, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
            e->nearest = nearest;
        }
        return e->texture;
    }
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, image.surface());
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    ++made_;
    // the dead go first, so that the byte cap pushes out no live picture for them
    _drop_dead_pictures();
    const std::size_t bytes = static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()) * 4;
    return textures_.insert(image.id(), TexEntry{tex, nearest, image.life()}, bytes).texture;
}

// A picture once freed is never drawn again (ids are not reused): its texture is only
// memory until the cache would push it out.
void Canvas::_drop_dead_pictures() {
    textures_.erase_if([](const TexEntry& e) { return e.life.expired(); });
}

Canvas::CacheUse Canvas::cache_use() const {
    return {textures_.size(), textures_.cost(), frames_.size(), frames_.cost(),
            tints_.size(),    tints_.cost(),    gradients_.size(), gradients_.cost(), made_};
}

// A picture without a surface gives a null texture, which _copy skips.
void Canvas::draw_image(const Image& image, Rect2 dst, Color tint, bool nearest) {
    _copy(texture_for(image, nearest), nullptr, dst, tint, image.opaque());
}

// A coloured text is kept only as its coloured copy, put together in its colour: no
// white block, and no drawing through a render target to tint it.
const Canvas::Tinted* Canvas::_tinted_text(const TextRequest& request, SDL_Color rgb) {
    const std::uint32_t colour = static_cast<std::uint32_t>(rgb.r) << 16 | static_cast<std::uint32_t>(rgb.g) << 8 | rgb.b;
    TintKey key{request, colour};
    // An entry made under an earlier generation of the text cache is not used, and the text is put
    // together again.
    if (Tinted* hit = tints_.find(key); hit && hit->generation == text_->generation()) return hit;
    const TextCache::Extent size = text_->measure(request);
    SDL_Texture* tex = text_->coloured(request, colour);
    if (!tex) return nullptr;
    int w = 0, h = 0;
    // The texture's own pixel size is needed for the byte cost, while the entry keeps the measured
    // size for drawing.
    SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
    ++made_;
    return &tints_.insert(key, Tinted{tex, {size.w, size.h}, text_->generation()},
                          static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
}

Vec2 Canvas::draw_text(const TextRequest& request, Vec2 pos, Color c) {
    SDL_Color eff = _tinted(c);
    // Glyphs land on whole output pixels, however the text is moved.
    const auto blit = [&](SDL_Texture* tex, Vec2 size, SDL_Color mod) {
        const Xform& t = xforms_.back();
        Vec2 screen = t.apply(pos);
        // Rounded in output pixels and then turned back to logical ones: at scale 1.5, x = 10.4 is
        // 15.6 output pixels, which becomes 16, or about 10.67 logical.
        screen = {std::round(screen.x * output_scale_) / output_scale_,
                  std::round(screen.y * output_scale_) / output_scale_};
        SDL_FRect fr{screen.x, screen.y, size.x * t.scale.x, size.y * t.scale.y};
        SDL_SetTextureColorMod(tex, mod.r, mod.g, mod.b);
        SDL_SetTextureAlphaMod(tex, mod.a);
        SDL_RenderCopyF(renderer_, tex, nullptr, &fr);
    };
    const bool white = eff.r == 255 && eff.g == 255 && eff.b == 255;
    if (baking_ && !white && eff.a != 0 && !_clipped_away()) {
        if (const Tinted* tinted = _tinted_text(request, eff)) {
            // The copy already has its colour, so the mod is white and carries only the opacity;
            // tinting it again would darken it.
            blit(tinted->texture, tinted->size, {255, 255, 255, eff.a});
            return tinted->size;
        }
    }
    const TextImage& img = text_->get(request);
    if (!img.texture) return {};
    Vec2 size{img.w, img.h};
    // Text that is clipped away or fully transparent still reports its size, so a caller that
    // places things by the result gets the same layout.
    if (_clipped_away() || eff.a == 0) return size;
    blit(img.texture, size, eff);
    return size;
}

// Answers 0 on success, -1 when there are no pixels to read, -2 when no surface could be made, -3
// when reading failed and -4 when the file could not be written.
int Canvas::save_png(const std::filesystem::path& file) {
    SDL_RenderFlush(renderer_);
    int w = 0, h = 0;
    if (!_viewport_pixels(w, h)) return -1;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return -2;
    int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch);
    if (rc == 0) rc = png_save(s, file) ? 0 : -4;
    else rc = -3;
    SDL_FreeSurface(s);
    return rc;
}

