#include "engine/canvas.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "engine/image.h"
#include "engine/pixel_blend.h"

namespace {
constexpr std::size_t MAX_TEXTURES = 256;
constexpr std::size_t MAX_GEOMETRY = 512;
constexpr std::size_t MAX_BAKED = 512;
constexpr int MAX_BAKED_SIDE = 4096;
// A start of the frame is kept as a picture only when drawing it costs more than
// blitting it back: at least this many screens of pixels.
constexpr float MIN_KEPT_SCREENS = 1.5f;

void mix(std::size_t& h, std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); }
void mix_f(std::size_t& h, float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    mix(h, bits);
}
void destroy(SDL_Texture*& t) {
    if (t) SDL_DestroyTexture(t);
    t = nullptr;
}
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
      gradients_(32, [](SDL_Texture*& t) { destroy(t); }, MAX_GRADIENT_BYTES) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0)
        baking_ = (info.flags & SDL_RENDERER_SOFTWARE) && (info.flags & SDL_RENDERER_TARGETTEXTURE);
    update_output_scale();
    xforms_.push_back({});
    modulates_.push_back({});
}

Canvas::~Canvas() {
    for (LayerPicture& l : layer_pictures_) destroy(l.texture);
    _free_compose();
    if (snapshot_.texture) SDL_DestroyTexture(snapshot_.texture);
    if (snapshot_.pixels) SDL_FreeSurface(snapshot_.pixels);
    gradients_.clear();
    tints_.clear();
    frames_.clear();
    textures_.clear();
    text_.reset();
}

void Canvas::set_baking(bool on) {
    baking_ = on;
    last_valid_ = false;
    if (!on) {
        frames_.clear();
        tints_.clear();
        gradients_.clear();
    }
}

bool Canvas::update_output_scale() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    float s = std::min(static_cast<float>(w) / logical_.x, static_cast<float>(h) / logical_.y);
    if (s <= 0) s = 1;
    int ww = 0, wh = 0;
    if (SDL_Window* window = SDL_RenderGetWindow(renderer_)) SDL_GetWindowSize(window, &ww, &wh);
    shown_scale_ = ww > 0 && wh > 0 ? std::min(ww / logical_.x, wh / logical_.y) : s;
    bool changed = s != output_scale_;
    output_scale_ = s;
    if (changed) last_valid_ = false;
    return changed;
}

void Canvas::begin_frame(Color clear) {
    last_valid_ = false;
    last_owner_ = nullptr;
    use_ = capture_ = cover_ = -1;
    frame_layers_.clear();
    _clear(clear);
}

