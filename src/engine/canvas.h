// The frame pipeline. The window loop hands input to the tree, then advances it:
// process, timers, tweens, layout. Setters and tweens mark the nodes they change, and
// the marks run up to the root. A frame with no mark is not drawn and not presented.
// Otherwise the tree is drawn from the root through this canvas: a kept layer with no
// mark under it puts its picture down in one copy or one blend, a marked one draws
// itself into its picture first; everything else is drawn primitive by primitive.
// A fade is a layer put down at its opacity.
//
// The canvas draws in logical pixels on an SDL_Renderer (window or software surface)
// under a stack of transforms (translation + scale), opacities and clip rects. It owns
// the text cache and the textures uploaded from decoded images. On the software
// renderer every modulated blit and every triangle costs per pixel, so there frames are
// baked into textures once per style and size, and text gets a tinted copy per colour.
// The layer pictures live in canvas_layers.cpp.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/color.h"
#include "engine/geometry.h"
#include "engine/lru_map.h"
#include "engine/style_box.h"
#include "engine/style_geometry.h"
#include "engine/text_cache.h"

class Image;

class Canvas final {
public:
    // Pixel bytes kept per kind: what the busiest screen shows with room for the next,
    // not all that a long game has shown.
    static constexpr std::size_t MAX_PICTURE_BYTES = 3u << 20;
    static constexpr std::size_t MAX_FRAME_BYTES = 4u << 20;
    static constexpr std::size_t MAX_TINT_BYTES = 4u << 20;
    static constexpr std::size_t MAX_GRADIENT_BYTES = 4u << 20;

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
    // The window's own units (a page's CSS px, a desktop's points) per logical pixel:
    // how large the screen shows to a finger, whatever the pixel density.
    float shown_scale() const { return shown_scale_; }

    // Baked frames and tinted text copies; on by default for the software renderer.
    bool baking() const { return baking_; }
    void set_baking(bool on);

    // Starts a frame on the window or surface: cleared, no transform, clip or opacity.
    void begin_frame(Color clear);
    // Ends it: the pictures of layers not put down in it are let go.
    void end_frame();

    // ---- state stacks (every push has its pop) ----
    void push_transform(Vec2 offset, Vec2 scale = {1, 1});
    void pop_transform();
    void push_modulate(Color c);   // multiplies what is drawn until the pop
    void pop_modulate();
    void push_clip(Rect2 local);   // intersected with the clip already in force
    void pop_clip();
    Color current_modulate() const { return modulates_.back(); }

    // ---- kept layers ----
    // Opens the layer of `owner` (a picture of what it draws, over `bounds` in the current
    // transform's coordinates). Answers true when the drawing until end_layer must be
    // done: into the picture when there is one, else straight onto the target at `alpha`
    // (a renderer without render targets). False: the kept picture still holds (`stale`
    // is false and the transform, clip, opacity and output size are as when it was
    // drawn) and nothing needs drawing.
    // An `opaque` layer covers its bounds: its picture is not cleared before drawing.
    // `body`: a part of the bounds that the drawing covers (a card inside its rounded
    // edges). Put down translucent on the software renderer, that part goes as an opaque
    // copy of it, one even blend, and only the rest of the picture is blended by each
    // pixel's alpha.
    bool begin_layer(const void* owner, Rect2 bounds, bool stale, float alpha, bool opaque = false, Rect2 body = {});
    // Puts the picture down at the alpha given to begin_layer: one plain copy when it is
    // opaque and at full opacity, else one blend. The picture holds colour times alpha;
    // the software renderer has no blend for that, so there what is translucent over
    // nothing in the picture comes out darker than drawn straight (a fade's panel edges,
    // not a dim: black stays black).
    void end_layer(bool opaque);
    // The owner draws straight again: its picture is let go (kept aside for the next
    // layer of its size).
    void forget_layer(const void* owner);
    // Every kept picture is let go, the ones kept aside too: the next frame draws each
    // layer afresh.
    void forget_layers();
    std::size_t layer_pictures() const { return layers_.size(); }
    // The layer opened last is being drawn into its picture (not straight onto the target).
    bool drawing_picture() const { return !open_layers_.empty() && open_layers_.back().drawing; }
    // Pictures let go and kept aside, and the picture textures made since the canvas was.
    std::size_t spare_pictures() const { return spare_.size(); }
    std::size_t pictures_created() const { return pictures_created_; }
    // Layer pictures drawn afresh since the canvas was made.
    std::size_t layers_drawn() const { return layers_drawn_; }
    bool clipped() const { return !clips_.empty(); }

