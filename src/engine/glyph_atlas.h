// The glyphs of one face at one pixel size (and outline), each rasterised once and kept
// as coverage in shared pages. A line is put together from them glyph by glyph, placed
// exactly where SDL_ttf's own line rendering puts them (its shaping, its rounding), so
// a text drawn from the atlas looks like one SDL_ttf rendered.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct SDL_Surface;

// One face of a font file parsed once by FreeType (and its shaper), shared by the atlases
// of every size: an atlas sets the face to its size under the face's lock.
class GlyphFace final {
public:
    // bytes: the whole font file, kept alive by the caller. ok() is false when FreeType
    // refuses it.
    GlyphFace(const void* bytes, std::size_t size, long face);
    ~GlyphFace();
    GlyphFace(const GlyphFace&) = delete;
    GlyphFace& operator=(const GlyphFace&) = delete;
    bool ok() const;
    // Every character the face has a glyph for, in code point order.
    std::u32string characters();

private:
    friend class GlyphAtlas;
    struct Parts;
    std::unique_ptr<Parts> parts_;
    std::mutex mutex_;   // FreeType and the shaper are used by one thread at a time
    const void* active_ = nullptr;   // the atlas whose size is current
    // When a line was last put together (steady clock, ns): a fill waits while lines are
    // being drawn, so it never holds a frame up.
    std::atomic<long long> drawn_at_{0};
};

class GlyphAtlas final {
public:
    // ok() is false when the face or FreeType refuses the size.
    GlyphAtlas(std::shared_ptr<GlyphFace> face, int px, int outline_px);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    bool ok() const;
    int px() const { return px_; }
    int outline() const { return outline_; }

    // Puts one line of glyphs onto an ARGB8888 block with its top-left corner at (x, y),
    // as TTF_RenderUTF8_Blended's picture of it would land there: only the alpha is
    // written, so the glyphs take the colour the block was filled with. Coverage of
    // glyphs of the line that touch is or-ed, and the stronger coverage wins over what
    // the block held (an outlined line over its neighbour). onto_clear: the block holds
    // no coverage yet, which saves a pass.
    void stamp_line(std::string_view utf8, SDL_Surface* block, int x, int y, bool onto_clear = false);

    // Rasterises the glyphs of these characters now, so that drawing them later copies
    // only. Safe to call from another thread than the one drawing. With a stop flag it
    // is a fill behind the drawing: it stops between two glyphs once *stop is set
    // (answering false), and lets a frame that is putting lines together finish first.
    bool fill(std::u32string_view characters, const std::atomic<bool>* stop = nullptr);

    std::size_t rasterised() const;   // glyphs rasterised since creation
    std::size_t bytes() const;        // coverage pages held

private:
    struct Glyph {
        // SDL_ttf's box of the plain glyph, which sizes the line
        int box_left = 0, box_top = 0, box_w = 0, box_h = 0;
        // the coverage as drawn (outlined when the atlas is), placed from the pen
        int left = 0, top = 0, w = 0, h = 0;
        int page = -1, x = 0, y = 0;   // -1: nothing to draw; below: big_[-2 - page]
    };
    struct Placed {
        unsigned index;
        long x, y;   // pen position, 26.6
    };
    void _activate();   // under the face's lock
    const Glyph* _glyph(unsigned index);
    // With coverage, the glyph's pixels are handed back there instead of packed and
    // counted (page -1): another face may rasterise it outside the face's lock.
    Glyph _rasterise(struct FT_FaceRec_* face, struct FT_LibraryRec_* library, unsigned index,
                     std::vector<std::uint8_t>* coverage);
    bool _fill_behind(std::u32string_view characters, const std::atomic<bool>& stop);
    void _pack(Glyph& g, const std::uint8_t* pixels, int pitch);
    void _layout(std::string_view utf8, std::vector<Placed>& out);

    std::shared_ptr<GlyphFace> face_;
    bool sized_ = false;     // FreeType took the size
    int px_ = 0, outline_ = 0;
    long ascent64_ = 0;     // SDL_ttf's ascent, whole pixels in 26.6
    int height_ = 0;        // SDL_ttf's font height
    std::unordered_map<unsigned, Glyph> glyphs_;
    std::vector<std::vector<std::uint8_t>> pages_;          // PAGE wide, rows as filled
    std::vector<std::unique_ptr<std::uint8_t[]>> big_;     // one glyph each
    int shelf_x_ = 0, shelf_y_ = 0, shelf_h_ = 0;
    std::size_t rasterised_ = 0;
    std::vector<Placed> placed_;            // scratch of stamp_line
    std::vector<std::uint8_t> line_;        // scratch coverage of one line
};