void Canvas::_clear(Color clear) {
    fingerprinting_ = false;
    depth_ = 0;
    prim_ = 0;
    layer_count_ = 0;
    muted_ = 0;
    on_snapshot_ = false;
    if (!open_layers_.empty()) {
        // a group left open by the last frame: its picture is unfinished
        open_layers_.clear();
        _set_target(nullptr);
        for (LayerPicture& l : layer_pictures_) l.valid = false;
    }
    xforms_.assign(1, Xform{});
    modulates_.assign(1, Color{});
    clips_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_Color c = clear.to_sdl();
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

// ---------------------------------------------------------------- fingerprints

Canvas::Prim::Prim(Canvas& canvas) : c(canvas), top(canvas.depth_++ == 0) {
    if (c.muted_ > 0) skip = true;
    if (!top) return;
    index = c.prim_++;
    if (c.fingerprinting_) return;
    if (static_cast<long>(index) < c.cover_) {
        skip = true;
        return;
    }
    if (!skip && (c.use_ < 0 || static_cast<long>(index) > c.use_)) c.on_snapshot_ = false;
    if (c.use_ < 0 || static_cast<long>(index) > c.use_) return;
    skip = true;
    if (static_cast<long>(index) == c.use_) c._blit_snapshot();
}

Canvas::Prim::~Prim() {
    --c.depth_;
    if (!top) return;
    if (c.fingerprinting_) {
        c.fp_.prefix.push_back(c.fp_.hash);
        c.fp_.area.push_back((c.fp_.area.empty() ? 0 : c.fp_.area.back()) + c.pending_area_);
        c.pending_area_ = 0;
        return;
    }
    if (!skip && static_cast<long>(index) == c.capture_) c._take_snapshot(index);
}

void Canvas::_mix(std::uint64_t v) {
    std::uint64_t& h = fp_.hash;
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h *= 0x100000001b3ULL;
}
void Canvas::_mix_f(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    _mix(bits);
}
void Canvas::_mix_rect(Rect2 r) {
    _mix_f(r.pos.x);
    _mix_f(r.pos.y);
    _mix_f(r.size.x);
    _mix_f(r.size.y);
}
void Canvas::_mix_color(SDL_Color c) {
    _mix(static_cast<std::uint64_t>(c.r) << 24 | static_cast<std::uint64_t>(c.g) << 16 |
         static_cast<std::uint64_t>(c.b) << 8 | c.a);
}
// Pixels a primitive covers, added to its entry when it closes.
void Canvas::_count_area(Rect2 screen) {
    if (!clips_.empty()) screen = screen.intersect(clips_.back());
    pending_area_ += screen.empty() ? 0.0f : screen.size.x * screen.size.y;
}

void Canvas::begin_fingerprint(Color clear) {
    fingerprinting_ = true;
    fp_ = Fingerprint{};
    pending_area_ = 0;
    depth_ = 0;
    prim_ = 0;
    layer_count_ = 0;
    muted_ = 0;
    open_layers_.clear();
    use_ = capture_ = cover_ = -1;
    xforms_.assign(1, Xform{});
    modulates_.assign(1, Color{});
    clips_.clear();
    _mix_color(clear.to_sdl());
    _mix_f(output_scale_);
    _mix(baking_ ? 1 : 0);
}

Canvas::Fingerprint Canvas::end_fingerprint() {
    fingerprinting_ = false;
    Fingerprint out = std::move(fp_);
    fp_ = Fingerprint{};
    return out;
}

bool Canvas::unchanged(const Fingerprint& fp, const void* owner) const {
    return last_valid_ && owner == last_owner_ && !fp.forced && fp.hash == last_.hash &&
           fp.prefix.size() == last_.prefix.size();
}

bool Canvas::_viewport_pixels(int& w, int& h) const {
    SDL_Rect vp;
    SDL_RenderGetViewport(renderer_, &vp);
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    w = static_cast<int>(std::lround(vp.w * sx));
    h = static_cast<int>(std::lround(vp.h * sy));
    return w > 0 && h > 0;
}

void Canvas::begin_frame(Color clear, Fingerprint fp, const void* owner) {
    use_ = capture_ = -1;
    int w = 0, h = 0;
    const bool sized = _viewport_pixels(w, h);
    const long count = static_cast<long>(fp.prefix.size());
    Snapshot& snap = snapshot_;
    // the start this frame shares with the last one (0 when there is no last one)
    long same = 0;
    if (sized && last_valid_ && owner == last_owner_) {
        const long n = std::min(count, static_cast<long>(last_.prefix.size()));
        while (same < n && fp.prefix[same] == last_.prefix[same]) ++same;
    }
    const float kept_area = MIN_KEPT_SCREENS * logical_.x * logical_.y;
    if (sized && snap.texture && snap.w == w && snap.h == h && snap.index >= 0 && snap.index < count &&
        fp.prefix[snap.index] == snap.hash) {
        use_ = snap.index;
        // A longer start that stayed (a dim done fading in over the kept play screen) is
        // kept instead, when it saves drawing much.
        if (same - 1 > use_ && same < count && fp.area[same - 1] - fp.area[use_] >= kept_area) capture_ = same - 1;
    } else if (same > 0 && same < count && fp.area[same - 1] >= kept_area) {
        // The start this frame shares with the last one is likely to stay: keep it now.
        capture_ = same - 1;
    }
    // a screen over the whole play screen (the title): what lies under it is not drawn
    cover_ = fp.cover;
    if (use_ < cover_) use_ = -1;
    if (capture_ < cover_) capture_ = -1;
    frame_layers_ = fp.layers;
    last_ = std::move(fp);
    last_owner_ = owner;
    last_valid_ = true;
    reused_ = use_ >= 0 ? static_cast<std::size_t>(use_ + 1) : 0;
    _clear(clear);
}

void Canvas::_blit_snapshot() {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetTextureBlendMode(snapshot_.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(snapshot_.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(snapshot_.texture, 255);
    SDL_FRect all{0, 0, logical_.x, logical_.y};
    SDL_RenderCopyF(renderer_, snapshot_.texture, nullptr, &all);
    _apply_clip();
    on_snapshot_ = true;
}

void Canvas::_take_snapshot(std::size_t index) {
    int w = 0, h = 0;
    if (!_viewport_pixels(w, h)) return;
    Snapshot& snap = snapshot_;
    if (snap.w != w || snap.h != h) {
        if (snap.texture) SDL_DestroyTexture(snap.texture);
        if (snap.pixels) SDL_FreeSurface(snap.pixels);
        snap = Snapshot{};
        snap.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        snap.pixels = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!snap.texture || !snap.pixels) return;
        snap.w = w;
        snap.h = h;
    }
    snap.index = -1;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, snap.pixels->pixels, snap.pixels->pitch) != 0)
        return;
    if (SDL_UpdateTexture(snap.texture, nullptr, snap.pixels->pixels, snap.pixels->pitch) != 0) return;
    snap.index = static_cast<long>(index);
    snap.hash = last_.prefix[index];
    ++snapshots_;
}