    // ---- primitives, in the current transform's coordinates ----
    void fill_rect(Rect2 r, Color c);
    void outline_rect(Rect2 r, Color c, float width);   // inside r
    void draw_style(const StyleBox& style, Rect2 r);
    // From `top` at the upper edge to `bottom` at the lower one.
    void fill_gradient(Rect2 r, Color top, Color bottom);
    void draw_texture(SDL_Texture* tex, Rect2 dst, Color tint = {}, const SDL_Rect* src = nullptr);
    void draw_image(const Image& image, Rect2 dst, Color tint = {}, bool nearest = true);
    // The text of a request, top-left corner at pos (whole output pixels), in colour c.
    // Answers the block's logical size (0 x 0 when there is nothing to draw).
    Vec2 draw_text(const TextRequest& request, Vec2 pos, Color c);

    TextCache& text_cache() { return *text_; }
    SDL_Texture* texture_for(const Image& image, bool nearest);
    std::size_t uploaded_textures() const { return textures_.size(); }
    // Entries and pixel bytes held by each cache of the canvas (the text cache counts its own).
    struct CacheUse {
        std::size_t pictures = 0, picture_bytes = 0;
        std::size_t frames = 0, frame_bytes = 0;
        std::size_t tints = 0, tint_bytes = 0;
        std::size_t gradients = 0, gradient_bytes = 0;
        std::size_t made = 0;   // textures made for them (uploads and bakes) since the canvas was
    };
    CacheUse cache_use() const;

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
        std::weak_ptr<const void> life;   // of the picture it was uploaded from
    };
    struct GeoKey {
        StyleBox style;
        Vec2 size;
        float px;   // output pixels per logical pixel the geometry is made for
        bool operator==(const GeoKey&) const = default;
    };
    struct GeoKeyHash { std::size_t operator()(const GeoKey& k) const; };
    struct TintKey {
        TextRequest request;
        std::uint32_t rgb;
        bool operator==(const TintKey&) const = default;
    };
    struct TintKeyHash { std::size_t operator()(const TintKey& k) const; };
    struct Tinted {
        SDL_Texture* texture = nullptr;
        Vec2 size;                       // logical size of the block
        std::size_t generation = 0;      // of the text cache it was made from
    };

    void _set_target(SDL_Texture* target);
    bool _viewport_pixels(int& w, int& h) const;
    Rect2 _to_screen(Rect2 r) const;
    bool _clipped_away() const;
    void _apply_clip();
    SDL_Color _tinted(Color c) const;
    float _pixel_scale() const;
    const StyleGeometry& _geometry(const GeoKey& key);
    void _draw_geometry(const StyleGeometry& g, const StyleBox& style, Vec2 origin, Vec2 scale, Color mod);
    SDL_Texture* _baked_frame(const StyleBox& style, Vec2 size);
    const Tinted* _tinted_text(const TextRequest& request, SDL_Color rgb);
    SDL_Texture* _painted_texture(int w, int h, const std::function<void(std::uint32_t*, int)>& paint);
    SDL_Texture* _baked_gradient(Vec2 size, Color top, Color bottom);
    void _drop_dead_pictures();
    void _copy(SDL_Texture* tex, const SDL_Rect* src, Rect2 dst, Color tint, bool opaque);
    bool _even_fill(Rect2 s, SDL_Color c);

    SDL_Renderer* renderer_;
    Vec2 logical_;
    float output_scale_ = 1.0f;
    float shown_scale_ = 1.0f;
    bool baking_ = false;
    std::unique_ptr<TextCache> text_;
    std::vector<Xform> xforms_;
    std::vector<Color> modulates_;
    std::vector<Rect2> clips_;   // in logical screen pixels
    LruMap<std::uint64_t, TexEntry> textures_;
    LruMap<GeoKey, StyleGeometry, GeoKeyHash> geometry_;
    LruMap<GeoKey, SDL_Texture*, GeoKeyHash> frames_;
    LruMap<TintKey, Tinted, TintKeyHash> tints_;
    LruMap<GeoKey, SDL_Texture*, GeoKeyHash> gradients_;   // keyed as a frame of fill `top`, border `bottom`
    // A band of one colour without alpha per colour of the large translucent fills (the
    // dims): on the software renderer it is put down with one even blend, about three
    // times faster than a blended fill of the same rectangle.
    LruMap<std::uint32_t, SDL_Texture*> bands_;
    bool target_opaque_ = true;   // what is drawn on shows nothing beneath (the screen, an opaque picture)
    std::vector<SDL_Vertex> scratch_;
    std::size_t made_ = 0;
    // layers: a picture per owner, and the ones open now
    struct LayerKey {
        Vec2 origin;   // logical screen position of the picture's top-left pixel
        int w = 0, h = 0;
        Vec2 offset, scale;
        Color modulate;
        Rect2 clip;
        bool clipped = false;
        float output_scale = 0;
        bool operator==(const LayerKey&) const = default;
    };
    struct LayerPicture {
        SDL_Texture* texture = nullptr;
        bool opaque = false;   // in the screen's own format
        LayerKey key;
        SDL_Texture* body = nullptr;   // an opaque copy of the covered part, without alpha
        SDL_Rect body_px{};            // where that part lies in the picture
        bool valid = false;
        bool used = false;   // put down in this frame
    };
    struct OpenLayer {
        const void* owner = nullptr;
        bool direct = false;    // drawn straight onto the target
        bool drawing = false;   // into its picture, now the target
        float alpha = 1;
        SDL_Rect body_px{};   // the covered part in the picture's pixels; empty for none
        Vec2 outer_origin;
        SDL_Texture* outer_target = nullptr;
        bool outer_opaque = true;
        std::vector<Rect2> outer_clips;
    };
    bool _layer_key(Rect2 bounds, LayerKey& key) const;
    void _put_down(const LayerPicture& pic, float alpha, bool opaque);
    SDL_Texture* _take_picture(int w, int h, Uint32 format);
    void _let_go(SDL_Texture*& texture);
    void _let_go(LayerPicture& pic);
    void _make_body(LayerPicture& pic, const SDL_Rect& body_px);
    std::unordered_map<const void*, LayerPicture> layers_;
    // Screens come and go with a fade each: a screen-sized picture made afresh for each
    // costs more than the drawing in it, so the ones let go wait here for the next.
    struct Spare {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        Uint32 format = 0;
    };
    static constexpr std::size_t MAX_SPARE_PICTURES = 3;   // a screen's picture, a card's and its body
    std::vector<Spare> spare_;   // the last let go at the back
    std::size_t pictures_created_ = 0;
    Uint32 opaque_format_ = SDL_PIXELFORMAT_ARGB8888;
    std::vector<OpenLayer> open_layers_;
    Vec2 origin_;                 // of the current target, in logical screen pixels
    std::size_t layers_drawn_ = 0;
    SDL_BlendMode premultiplied_ = SDL_BLENDMODE_INVALID;   // when the renderer has it
    SDL_RendererInfo renderer_info_{};
    std::vector<SDL_FRect> rect_scratch_;
};
