// Text blocks put together from the font's glyph atlases, cached so that a frame whose
// texts did not change copies no glyph. Glyphs are white; callers tint with texture
// colour and alpha modulation, so colour and opacity never cause a new block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class Font;
struct SDL_Renderer;
struct SDL_Texture;

enum class TextAlign { Left, Center, Right };

struct TextRequest {
    Font* font = nullptr;
    int px = 20;                 // logical font size
    std::string text;
    int wrap_width = 0;          // logical px; 0 = no wrapping (only "\n")
    TextAlign align = TextAlign::Left;   // alignment of the lines inside the block
    int outline = 0;             // logical outline size; 0 = plain glyphs
    float scale = 1.0f;          // output pixels per logical pixel: rasterise at px*scale

    bool operator==(const TextRequest&) const = default;
};

struct TextImage {
    SDL_Texture* texture = nullptr;   // white glyphs, blend mode BLEND; nullptr for empty text
    float w = 0, h = 0;               // logical size of the block (outline included)
    int line_count = 0;
};

// Keyed by the font's address: a font must outlive the entries made with it (or the
// cache is cleared when it goes).
class TextCache final {
public:
    // A busy screen holds about 3 MB of text (on the software renderer the canvas keeps
    // coloured text as its own tinted copies); a long game must not keep every line it showed.
    static constexpr std::size_t DEFAULT_MAX_BYTES = 6u << 20;
    // A first day from the title to its settlement makes about 260 entries; past that, what
    // fills the cache is the lines and figures of days gone by (half a KB each).
    static constexpr std::size_t DEFAULT_MAX_ENTRIES = 512;

    explicit TextCache(SDL_Renderer* renderer, std::size_t max_entries = DEFAULT_MAX_ENTRIES,
                       std::size_t max_bytes = DEFAULT_MAX_BYTES);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Cached by every field of the request; least-recently-used entries beyond
    // max_entries (or beyond max_bytes of textures) are freed. The reference stays
    // valid until the next get, measure or clear.
    const TextImage& get(const TextRequest& request);

    // Size of a request without rasterising (for layout / minimum sizes); cached too.
    struct Extent { float w = 0, h = 0; int line_count = 0; };
    Extent measure(const TextRequest& request);
    // The height (and line count) measure would give the request with its wrap width
    // left out, without measuring a line: what a wrapped label asks before it has a width.
    Extent unwrapped_height(const TextRequest& request) const;
    // The block put together in one colour (0xRRGGBB, straight alpha), as a texture the
    // caller owns; the cache keeps only its size. nullptr for empty text. For a caller
    // that keeps coloured copies: no white block is made or uploaded for it.
    SDL_Texture* coloured(const TextRequest& request, std::uint32_t rgb);
    // Frees the block's pixels but keeps its entry and size. The next get rasterises it again.
    void release(const TextRequest& request);
    // Changes at every clear: copies made from an older entry are stale.
    std::size_t generation() const { return generation_; }

    std::size_t rasterisations() const;   // blocks put together since creation
    std::size_t size() const;             // entries held
    std::size_t texture_bytes() const;    // pixel bytes of the textures held
    std::size_t max_bytes() const { return max_bytes_; }
    void clear();

private:
    struct Entry;
    struct KeyHash { std::size_t operator()(const TextRequest& r) const; };

    Entry& _entry(const TextRequest& request);
    Entry* _touch(const TextRequest& key);   // the entry made first in the list, or nullptr
    void _rasterise(Entry& entry);
    SDL_Texture* _compose(const Entry& entry, std::uint32_t rgb);
    void _evict();
    void _free(Entry& entry);

    SDL_Renderer* renderer_;
    std::size_t max_entries_;
    std::size_t max_bytes_;
    std::size_t bytes_ = 0;
    std::size_t rasterisations_ = 0;
    std::size_t generation_ = 0;
    std::unordered_map<TextRequest, std::unique_ptr<Entry>, KeyHash> entries_;
    std::list<const TextRequest*> lru_;                  // keys of entries_, most recent first
    std::vector<std::uint32_t> scratch_;                 // where blocks are composed
};