// ---------------------------------------------------------------- preparing ahead

void Canvas::begin_warm(std::size_t budget, Uint64 until, bool at_least_one) {
    warming_ = true;
    warm_complete_ = true;
    warm_budget_ = budget;
    warm_start_ = text_->rasterisations();
    warm_made_start_ = made_;
    warm_until_ = until;
    warm_one_ = at_least_one;
    warm_spare_only_ = false;
    warm_layers_ = 0;
    xforms_.assign(1, Xform{});
    modulates_.assign(1, Color{});
    clips_.clear();
}

void Canvas::begin_spare_warm(std::size_t budget, Uint64 until, bool at_least_one) {
    begin_warm(budget, until, at_least_one);
    warm_spare_only_ = true;
}

// Texts fill their caches below three quarters of the cap. Frames and pictures are
// left for when they show: one of them can be a large part of its cache.
bool Canvas::_spare_room() const {
    auto spare = [](std::size_t used, std::size_t cap) { return used < cap / 4 * 3; };
    return spare(text_->texture_bytes(), text_->max_bytes()) && spare(tints_.cost(), MAX_TINT_BYTES);
}

// Whether a bake, an upload or a layer's pictures may be made in this walk: not in one
// that prepares on the off chance (they are made when they show).
bool Canvas::_warm_picture(double seconds) { return !warm_spare_only_ && _warm_room(seconds); }

void Canvas::end_warm() {
    warming_ = false;
    xforms_.assign(1, Xform{});
    modulates_.assign(1, Color{});
    clips_.clear();
    _apply_clip();
}

// Whether one more text, bake or upload may be made in this walk: the first one of a
// walk allowed `at_least_one`, any other when it should be done (`seconds`, a guess)
// before the walk's time is up. Notes what had to wait.
bool Canvas::_warm_room(double seconds) {
    if (warm_spare_only_ && !_spare_room()) return false;   // given up, not left for later
    const std::size_t texts = text_->rasterisations() - warm_start_;
    const bool any = texts > 0 || made_ > warm_made_start_;
    const auto cost = static_cast<Uint64>(seconds * static_cast<double>(SDL_GetPerformanceFrequency()));
    if (texts < warm_budget_ &&
        (warm_until_ == 0 || (warm_one_ && !any) || SDL_GetPerformanceCounter() + cost < warm_until_))
        return true;
    warm_complete_ = false;
    return false;
}

// A cautious guess at what baking a picture of that many output pixels takes on the
// software renderer (10 ns a pixel; a large frame measured 3-9, most of it the fresh
// memory's first touch).
double Canvas::_bake_seconds(Vec2 size) const {
    const float px = _pixel_scale();
    return static_cast<double>(size.x * px) * static_cast<double>(size.y * px) * 1e-8;
}

// ---------------------------------------------------------------- layers

void Canvas::_set_target(SDL_Texture* target) {
    SDL_SetRenderTarget(renderer_, target);
    if (target) {
        // a picture of the screen: logical pixels map onto it as onto the screen
        int w = 0, h = 0;
        SDL_QueryTexture(target, nullptr, nullptr, &w, &h);
        SDL_RenderSetScale(renderer_, static_cast<float>(w) / logical_.x, static_cast<float>(h) / logical_.y);
    }
    _apply_clip();
}

