#include "engine/text_cache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/font.h"
#include "engine/glyph_atlas.h"
#include "engine/line_break.h"

namespace {

constexpr Uint32 TRANSPARENT_WHITE = 0x00FFFFFF;

// Larger than any texture a renderer takes; keeps the conversion in range.
constexpr double MAX_PIXELS = 1 << 20;
// A block beyond this (64 MB) is not rasterised at all.
constexpr long long MAX_BLOCK_PIXELS = 16ll << 20;
// The composing buffer kept between blocks: a line or two of text at twice the size (256 KB).
constexpr std::size_t MAX_SCRATCH_PIXELS = 1u << 16;

int to_pixels(float logical, float scale) {
    return static_cast<int>(std::lround(std::clamp(static_cast<double>(logical) * scale, 0.0, MAX_PIXELS)));
}

constexpr float MIN_SCALE = 0.05f, MAX_SCALE = 16.0f;

bool is_normal(const TextRequest& r) {
    return r.scale >= MIN_SCALE && r.scale <= MAX_SCALE && r.px >= 1 && r.wrap_width >= 0 && r.outline >= 0;
}

// Equal requests must meet in one entry, so odd values are settled before the lookup.
TextRequest normalised(const TextRequest& request) {
    TextRequest r = request;
    if (!std::isfinite(r.scale) || r.scale <= 0.0f) r.scale = 1.0f;
    r.scale = std::clamp(r.scale, MIN_SCALE, MAX_SCALE);
    r.px = std::max(r.px, 1);
    r.wrap_width = std::max(r.wrap_width, 0);
    r.outline = std::max(r.outline, 0);
    return r;
}

int block_height(int lines, int line_skip, int glyph_h) {
    return lines > 0 ? (lines - 1) * line_skip + std::max(line_skip, glyph_h) : 0;
}

}  // namespace

// Everything about one block in output pixels, worked out before (and without)
// rasterising it.
struct TextCache::Entry {
    Extent extent;
    TextImage image;
    std::vector<std::string> lines;   // kept, so a released block can be rasterised again
    std::vector<int> widths;
    int px = 0, outline = 0;
    int block_w = 0, block_h = 0;     // without the outline
    int line_skip = 0;
    bool rasterised = false;
    std::size_t bytes = 0;
    std::list<const TextRequest*>::iterator position;
};

std::size_t TextCache::KeyHash::operator()(const TextRequest& r) const {
    std::size_t h = std::hash<std::string>{}(r.text);
    const auto mix = [&h](std::size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    mix(std::hash<const void*>{}(r.font));
    mix(static_cast<std::size_t>(r.px));
    mix(static_cast<std::size_t>(r.wrap_width));
    mix(static_cast<std::size_t>(r.align));
    mix(static_cast<std::size_t>(r.outline));
    mix(std::hash<float>{}(r.scale));
    return h;
}

TextCache::TextCache(SDL_Renderer* renderer, std::size_t max_entries, std::size_t max_bytes)
    : renderer_(renderer), max_entries_(std::max<std::size_t>(max_entries, 1)), max_bytes_(max_bytes) {}

TextCache::~TextCache() { clear(); }

TextCache::Entry* TextCache::_touch(const TextRequest& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    Entry& entry = *it->second;
    lru_.splice(lru_.begin(), lru_, entry.position);
    return &entry;
}

TextCache::Entry& TextCache::_entry(const TextRequest& request) {
    // The usual request is already normal: look it up without copying its text.
    if (is_normal(request)) {
        if (Entry* hit = _touch(request)) return *hit;
    }
    const TextRequest key = normalised(request);
    if (Entry* hit = _touch(key)) return *hit;
    auto entry = std::make_unique<Entry>();
    Entry& e = *entry;
    if (key.font) {
        Font& font = *key.font;
        e.px = std::max(1, to_pixels(static_cast<float>(key.px), key.scale));
        e.outline = key.outline > 0 ? std::max(1, to_pixels(static_cast<float>(key.outline), key.scale)) : 0;
        const int wrap = key.wrap_width > 0 ? std::max(1, to_pixels(static_cast<float>(key.wrap_width), key.scale)) : 0;
        e.lines = wrap_text(font, e.px, key.text, wrap, e.widths);
        e.line_skip = font.line_height(e.px);
        const int widest = e.widths.empty() ? 0 : *std::max_element(e.widths.begin(), e.widths.end());
        TTF_Font* sized = font.sized(e.px);
        const int glyph_h = sized ? TTF_FontHeight(sized) : e.line_skip;
        const int n = static_cast<int>(e.lines.size());
        // Nothing visible: no width, but the height of its lines, so labels keep theirs.
        e.block_w = widest > 0 ? std::max(widest, wrap) : 0;
        e.block_h = block_height(n, e.line_skip, glyph_h);
        const int pad = widest > 0 ? 2 * e.outline : 0;
        e.extent.w = static_cast<float>(e.block_w + pad) / key.scale;
        e.extent.h = static_cast<float>(e.block_h + 2 * e.outline) / key.scale;
        e.extent.line_count = n;
        if (widest == 0) e.lines.clear();
    }
    e.image.w = e.extent.w;
    e.image.h = e.extent.h;
    e.image.line_count = e.extent.line_count;
    e.rasterised = e.lines.empty();

    auto [it, inserted] = entries_.emplace(key, std::move(entry));
    lru_.push_front(&it->first);
    e.position = lru_.begin();
    _evict();
    return e;
}

// The block is put together from the glyph atlas of its size and outline: copies of
// glyphs rasterised once, not a rendering of the text.
void TextCache::_rasterise(Entry& e) {
    e.rasterised = true;
    e.image.texture = _compose(e, 0xFFFFFF);
    if (!e.image.texture) return;
    e.bytes = static_cast<std::size_t>(e.block_w + 2 * e.outline) * static_cast<std::size_t>(e.block_h + 2 * e.outline) * 4;
    bytes_ += e.bytes;
}

SDL_Texture* TextCache::_compose(const Entry& e, std::uint32_t rgb) {
    const std::vector<std::string>& lines = e.lines;
    if (!renderer_ || lines.empty()) return nullptr;
    const TextRequest& key = **e.position;
    const std::shared_ptr<GlyphAtlas> atlas = key.font->atlas(e.px, e.outline);
    if (!atlas) return nullptr;

    const int w = e.block_w + 2 * e.outline;
    const int h = e.block_h + 2 * e.outline;
    if (static_cast<long long>(w) * h > MAX_BLOCK_PIXELS) {
        SDL_Log("text block %dx%d is too large to draw", w, h);
        return nullptr;
    }
    // Composed in a buffer kept between blocks, so a new text allocates only its texture.
    const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    std::vector<Uint32> own;
    std::vector<Uint32>& buffer = pixels <= MAX_SCRATCH_PIXELS ? scratch_ : own;
    if (buffer.size() < pixels) buffer.resize(pixels);
    // the atlas writes coverage only: the colour filled in here is the glyphs' colour
    std::fill(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(pixels), rgb & 0x00FFFFFFu);
    SDL_Surface* block = SDL_CreateRGBSurfaceWithFormatFrom(buffer.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!block) {
        SDL_Log("text surface %dx%d failed: %s", w, h, SDL_GetError());
        return nullptr;
    }
    bool clear = true;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty() || e.widths[i] == 0) continue;
        int x = 0;
        if (key.align == TextAlign::Center) x = (e.block_w - e.widths[i]) / 2;
        if (key.align == TextAlign::Right) x = e.block_w - e.widths[i];
        atlas->stamp_line(lines[i], block, x, static_cast<int>(i) * e.line_skip, clear);
        clear = false;
    }
    SDL_FreeSurface(block);
    ++rasterisations_;
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (texture && SDL_UpdateTexture(texture, nullptr, buffer.data(), w * 4) == 0) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        return texture;
    }
    SDL_Log("text texture %dx%d failed: %s", w, h, SDL_GetError());
    if (texture) SDL_DestroyTexture(texture);
    return nullptr;
}

