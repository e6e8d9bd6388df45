// Kept layers: a picture of a node's drawing, redrawn only when the node says it
// changed, put down in one copy or one blend.
#include <algorithm>
#include <cmath>

#include "engine/canvas.h"

namespace {
void destroy(SDL_Texture*& t) {
    if (t) SDL_DestroyTexture(t);
    t = nullptr;
}
}  // namespace

// The picture's place in whole output pixels (so text stays on the pixel grid) and what
// the drawing inside it depends on; false when nothing of it can show.
bool Canvas::_layer_key(Rect2 bounds, LayerKey& key) const {
    const Xform& t = xforms_.back();
    Rect2 s{t.apply(bounds.pos) + origin_, bounds.size * t.scale};
    if (s.size.x < 0) s = {{s.pos.x + s.size.x, s.pos.y}, {-s.size.x, s.size.y}};
    if (s.size.y < 0) s = {{s.pos.x, s.pos.y + s.size.y}, {s.size.x, -s.size.y}};
    s = s.intersect({{0, 0}, logical_});
    if (!clips_.empty()) s = s.intersect({clips_.back().pos + origin_, clips_.back().size});
    if (s.empty()) return false;
    const float px = output_scale_;
    const float x0 = std::floor(s.left() * px), y0 = std::floor(s.top() * px);
    const float x1 = std::ceil(s.right() * px), y1 = std::ceil(s.bottom() * px);
    key.origin = {x0 / px, y0 / px};
    key.w = static_cast<int>(x1 - x0);
    key.h = static_cast<int>(y1 - y0);
    key.offset = t.offset + origin_;
    key.scale = t.scale;
    key.modulate = modulates_.back();
    key.clipped = !clips_.empty();
    key.clip = key.clipped ? Rect2{clips_.back().pos + origin_, clips_.back().size} : Rect2{};
    key.output_scale = px;
    return key.w > 0 && key.h > 0;
}

bool Canvas::begin_layer(const void* owner, Rect2 bounds, bool stale, float alpha, bool opaque, Rect2 body) {
    OpenLayer open;
    open.owner = owner;
    open.alpha = std::clamp(alpha, 0.0f, 1.0f);
    LayerKey key;
    if (!(renderer_info_.flags & SDL_RENDERER_TARGETTEXTURE) || !_layer_key(bounds, key)) {
        // no picture to keep: drawn as it stands (clipped away entirely, or no targets)
        open.direct = true;
        open_layers_.push_back(open);
        push_modulate({1, 1, 1, open.alpha});
        return true;
    }
    // the covered part in whole pixels of the picture, inside its edges
    const float px = key.output_scale;
    if (baking_ && !opaque && !body.empty() && px == std::floor(px)) {
        const Xform& t = xforms_.back();
        const Vec2 at = t.apply(body.pos) + origin_ - key.origin;
        const Vec2 end = at + body.size * t.scale;
        const int x0 = std::max(0, static_cast<int>(std::ceil(std::min(at.x, end.x) * px)));
        const int y0 = std::max(0, static_cast<int>(std::ceil(std::min(at.y, end.y) * px)));
        const int x1 = std::min(key.w, static_cast<int>(std::floor(std::max(at.x, end.x) * px)));
        const int y1 = std::min(key.h, static_cast<int>(std::floor(std::max(at.y, end.y) * px)));
        if (x1 > x0 && y1 > y0) open.body_px = {x0, y0, x1 - x0, y1 - y0};
    }
    LayerPicture& pic = layers_[owner];
    pic.used = true;
    open_layers_.push_back(open);
    if (pic.texture && pic.valid && !stale && pic.key == key) return false;
    if (!pic.texture || pic.key.w != key.w || pic.key.h != key.h || pic.opaque != opaque) {
        _let_go(pic);
        pic.texture = _take_picture(key.w, key.h, opaque ? opaque_format_ : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888));
        pic.opaque = opaque;
        if (!pic.texture) {
            layers_.erase(owner);
            open_layers_.back().direct = true;
            push_modulate({1, 1, 1, open.alpha});
            return true;
        }
    }
    pic.key = key;
    pic.valid = false;
    _let_go(pic.body);   // made again from what is drawn now
    OpenLayer& o = open_layers_.back();
    o.drawing = true;
    o.outer_target = SDL_GetRenderTarget(renderer_);
    o.outer_opaque = target_opaque_;
    target_opaque_ = opaque;
    o.outer_origin = origin_;
    o.outer_clips = clips_;
    // inside, coordinates are the picture's own
    const Vec2 shift = origin_ - key.origin;
    xforms_.push_back({xforms_.back().offset + shift, xforms_.back().scale});
    for (Rect2& c : clips_) c.pos = c.pos + shift;
    origin_ = key.origin;
    SDL_SetRenderTarget(renderer_, pic.texture);
    if (!opaque) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
    }
    _set_target(pic.texture);
    ++layers_drawn_;
    return true;
}

void Canvas::end_layer(bool opaque) {
    if (open_layers_.empty()) return;
    const OpenLayer open = std::move(open_layers_.back());
    open_layers_.pop_back();
    if (open.direct) {
        pop_modulate();
        return;
    }
    if (open.drawing) {
        // back to where the picture goes
        xforms_.pop_back();
        clips_ = open.outer_clips;
        origin_ = open.outer_origin;
        target_opaque_ = open.outer_opaque;
        _set_target(open.outer_target);
    }
    auto it = layers_.find(open.owner);
    if (it == layers_.end()) return;
    LayerPicture& pic = it->second;
    pic.valid = true;
    const SDL_Rect& want = open.body_px;
    const bool same_body = pic.body && want.x == pic.body_px.x && want.y == pic.body_px.y && want.w == pic.body_px.w &&
                           want.h == pic.body_px.h;
    if (want.w <= 0 || open.alpha >= 1) _let_go(pic.body);
    else if (!same_body) _make_body(pic, want);
    _put_down(pic, open.alpha, opaque);
}