void Canvas::push_layer(Color modulate) {
    if (warming_) {
        // making them takes some 4 ms
        if (!_layer_ready(warm_layers_) && _warm_picture(0.004)) _reserve_layer(warm_layers_);
        ++warm_layers_;
        return push_modulate(modulate);
    }
    OpenLayer open;
    open.top = depth_++ == 0;
    open.alpha = modulate.a;
    if (open.top) open.index = prim_++;
    modulates_.push_back(modulates_.back() * Color{modulate.r, modulate.g, modulate.b, 1});
    open.slot = layer_count_++;
    if (fingerprinting_) {
        open.outer_hash = fp_.hash;
        fp_.hash = 0x51ed270b27f3e5a1ULL;
        fp_.layers.push_back(0);
        open_layers_.push_back(open);
        return;
    }
    const long at = static_cast<long>(open.index);
    if (muted_ > 0 || (open.top && (at < cover_ || (use_ >= 0 && at <= use_)))) {
        open.skip = true;
        if (open.top && static_cast<long>(open.index) == use_) _blit_snapshot();
        ++muted_;
        open_layers_.push_back(open);
        return;
    }
    int w = 0, h = 0;
    if (!_viewport_pixels(w, h)) {
        open.skip = true;
        ++muted_;
        open_layers_.push_back(open);
        return;
    }
    if (layer_pictures_.size() <= open.slot) layer_pictures_.resize(open.slot + 1);
    LayerPicture& pic = layer_pictures_[open.slot];
    const bool known = open.slot < frame_layers_.size();
    if (pic.texture && pic.valid && known && pic.w == w && pic.h == h && pic.hash == frame_layers_[open.slot]) {
        ++muted_;   // the kept picture is what the group would draw
        open.on_snapshot = on_snapshot_;
        on_snapshot_ = false;
        open_layers_.push_back(open);
        return;
    }
    if (!pic.texture || pic.w != w || pic.h != h) {
        destroy(pic.texture);
        pic = LayerPicture{};
        pic.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!pic.texture) {
            open.skip = true;
            ++muted_;
            open_layers_.push_back(open);
            return;
        }
        pic.w = w;
        pic.h = h;
        SDL_SetTextureBlendMode(pic.texture, SDL_BLENDMODE_BLEND);
    }
    pic.valid = false;
    open.drawing = true;
    open.on_snapshot = on_snapshot_;
    on_snapshot_ = false;
    open.outer_target = SDL_GetRenderTarget(renderer_);
    open_layers_.push_back(open);
    SDL_SetRenderTarget(renderer_, pic.texture);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    _set_target(pic.texture);
    pic.hash = known ? frame_layers_[open.slot] : 0;
}

void Canvas::pop_layer() {
    if (modulates_.size() > 1) modulates_.pop_back();
    if (warming_) return;
    if (open_layers_.empty()) return;
    const OpenLayer open = open_layers_.back();
    open_layers_.pop_back();
    --depth_;
    if (fingerprinting_) {
        const std::uint64_t inside = fp_.hash;
        fp_.hash = open.outer_hash;
        if (open.slot < fp_.layers.size()) fp_.layers[open.slot] = inside;
        _mix(8);
        _mix(inside);
        _mix_f(open.alpha);
        _count_area({{0, 0}, logical_});
        if (open.top) {
            fp_.prefix.push_back(fp_.hash);
            fp_.area.push_back((fp_.area.empty() ? 0 : fp_.area.back()) + pending_area_);
            pending_area_ = 0;
        }
        return;
    }
    if (open.skip) {
        --muted_;
        return;
    }
    LayerPicture& pic = layer_pictures_[open.slot];
    if (open.drawing) {
        if (baking_) {
            // kept as pixels too, to be faded by hand
            if (pic.pixels && (pic.pixels->w != pic.w || pic.pixels->h != pic.h)) {
                SDL_FreeSurface(pic.pixels);
                pic.pixels = nullptr;
            }
            if (!pic.pixels) pic.pixels = SDL_CreateRGBSurfaceWithFormat(0, pic.w, pic.h, 32, SDL_PIXELFORMAT_ARGB8888);
            if (pic.pixels && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pic.pixels->pixels,
                                                   pic.pixels->pitch) != 0) {
                SDL_FreeSurface(pic.pixels);
                pic.pixels = nullptr;
            }
        }
        _set_target(open.outer_target);
        pic.valid = open.slot < frame_layers_.size();
        ++layers_drawn_;
    } else {
        --muted_;
    }
    const Uint8 a = static_cast<Uint8>(std::lround(std::clamp(open.alpha, 0.0f, 1.0f) * 255));
    if (a > 0 && !(clips_.empty() && _compose_layer(pic, a, open.on_snapshot))) {
        // what is outside the current clip was never drawn into the picture
        SDL_SetTextureColorMod(pic.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(pic.texture, a);
        SDL_FRect all{0, 0, logical_.x, logical_.y};
        SDL_RenderCopyF(renderer_, pic.texture, nullptr, &all);
    }
    if (open.top && static_cast<long>(open.index) == capture_) _take_snapshot(open.index);
}