SDL_Texture* TextCache::coloured(const TextRequest& request, std::uint32_t rgb) {
    Entry& e = _entry(request);
    _evict();
    return _compose(e, rgb);
}

void TextCache::_free(Entry& e) {
    if (e.image.texture) SDL_DestroyTexture(e.image.texture);
    e.image.texture = nullptr;
    bytes_ -= e.bytes;
    e.bytes = 0;
}

void TextCache::_evict() {
    // The front is the entry being handed out; it stays even when it alone is too big.
    while (lru_.size() > 1 && (lru_.size() > max_entries_ || bytes_ > max_bytes_)) {
        auto it = entries_.find(*lru_.back());
        lru_.pop_back();
        if (it == entries_.end()) continue;
        _free(*it->second);
        entries_.erase(it);
    }
}

const TextImage& TextCache::get(const TextRequest& request) {
    Entry& e = _entry(request);
    if (!e.rasterised) {
        _rasterise(e);
        _evict();
    }
    return e.image;
}

TextCache::Extent TextCache::measure(const TextRequest& request) { return _entry(request).extent; }

TextCache::Extent TextCache::unwrapped_height(const TextRequest& request) const {
    const TextRequest key = normalised(request);
    Extent out;
    if (!key.font) return out;
    Font& font = *key.font;
    const int px = std::max(1, to_pixels(static_cast<float>(key.px), key.scale));
    const int outline = key.outline > 0 ? std::max(1, to_pixels(static_cast<float>(key.outline), key.scale)) : 0;
    const int line_skip = font.line_height(px);
    TTF_Font* sized = font.sized(px);
    const int glyph_h = sized ? TTF_FontHeight(sized) : line_skip;
    out.line_count = static_cast<int>(unwrapped_line_count(key.text));
    out.h = static_cast<float>(block_height(out.line_count, line_skip, glyph_h) + 2 * outline) / key.scale;
    return out;
}

void TextCache::release(const TextRequest& request) {
    Entry* e = is_normal(request) ? _touch(request) : _touch(normalised(request));
    if (!e || !e->image.texture) return;
    _free(*e);
    e->rasterised = false;
}

std::size_t TextCache::rasterisations() const { return rasterisations_; }

std::size_t TextCache::size() const { return entries_.size(); }

std::size_t TextCache::texture_bytes() const { return bytes_; }

void TextCache::clear() {
    ++generation_;
    for (auto& [key, entry] : entries_) _free(*entry);
    entries_.clear();
    lru_.clear();
}
