#include "engine/canvas.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "engine/image.h"
#include "engine/text_cache.h"

namespace {
constexpr std::size_t MAX_TEXTURES = 256;
constexpr std::size_t MAX_GEOMETRY = 512;

void mix(std::size_t& h, std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); }
void mix_f(std::size_t& h, float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    mix(h, bits);
}
}  // namespace

std::size_t Canvas::GeoKeyHash::operator()(const GeoKey& k) const {
    std::size_t h = 0;
    const StyleBox& s = k.style;
    for (float f : {s.bg.r, s.bg.g, s.bg.b, s.bg.a, s.radius[0], s.radius[1], s.radius[2], s.radius[3], s.border_width,
                    s.border.r, s.border.g, s.border.b, s.border.a, k.size.x, k.size.y, k.feather})
        mix_f(h, f);
    return h;
}

Canvas::Canvas(SDL_Renderer* renderer, Vec2 logical_size)
    : renderer_(renderer), logical_(logical_size), text_(std::make_unique<TextCache>(renderer)) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    update_output_scale();
    xforms_.push_back({});
    modulates_.push_back({});
}

Canvas::~Canvas() {
    text_.reset();
    for (auto& [id, e] : textures_) SDL_DestroyTexture(e.texture);
}

bool Canvas::update_output_scale() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    float s = std::min(static_cast<float>(w) / logical_.x, static_cast<float>(h) / logical_.y);
    if (s <= 0) s = 1;
    bool changed = s != output_scale_;
    output_scale_ = s;
    return changed;
}

void Canvas::begin_frame(Color clear) {
    xforms_.assign(1, Xform{});
    modulates_.assign(1, Color{});
    clips_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_Color c = clear.to_sdl();
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

void Canvas::push_transform(Vec2 offset, Vec2 scale) {
    const Xform& t = xforms_.back();
    xforms_.push_back({t.apply(offset), t.scale * scale});
}

void Canvas::pop_transform() {
    if (xforms_.size() > 1) xforms_.pop_back();
}

void Canvas::push_modulate(Color c) { modulates_.push_back(modulates_.back() * c); }

void Canvas::pop_modulate() {
    if (modulates_.size() > 1) modulates_.pop_back();
}

Rect2 Canvas::_to_screen(Rect2 r) const {
    const Xform& t = xforms_.back();
    return {t.apply(r.pos), r.size * t.scale};
}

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
    int x0 = static_cast<int>(std::floor(c.left())), y0 = static_cast<int>(std::floor(c.top()));
    int x1 = static_cast<int>(std::ceil(c.right())), y1 = static_cast<int>(std::ceil(c.bottom()));
    SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(renderer_, &r);
}

bool Canvas::_clipped_away() const { return !clips_.empty() && clips_.back().empty(); }

SDL_Color Canvas::_tinted(Color c) const { return (modulates_.back() * c).to_sdl(); }

void Canvas::fill_rect(Rect2 r, Color c) {
    if (r.empty() || _clipped_away()) return;
    SDL_Color sc = _tinted(c);
    if (sc.a == 0) return;
    Rect2 s = _to_screen(r);
    SDL_SetRenderDrawColor(renderer_, sc.r, sc.g, sc.b, sc.a);
    SDL_FRect fr{s.pos.x, s.pos.y, s.size.x, s.size.y};
    SDL_RenderFillRectF(renderer_, &fr);
}

void Canvas::outline_rect(Rect2 r, Color c, float width) {
    if (r.empty() || width <= 0) return;
    float w = std::min(width, std::min(r.size.x, r.size.y) / 2);
    fill_rect({r.pos.x, r.pos.y, r.size.x, w}, c);
    fill_rect({r.pos.x, r.bottom() - w, r.size.x, w}, c);
    fill_rect({r.pos.x, r.pos.y + w, w, r.size.y - 2 * w}, c);
    fill_rect({r.right() - w, r.pos.y + w, w, r.size.y - 2 * w}, c);
}