// The picture and the blending scratch a layer will need, made and written once ahead:
// fresh, their pages cost a fade's first frame some milliseconds. With `one_piece` only
// the first one missing is made (about a millisecond each), the rest in later calls.
// Whether anything was made.
bool Canvas::_reserve_layer(std::size_t slot, bool one_piece) {
    int w = 0, h = 0;
    if (!_viewport_pixels(w, h)) return false;
    if (layer_pictures_.size() <= slot) layer_pictures_.resize(slot + 1);
    LayerPicture& pic = layer_pictures_[slot];
    bool made = false;
    if (!pic.texture || pic.w != w || pic.h != h) {
        destroy(pic.texture);
        if (pic.pixels) SDL_FreeSurface(pic.pixels);
        pic = LayerPicture{};
        pic.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!pic.texture) return false;
        pic.w = w;
        pic.h = h;
        SDL_SetTextureBlendMode(pic.texture, SDL_BLENDMODE_BLEND);
        SDL_Texture* outer = SDL_GetRenderTarget(renderer_);
        SDL_SetRenderTarget(renderer_, pic.texture);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        _set_target(outer);
        made = true;
    }
    if (!baking_) return made;
    auto fresh = [w, h, &made](SDL_Surface*& s) {
        if (s && (s->w != w || s->h != h)) {
            SDL_FreeSurface(s);
            s = nullptr;
        }
        if (!s && (s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888))) {
            SDL_FillRect(s, nullptr, 0);
            made = true;
        }
    };
    for (SDL_Surface** s : {&pic.pixels, &under_}) {
        if (one_piece && made) return true;
        fresh(*s);
    }
    if (one_piece && made) return true;
    if (composed_) {
        int cw = 0, ch = 0;
        SDL_QueryTexture(composed_, nullptr, nullptr, &cw, &ch);
        if (cw != w || ch != h) destroy(composed_);
    }
    if (!composed_ && (composed_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h))) {
        void* out = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(composed_, nullptr, &out, &pitch) == 0) {
            std::memset(out, 0, static_cast<std::size_t>(pitch) * static_cast<std::size_t>(h));
            SDL_UnlockTexture(composed_);
        }
        made = true;
    }
    return made;
}

bool Canvas::_layer_ready(std::size_t slot) const {
    int w = 0, h = 0;
    if (slot >= layer_pictures_.size() || !_viewport_pixels(w, h)) return false;
    const LayerPicture& pic = layer_pictures_[slot];
    const bool scratch = !baking_ || (pic.pixels && under_ && composed_);
    return pic.texture && pic.w == w && pic.h == h && scratch;
}

bool Canvas::prepare_fade() { return layering() && !_layer_ready(0) && _reserve_layer(0, true); }

void Canvas::_free_compose() {
    if (under_) SDL_FreeSurface(under_);
    under_ = nullptr;
    destroy(composed_);
    for (LayerPicture& l : layer_pictures_) {
        if (l.pixels) SDL_FreeSurface(l.pixels);
        l.pixels = nullptr;
        destroy(l.texture);
        l.valid = false;
    }
}