// The covered part copied out of the picture into one without alpha.
void Canvas::_make_body(LayerPicture& pic, const SDL_Rect& body_px) {
    _let_go(pic.body);
    pic.body = _take_picture(body_px.w, body_px.h, SDL_PIXELFORMAT_RGB888);
    if (!pic.body) return;
    pic.body_px = body_px;
    SDL_Texture* outer = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, pic.body);
    SDL_RenderSetScale(renderer_, 1, 1);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetTextureBlendMode(pic.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(pic.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(pic.texture, 255);
    SDL_RenderCopy(renderer_, pic.texture, &body_px, nullptr);
    _set_target(outer);
}

void Canvas::_put_down(const LayerPicture& pic, float alpha, bool opaque) {
    const Uint8 a = static_cast<Uint8>(std::lround(alpha * 255));
    if (a == 0) return;
    // The picture holds colour already multiplied by its alpha (drawn with the usual
    // blend onto a clear picture): where the renderer can, it is put down as such.
    if (opaque && a == 255) {
        SDL_SetTextureBlendMode(pic.texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(pic.texture, 255, 255, 255);
    } else if (premultiplied_ != SDL_BLENDMODE_INVALID &&
               SDL_SetTextureBlendMode(pic.texture, premultiplied_) == 0) {
        SDL_SetTextureColorMod(pic.texture, a, a, a);
    } else {
        SDL_SetTextureBlendMode(pic.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(pic.texture, 255, 255, 255);
    }
    SDL_SetTextureAlphaMod(pic.texture, a);
    const float px = pic.key.output_scale;
    const Vec2 at = pic.key.origin - origin_;
    const auto put = [&](SDL_Texture* tex, const SDL_Rect* src, SDL_Rect where) {
        if (where.w <= 0 || where.h <= 0) return;
        const SDL_FRect dst{at.x + static_cast<float>(where.x) / px, at.y + static_cast<float>(where.y) / px,
                            static_cast<float>(where.w) / px, static_cast<float>(where.h) / px};
        SDL_RenderCopyF(renderer_, tex, src, &dst);
    };
    if (!pic.body || a == 255) {
        put(pic.texture, nullptr, {0, 0, pic.key.w, pic.key.h});
        return;
    }
    // the edges round the covered part by each pixel's alpha, the part itself evenly
    const SDL_Rect b = pic.body_px;
    const int w = pic.key.w, h = pic.key.h;
    for (const SDL_Rect edge : {SDL_Rect{0, 0, w, b.y}, SDL_Rect{0, b.y + b.h, w, h - b.y - b.h},
                                SDL_Rect{0, b.y, b.x, b.h}, SDL_Rect{b.x + b.w, b.y, w - b.x - b.w, b.h}})
        put(pic.texture, &edge, edge);
    SDL_SetTextureBlendMode(pic.body, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(pic.body, 255, 255, 255);
    SDL_SetTextureAlphaMod(pic.body, a);
    put(pic.body, nullptr, b);
}

// An opaque picture has the format of the screen it goes on, so what is drawn into it
// comes out as drawn straight. On a window without alpha that picture has none either:
// translucent, it is put down with one even blend, which the software renderer does
// several times faster than a blend by each pixel's alpha.
SDL_Texture* Canvas::_take_picture(int w, int h, Uint32 format) {
    for (auto it = spare_.rbegin(); it != spare_.rend(); ++it) {
        if (it->w != w || it->h != h || it->format != format) continue;
        SDL_Texture* t = it->texture;
        spare_.erase(std::next(it).base());
        return t;
    }
    SDL_Texture* t = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (t) ++pictures_created_;
    return t;
}

void Canvas::_let_go(SDL_Texture*& texture) {
    if (!texture) return;
    if (spare_.size() == MAX_SPARE_PICTURES) {
        destroy(spare_.front().texture);
        spare_.erase(spare_.begin());
    }
    Spare spare{texture, 0, 0, 0};
    SDL_QueryTexture(texture, &spare.format, nullptr, &spare.w, &spare.h);
    spare_.push_back(spare);
    texture = nullptr;
}

void Canvas::_let_go(LayerPicture& pic) {
    _let_go(pic.body);
    _let_go(pic.texture);
    pic.valid = false;
}

void Canvas::forget_layer(const void* owner) {
    auto it = layers_.find(owner);
    if (it == layers_.end()) return;
    _let_go(it->second);
    layers_.erase(it);
}

void Canvas::forget_layers() {
    for (auto& [owner, pic] : layers_) {
        destroy(pic.texture);
        destroy(pic.body);
    }
    layers_.clear();
    for (Spare& s : spare_) destroy(s.texture);
    spare_.clear();
}

void Canvas::end_frame() {
    while (!open_layers_.empty()) end_layer(false);
    for (auto it = layers_.begin(); it != layers_.end();) {
        if (it->second.used) {
            it->second.used = false;
            ++it;
        } else {
            _let_go(it->second);
            it = layers_.erase(it);
        }
    }
}
