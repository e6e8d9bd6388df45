// Drawing on an SDL_Renderer in logical pixels: rectangles, flat frames, textures and
// text under a stack of transforms (translation + scale), opacities and clip rects.
// Owns the text cache and the textures uploaded from decoded images.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/color.h"
#include "engine/geometry.h"
#include "engine/style_box.h"

class Image;
class TextCache;
struct TextImage;

class Canvas final {
public:
    explicit Canvas(SDL_Renderer* renderer, Vec2 logical_size = {1280, 720});
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    Vec2 logical_size() const { return logical_; }

    // Output pixels per logical pixel (the letterbox scale); text is rasterised at it.
    float output_scale() const { return output_scale_; }
    // Re-reads the output size; answers true when the scale changed (text then
    // re-rasterises at the new size on its next draw).
    bool update_output_scale();

    void begin_frame(Color clear);

    // ---- state stacks (every push has its pop) ----
    void push_transform(Vec2 offset, Vec2 scale = {1, 1});
    void pop_transform();
    void push_modulate(Color c);   // multiplies what is drawn until the pop
    void pop_modulate();
    void push_clip(Rect2 local);   // intersected with the clip already in force
    void pop_clip();
    Color current_modulate() const { return modulates_.back(); }
    bool clipped() const { return !clips_.empty(); }

    // ---- primitives, in the current transform's coordinates ----
    void fill_rect(Rect2 r, Color c);
    void outline_rect(Rect2 r, Color c, float width);   // inside r
    void draw_style(const StyleBox& style, Rect2 r);
    void draw_texture(SDL_Texture* tex, Rect2 dst, Color tint = {}, const SDL_Rect* src = nullptr);
    void draw_image(const Image& image, Rect2 dst, Color tint = {}, bool nearest = true);
    // A text block's top-left corner at pos (its logical size is the image's).
    void draw_text(const TextImage& text, Vec2 pos, Color c);

    TextCache& text_cache() { return *text_; }
    SDL_Texture* texture_for(const Image& image, bool nearest);
    std::size_t uploaded_textures() const { return textures_.size(); }

    // Writes what has been drawn so far as PNG; 0 when written, else a negative code.
    int save_png(const std::filesystem::path& file);

private:
    struct Xform {
        Vec2 offset;
        Vec2 scale{1, 1};
        Vec2 apply(Vec2 p) const { return offset + p * scale; }
    };
    struct TexEntry {
        SDL_Texture* texture = nullptr;
        bool nearest = true;
        std::list<std::uint64_t>::iterator lru;
    };
    struct GeoKey {
        StyleBox style;
        Vec2 size;
        float feather;
        bool operator==(const GeoKey&) const = default;
    };
    struct GeoKeyHash { std::size_t operator()(const GeoKey& k) const; };

    Rect2 _to_screen(Rect2 r) const;
    bool _clipped_away() const;
    void _apply_clip();
    SDL_Color _tinted(Color c) const;

    SDL_Renderer* renderer_;
    Vec2 logical_;
    float output_scale_ = 1.0f;
    std::unique_ptr<TextCache> text_;
    std::vector<Xform> xforms_;
    std::vector<Color> modulates_;
    std::vector<Rect2> clips_;   // in logical screen pixels
    std::unordered_map<std::uint64_t, TexEntry> textures_;
    std::list<std::uint64_t> tex_lru_;
    std::unordered_map<GeoKey, StyleGeometry, GeoKeyHash> geometry_;
    std::vector<SDL_Vertex> scratch_;
};