// The layer blended onto what the target holds by our own loop, the result copied back
// in one plain copy.
bool Canvas::_compose_layer(LayerPicture& pic, Uint8 alpha, bool on_snapshot) {
    if (!baking_ || !pic.pixels) return false;
    const int w = pic.w, h = pic.h;
    SDL_Surface* under = nullptr;
    if (on_snapshot && snapshot_.pixels && snapshot_.w == w && snapshot_.h == h && snapshot_.index >= 0) {
        under = snapshot_.pixels;
    } else {
        if (under_ && (under_->w != w || under_->h != h)) {
            SDL_FreeSurface(under_);
            under_ = nullptr;
        }
        if (!under_) under_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!under_ || SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, under_->pixels,
                                            under_->pitch) != 0)
            return false;
        under = under_;
    }
    if (composed_) {
        int cw = 0, ch = 0;
        SDL_QueryTexture(composed_, nullptr, nullptr, &cw, &ch);
        if (cw != w || ch != h) destroy(composed_);
    }
    if (!composed_) composed_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!composed_) return false;
    void* out = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(composed_, nullptr, &out, &pitch) != 0) return false;
    for (int y = 0; y < h; ++y)
        blend_pixels(reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(pic.pixels->pixels) + y * pic.pixels->pitch),
                     reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(under->pixels) + y * under->pitch),
                     reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(out) + y * pitch), static_cast<std::size_t>(w),
                     alpha);
    SDL_UnlockTexture(composed_);
    SDL_SetTextureBlendMode(composed_, SDL_BLENDMODE_NONE);
    SDL_FRect all{0, 0, logical_.x, logical_.y};
    SDL_RenderCopyF(renderer_, composed_, nullptr, &all);
    return true;
}

// ---------------------------------------------------------------- state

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

