// Drawing on an SDL_Renderer in logical pixels: rectangles, flat frames, textures and
// text under a stack of transforms (translation + scale), opacities and clip rects.
// Owns the text cache and the textures uploaded from decoded images.
//
// On the software renderer every modulated blit and every triangle costs per pixel,
// so there frames are baked into textures once per style and size, and text gets a
// tinted copy per colour: a still frame is then plain blits.
//
// A frame can first be walked without drawing: every primitive is hashed instead, so
// the tree can tell a frame that would look like the last one (and not draw it at
// all), and the canvas can tell how much of the frame's start stayed the same. That
// start (a play screen under a dim, a backdrop under moving text) is kept as one
// picture of the screen and blitted instead of drawn again while it lasts.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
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

    // A frame drawn by someone who keeps no fingerprint: the next fingerprinted frame
    // is drawn whatever its hash.
    void begin_frame(Color clear);

    // ---- frames that did not change ----
    struct Fingerprint {
        std::uint64_t hash = 0;
        std::vector<std::uint64_t> prefix;   // the hash after each primitive
        std::vector<float> area;             // logical pixels drawn up to each primitive
        std::vector<std::uint64_t> layers;   // what each layer holds, in the order they open
        bool forced = false;                 // something asked for the frame to be drawn
        long cover = -1;                     // the last opaque primitive over the whole screen
    };
    // Walks a frame without drawing: primitives are hashed, texts measured, not rasterised.
    void begin_fingerprint(Color clear);
    Fingerprint end_fingerprint();
    bool fingerprinting() const { return fingerprinting_; }
    // A control whose drawing does more than paint (a picture of the frame is taken)
    // calls this while fingerprinted: the frame is then drawn.
    void touch() { if (fingerprinting_) fp_.forced = true; }
    // Whether the frame of this fingerprint would show what `owner` drew last on this canvas.
    bool unchanged(const Fingerprint& fp, const void* owner) const;
    // Draws the fingerprinted frame; the start that stayed the same since the last one
    // comes from the kept picture when there is one, or is kept now.
    void begin_frame(Color clear, Fingerprint fp, const void* owner);
    // Primitives hidden under an opaque fill or picture of the whole screen, not drawn in
    // the last frame.
    std::size_t covered_primitives() const { return cover_ > 0 ? static_cast<std::size_t>(cover_) : 0; }
    // Primitives blitted from the kept picture instead of drawn, in the last frame.
    std::size_t reused_primitives() const { return reused_; }
    // Pictures of the frame's start taken since the canvas was made.
    std::size_t snapshots_taken() const { return snapshots_; }

    // ---- preparing ahead ----
    // Walks drawing calls without drawing anything: texts are rasterised (and tinted),
    // frames and gradients baked, pictures uploaded, as long as fewer than `budget` texts
    // were rasterised and the performance counter stands before `until` (0: no limit; one
    // text in any case when `at_least_one`); what is left over waits for the next walk.
    // A fading group met on the way gets its pictures made.
    void begin_warm(std::size_t budget, Uint64 until = 0, bool at_least_one = true);
    // The same for texts alone, and only into room their caches have to spare: what is
    // prepared on the off chance (under a cover) must not push out what is shown.
    void begin_spare_warm(std::size_t budget, Uint64 until, bool at_least_one);
    // Whether the walk since begin_warm prepared everything it met.
    bool warm_complete() const { return warm_complete_; }
    void end_warm();
    bool warming() const { return warming_; }

    // ---- state stacks (every push has its pop) ----
    void push_transform(Vec2 offset, Vec2 scale = {1, 1});
    void pop_transform();
    void push_modulate(Color c);   // multiplies what is drawn until the pop
    void pop_modulate();
    void push_clip(Rect2 local);   // intersected with the clip already in force
    void pop_clip();
    Color current_modulate() const { return modulates_.back(); }

    // ---- groups faded as one ----
    // Whether a fading group should be a layer: on the software renderer, where every
    // translucent primitive is a blend of its own.
    bool layering() const { return baking_; }
    // Opens a group (in place of push_modulate): drawn at full opacity into a picture of
    // the screen, which is kept while the group looks the same, and put down at the
    // modulate's alpha in one blend when the group closes. Counts as one primitive.
    void push_layer(Color modulate);
    void pop_layer();
    // Makes one more of the pictures a fade over the whole screen needs (made at the first
    // fade they would cost its first frame milliseconds); false when nothing was left to make.
    bool prepare_fade();
    // Layers whose picture was drawn afresh since the canvas was made.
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

    // Every public primitive opens one; a primitive called by another is not counted.
    struct Prim {
        Canvas& c;
        bool top;
        bool skip = false;
        std::size_t index = 0;
        explicit Prim(Canvas& canvas);
        ~Prim();
        Prim(const Prim&) = delete;
        Prim& operator=(const Prim&) = delete;
    };
    void _mix(std::uint64_t v);
    void _mix_f(float f);
    void _mix_rect(Rect2 screen);
    void _mix_color(SDL_Color c);
    void _count_area(Rect2 screen);
    void _note_cover(const Prim& p, Rect2 screen);
    void _clear(Color clear);
    void _blit_snapshot();
    void _set_target(SDL_Texture* target);
    bool _warm_room(double seconds = 0);
    bool _warm_picture(double seconds = 0);
    bool _spare_room() const;
    double _bake_seconds(Vec2 size) const;
    bool _layer_ready(std::size_t slot) const;
    void _take_snapshot(std::size_t index);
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
    SDL_Texture* _render_into(int w, int h, const std::function<void()>& paint);
    SDL_Texture* _painted_texture(int w, int h, const std::function<void(std::uint32_t*, int)>& paint);
    SDL_Texture* _baked_gradient(Vec2 size, Color top, Color bottom);
    void _copy(SDL_Texture* tex, const SDL_Rect* src, Rect2 dst, Color tint, bool opaque);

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
    std::vector<SDL_Vertex> scratch_;
    std::size_t made_ = 0;
    // fingerprints and the kept start of the frame
    bool fingerprinting_ = false;
    Fingerprint fp_;
    Fingerprint last_;            // of the last frame drawn from a fingerprint
    const void* last_owner_ = nullptr;
    bool last_valid_ = false;
    float pending_area_ = 0;
    int depth_ = 0;
    std::size_t prim_ = 0;
    long use_ = -1;               // primitives up to this one come from the snapshot
    long capture_ = -1;           // the snapshot is taken after this primitive
    long cover_ = -1;             // primitives before this one are painted over
    struct Snapshot {
        SDL_Texture* texture = nullptr;
        SDL_Surface* pixels = nullptr;
        long index = -1;
        std::uint64_t hash = 0;
        int w = 0, h = 0;
    } snapshot_;
    std::size_t reused_ = 0;
    std::size_t snapshots_ = 0;
    // layers: a picture per layer of the frame (by the order they open), and the open ones
    struct LayerPicture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::uint64_t hash = 0;
        bool valid = false;
        SDL_Surface* pixels = nullptr;   // a copy for blending it by hand
    };
    struct OpenLayer {
        bool top = false;
        bool skip = false;          // the whole group is in the kept start of the frame
        bool drawing = false;       // its picture is the render target
        std::size_t index = 0;      // as a primitive
        std::size_t slot = 0;
        std::uint64_t outer_hash = 0;
        SDL_Texture* outer_target = nullptr;
        float alpha = 1;
        bool on_snapshot = false;   // the target held exactly the kept picture when it opened
    };
    bool _compose_layer(LayerPicture& pic, Uint8 alpha, bool on_snapshot);
    void _free_compose();
    bool _reserve_layer(std::size_t slot, bool one_piece = false);
    std::vector<LayerPicture> layer_pictures_;
    std::vector<OpenLayer> open_layers_;
    std::vector<std::uint64_t> frame_layers_;   // what the fingerprint saw in each layer
    std::size_t layer_count_ = 0;               // layers opened in this frame
    int muted_ = 0;                              // open groups whose drawing is not needed
    std::size_t layers_drawn_ = 0;
    bool on_snapshot_ = false;                  // nothing drawn since the kept picture was put down
    // scratch for blending a layer by hand, kept from the first fade on: made afresh,
    // their pages cost a fade's first frame ~5 ms
    SDL_Surface* under_ = nullptr;
    SDL_Texture* composed_ = nullptr;
    bool warming_ = false;
    bool warm_complete_ = true;
    std::size_t warm_budget_ = 0;
    std::size_t warm_start_ = 0;                // rasterisations when the walk began
    std::size_t warm_made_start_ = 0;           // textures made when the walk began
    Uint64 warm_until_ = 0;                     // performance counter; 0 = no time limit
    bool warm_one_ = true;
    bool warm_spare_only_ = false;
    std::size_t warm_layers_ = 0;               // layers met in the walk
    std::vector<SDL_FRect> rect_scratch_;
};