void Canvas::draw_style(const StyleBox& style, Rect2 r) {
    if (style.draws_nothing() || r.empty() || _clipped_away()) return;
    const Xform& t = xforms_.back();
    float px = output_scale_ * std::max(std::abs(t.scale.x), std::abs(t.scale.y));
    GeoKey key{style, r.size, px > 0 ? 1.0f / px : 1.0f};
    key.style.margin_left = key.style.margin_top = key.style.margin_right = key.style.margin_bottom = 0;
    auto it = geometry_.find(key);
    if (it == geometry_.end()) {
        if (geometry_.size() >= MAX_GEOMETRY) geometry_.clear();
        it = geometry_.emplace(key, build_style_geometry(style, r.size, key.feather)).first;
    }
    const StyleGeometry& g = it->second;
    if (g.indices.empty()) return;
    Color m = modulates_.back();
    scratch_.resize(g.vertices.size());
    Vec2 origin = t.apply(r.pos);
    for (std::size_t i = 0; i < g.vertices.size(); ++i) {
        const SDL_Vertex& v = g.vertices[i];
        SDL_Vertex& o = scratch_[i];
        o.position = {origin.x + v.position.x * t.scale.x, origin.y + v.position.y * t.scale.y};
        o.color = {static_cast<Uint8>(v.color.r * m.r + 0.5f), static_cast<Uint8>(v.color.g * m.g + 0.5f),
                   static_cast<Uint8>(v.color.b * m.b + 0.5f), static_cast<Uint8>(v.color.a * m.a + 0.5f)};
        o.tex_coord = {0, 0};
    }
    SDL_RenderGeometry(renderer_, nullptr, scratch_.data(), static_cast<int>(scratch_.size()), g.indices.data(),
                       static_cast<int>(g.indices.size()));
}

void Canvas::draw_texture(SDL_Texture* tex, Rect2 dst, Color tint, const SDL_Rect* src) {
    if (!tex || dst.empty() || _clipped_away()) return;
    SDL_Color c = _tinted(tint);
    if (c.a == 0) return;
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    Rect2 s = _to_screen(dst);
    SDL_FRect fr{s.pos.x, s.pos.y, s.size.x, s.size.y};
    SDL_RenderCopyF(renderer_, tex, src, &fr);
}

SDL_Texture* Canvas::texture_for(const Image& image, bool nearest) {
    if (!image.surface()) return nullptr;
    auto it = textures_.find(image.id());
    if (it != textures_.end()) {
        tex_lru_.splice(tex_lru_.begin(), tex_lru_, it->second.lru);
        if (it->second.nearest != nearest) {
            SDL_SetTextureScaleMode(it->second.texture, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
            it->second.nearest = nearest;
        }
        return it->second.texture;
    }
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, image.surface());
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    tex_lru_.push_front(image.id());
    textures_.emplace(image.id(), TexEntry{tex, nearest, tex_lru_.begin()});
    while (textures_.size() > MAX_TEXTURES) {
        auto old = textures_.find(tex_lru_.back());
        SDL_DestroyTexture(old->second.texture);
        textures_.erase(old);
        tex_lru_.pop_back();
    }
    return tex;
}

void Canvas::draw_image(const Image& image, Rect2 dst, Color tint, bool nearest) {
    draw_texture(texture_for(image, nearest), dst, tint);
}

void Canvas::draw_text(const TextImage& text, Vec2 pos, Color c) {
    if (!text.texture) return;
    draw_texture(text.texture, {pos, {text.w, text.h}}, c);
}

int Canvas::save_png(const std::filesystem::path& file) {
    SDL_RenderFlush(renderer_);
    SDL_Rect vp;
    SDL_RenderGetViewport(renderer_, &vp);
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    int w = static_cast<int>(std::lround(vp.w * sx)), h = static_cast<int>(std::lround(vp.h * sy));
    if (w <= 0 || h <= 0) return -1;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return -2;
    int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch);
    if (rc == 0) rc = IMG_SavePNG(s, file.string().c_str()) == 0 ? 0 : -4;
    else rc = -3;
    SDL_FreeSurface(s);
    return rc;
}