float Canvas::_pixel_scale() const {
    const Xform& t = xforms_.back();
    return output_scale_ * std::max(std::abs(t.scale.x), std::abs(t.scale.y));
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
    if (warming_) return;
    if (fingerprinting_) {
        if (clips_.empty()) _mix(2);
        else _mix_rect(clips_.back());
        return;
    }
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

// ---------------------------------------------------------------- primitives

void Canvas::fill_rect(Rect2 r, Color c) {
    if (warming_) return;
    Prim p(*this);
    if (p.skip || r.empty() || _clipped_away()) return;
    SDL_Color sc = _tinted(c);
    if (sc.a == 0) return;
    Rect2 s = _to_screen(r);
    if (fingerprinting_) {
        _mix(1);
        _mix_rect(s);
        _mix_color(sc);
        _count_area(s);
        if (sc.a == 255) _note_cover(p, s);
        return;
    }
    // An opaque fill needs no blending; on the software renderer that is a plain fill.
    SDL_SetRenderDrawBlendMode(renderer_, sc.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, sc.r, sc.g, sc.b, sc.a);
    SDL_FRect fr{s.pos.x, s.pos.y, s.size.x, s.size.y};
    SDL_RenderFillRectF(renderer_, &fr);
}

// An opaque primitive over the whole screen hides everything drawn before it.
void Canvas::_note_cover(const Prim& p, Rect2 screen) {
    const Rect2 shown = clips_.empty() ? screen : screen.intersect(clips_.back());
    if (p.top && shown.left() <= 0 && shown.top() <= 0 && shown.right() >= logical_.x && shown.bottom() >= logical_.y)
        fp_.cover = static_cast<long>(p.index);
}

void Canvas::outline_rect(Rect2 r, Color c, float width) {
    if (warming_) return;
    Prim p(*this);
    if (p.skip || r.empty() || width <= 0) return;
    float w = std::min(width, std::min(r.size.x, r.size.y) / 2);
    fill_rect({r.pos.x, r.pos.y, r.size.x, w}, c);
    fill_rect({r.pos.x, r.bottom() - w, r.size.x, w}, c);
    fill_rect({r.pos.x, r.pos.y + w, w, r.size.y - 2 * w}, c);
    fill_rect({r.right() - w, r.pos.y + w, w, r.size.y - 2 * w}, c);
}

const StyleGeometry& Canvas::_geometry(const GeoKey& key) {
    if (auto* hit = geometry_.find(key)) return *hit;
    return geometry_.insert(key, build_style_geometry(key.style, key.size, key.px > 0 ? 1.0f / key.px : 1.0f));
}

void Canvas::_draw_geometry(const StyleGeometry& g, const StyleBox& style, Vec2 origin, Vec2 scale, Color mod) {
    auto rects = [&](const std::vector<SDL_FRect>& src, Color c) {
        SDL_Color sc = (mod * c).to_sdl();
        if (src.empty() || sc.a == 0) return;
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
        o.color = {static_cast<Uint8>(v.color.r * mod.r + 0.5f), static_cast<Uint8>(v.color.g * mod.g + 0.5f),
                   static_cast<Uint8>(v.color.b * mod.b + 0.5f), static_cast<Uint8>(v.color.a * mod.a + 0.5f)};
        o.tex_coord = {0, 0};
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, nullptr, scratch_.data(), static_cast<int>(scratch_.size()), g.indices.data(),
                       static_cast<int>(g.indices.size()));
}

SDL_Texture* Canvas::_render_into(int w, int h, const std::function<void()>& paint) {
    SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!tex) return nullptr;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, tex) != 0) {
        SDL_DestroyTexture(tex);
        return nullptr;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    paint();
    _set_target(previous);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return tex;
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
    if (w <= 0 || h <= 0 || w > MAX_BAKED_SIDE || h > MAX_BAKED_SIDE) return nullptr;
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
    if (warming_) {
        if (baking_ && !style.draws_nothing() && !r.empty() &&
            (frames_.find(GeoKey{without_margins(style), r.size, _pixel_scale()}) ||
             _warm_picture(_bake_seconds(r.size))))
            _baked_frame(style, r.size);
        return;
    }
    Prim p(*this);
    if (p.skip || style.draws_nothing() || r.empty() || _clipped_away()) return;
    if (fingerprinting_) {
        Rect2 s = _to_screen(r);
        _mix(3);
        _mix(GeoKeyHash{}(GeoKey{without_margins(style), r.size, _pixel_scale()}));
        _mix_rect(s);
        _mix_color(_tinted({}));
        _count_area(s);
        return;
    }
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
    GeoKey key{StyleBox::flat(top, 0, 1, bottom), size, px};
    if (auto* hit = gradients_.find(key)) return *hit;
    int w = static_cast<int>(std::lround(size.x * px)), h = static_cast<int>(std::lround(size.y * px));
    if (w <= 0 || h <= 0 || w > MAX_BAKED_SIDE || h > MAX_BAKED_SIDE) return nullptr;
    SDL_Texture* tex = _painted_texture(w, h, [&](std::uint32_t* pixels, int pitch) {
        for (int y = 0; y < h; ++y) {
            // straight alpha: the colour of a nearly transparent row is the colour, not black
            float t = h > 1 ? static_cast<float>(y) / static_cast<float>(h - 1) : 0.0f;
            Color c = lerp(top, bottom, t);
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
    if (warming_) {
        if (baking_ && !r.empty() &&
            (gradients_.find(GeoKey{StyleBox::flat(top, 0, 1, bottom), r.size, _pixel_scale()}) ||
             _warm_picture(_bake_seconds(r.size))))
            _baked_gradient(r.size, top, bottom);
        return;
    }
    Prim p(*this);
    if (p.skip || r.empty() || _clipped_away()) return;
    if (fingerprinting_) {
        Rect2 s = _to_screen(r);
        _mix(4);
        _mix_rect(s);
        _mix_color(_tinted(top));
        _mix_color(_tinted(bottom));
        _count_area(s);
        return;
    }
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
    if (warming_) return;
    Prim p(*this);
    if (p.skip) return;
    _copy(tex, src, dst, tint, false);
}

// An opaque texture drawn at full opacity is copied, not blended: the same pixels, and
// on the software renderer a plain (or plainly stretched) copy instead of a blend.
void Canvas::_copy(SDL_Texture* tex, const SDL_Rect* src, Rect2 dst, Color tint, bool opaque) {
    if (!tex || dst.empty() || _clipped_away()) return;
    SDL_Color c = _tinted(tint);
    if (c.a == 0) return;
    Rect2 s = _to_screen(dst);
    if (fingerprinting_) {
        _mix(5);
        _mix(reinterpret_cast<std::uintptr_t>(tex));
        if (src) _mix_rect({static_cast<float>(src->x), static_cast<float>(src->y), static_cast<float>(src->w),
                            static_cast<float>(src->h)});
        _mix_rect(s);
        _mix_color(c);
        _count_area(s);
        return;
    }
    if (opaque) SDL_SetTextureBlendMode(tex, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    SDL_FRect fr{s.pos.x, s.pos.y, s.size.x, s.size.y};
    SDL_RenderCopyF(renderer_, tex, src, &fr);
}

SDL_Texture* Canvas::texture_for(const Image& image, bool nearest) {
    if (!image.surface()) return nullptr;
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
    const std::size_t bytes = static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()) * 4;
    return textures_.insert(image.id(), TexEntry{tex, nearest}, bytes).texture;
}

Canvas::CacheUse Canvas::cache_use() const {
    return {textures_.size(), textures_.cost(), frames_.size(), frames_.cost(),
            tints_.size(),    tints_.cost(),    gradients_.size(), gradients_.cost(), made_};
}

void Canvas::draw_image(const Image& image, Rect2 dst, Color tint, bool nearest) {
    if (warming_) {
        if (image.surface() && (textures_.find(image.id()) || _warm_picture()))
            texture_for(image, nearest);
        return;
    }
    Prim p(*this);
    if (p.skip) return;
    if (fingerprinting_) {
        if (!image.surface() || dst.empty() || _clipped_away()) return;
        SDL_Color c = _tinted(tint);
        if (c.a == 0) return;
        Rect2 s = _to_screen(dst);
        _mix(6);
        _mix(image.id());
        _mix(nearest ? 1 : 0);
        _mix_rect(s);
        _mix_color(c);
        _count_area(s);
        if (image.opaque() && c.a == 255) _note_cover(p, s);
        return;
    }
    _copy(texture_for(image, nearest), nullptr, dst, tint, image.opaque());
}

// A coloured text is kept only as its tinted copy: the white block is released once the
// copy is made (and rasterised again only for another colour).
const Canvas::Tinted* Canvas::_tinted_text(const TextRequest& request, SDL_Color rgb) {
    TintKey key{request, static_cast<std::uint32_t>(rgb.r) << 16 | static_cast<std::uint32_t>(rgb.g) << 8 | rgb.b};
    if (Tinted* hit = tints_.find(key); hit && hit->generation == text_->generation()) return hit;
    const TextImage img = text_->get(request);   // a copy: it outlives the release below
    if (!img.texture) return nullptr;
    int w = 0, h = 0;
    if (SDL_QueryTexture(img.texture, nullptr, nullptr, &w, &h) != 0 || w <= 0 || h <= 0) return nullptr;
    SDL_Texture* tex = _render_into(w, h, [&] {
        SDL_SetTextureBlendMode(img.texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(img.texture, rgb.r, rgb.g, rgb.b);
        SDL_SetTextureAlphaMod(img.texture, 255);
        SDL_RenderCopy(renderer_, img.texture, nullptr, nullptr);
        SDL_SetTextureBlendMode(img.texture, SDL_BLENDMODE_BLEND);
    });
    if (!tex) return nullptr;
    text_->release(request);
    ++made_;
    return &tints_.insert(key, Tinted{tex, {img.w, img.h}, text_->generation()},
                          static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
}

Vec2 Canvas::draw_text(const TextRequest& request, Vec2 pos, Color c) {
    if (warming_) {
        TextCache::Extent e = text_->measure(request);
        if (e.w > 0 && _warm_room()) {
            // what the drawing will ask for: a coloured text's tinted copy, else the block
            SDL_Color eff = _tinted(c);
            if (baking_ && eff.a > 0 && !(eff.r == 255 && eff.g == 255 && eff.b == 255)) _tinted_text(request, eff);
            else text_->get(request);
        }
        return {e.w, e.h};
    }
    Prim p(*this);
    if (p.skip) return {};
    if (fingerprinting_) {
        TextCache::Extent e = text_->measure(request);
        Vec2 size{e.w, e.h};
        if (e.w <= 0 || _clipped_away()) return size;
        SDL_Color eff = _tinted(c);
        if (eff.a == 0) return size;
        const Xform& t = xforms_.back();
        Rect2 s{t.apply(pos), size * t.scale};
        _mix(7);
        _mix(std::hash<std::string>{}(request.text));
        _mix(reinterpret_cast<std::uintptr_t>(request.font));
        _mix(static_cast<std::uint64_t>(request.px) << 32 | static_cast<std::uint32_t>(request.wrap_width));
        _mix(static_cast<std::uint64_t>(request.align) << 32 | static_cast<std::uint32_t>(request.outline));
        _mix_f(request.scale);
        _mix_rect(s);
        _mix_color(eff);
        _count_area(s);
        return size;
    }
    SDL_Color eff = _tinted(c);
    // Glyphs land on whole output pixels, however the text is moved.
    const auto blit = [&](SDL_Texture* tex, Vec2 size, SDL_Color mod) {
        const Xform& t = xforms_.back();
        Vec2 screen = t.apply(pos);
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
            blit(tinted->texture, tinted->size, {255, 255, 255, eff.a});
            return tinted->size;
        }
    }
    const TextImage& img = text_->get(request);
    if (!img.texture) return {};
    Vec2 size{img.w, img.h};
    if (_clipped_away() || eff.a == 0) return size;
    blit(img.texture, size, eff);
    return size;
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
