#include "engine/glyph_atlas.h"

#include <SDL.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#if ZHUOYU_HAVE_HARFBUZZ
#include <hb-ft.h>
#include <hb.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "engine/line_break.h"

namespace {

// Pages are PAGE wide and grow downwards by GROW rows up to PAGE, so an atlas of a few
// glyphs holds a few rows, not a whole page.
constexpr int PAGE = 512;
constexpr int GROW = 32;
// How SDL_ttf loads a glyph of a vector font with hinting off.
constexpr FT_Int32 LOAD_FLAGS = FT_LOAD_DEFAULT | FT_LOAD_NO_HINTING;

// A fill behind the drawing waits while a line was put together less than this ago.
constexpr long long DRAWING_NS = 3'000'000;

long long now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

long floor64(long v) { return v >> 6; }   // FT_FLOOR: 26.6 to whole pixels, down
long ceil64(long v) { return (v + 63) >> 6; }

}  // namespace

struct GlyphFace::Parts {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    const void* bytes = nullptr;   // the font file, for a face of one's own
    std::size_t size = 0;
    long index = 0;
#if ZHUOYU_HAVE_HARFBUZZ
    hb_font_t* shaper = nullptr;
    hb_buffer_t* buffer = nullptr;
#endif
};

GlyphFace::GlyphFace(const void* bytes, std::size_t size, long face) : parts_(std::make_unique<Parts>()) {
    parts_->bytes = bytes;
    parts_->size = size;
    parts_->index = face;
    // A library of its own: the atlases may be filled on another thread than SDL_ttf's.
    if (FT_Init_FreeType(&parts_->library) != 0) {
        parts_->library = nullptr;
        return;
    }
    if (FT_New_Memory_Face(parts_->library, static_cast<const FT_Byte*>(bytes), static_cast<FT_Long>(size), face,
                           &parts_->face) != 0) {
        parts_->face = nullptr;
        return;
    }
#if ZHUOYU_HAVE_HARFBUZZ
    parts_->shaper = hb_ft_font_create_referenced(parts_->face);
    hb_ft_font_set_load_flags(parts_->shaper, LOAD_FLAGS);
    parts_->buffer = hb_buffer_create();
#endif
}

GlyphFace::~GlyphFace() {
#if ZHUOYU_HAVE_HARFBUZZ
    if (parts_->buffer) hb_buffer_destroy(parts_->buffer);
    if (parts_->shaper) hb_font_destroy(parts_->shaper);
#endif
    if (parts_->face) FT_Done_Face(parts_->face);
    if (parts_->library) FT_Done_FreeType(parts_->library);
}

bool GlyphFace::ok() const { return parts_->face != nullptr; }

std::u32string GlyphFace::characters() {
    std::u32string out;
    if (!ok()) return out;
    std::lock_guard lock(mutex_);
    FT_UInt index = 0;
    for (FT_ULong c = FT_Get_First_Char(parts_->face, &index); index != 0; c = FT_Get_Next_Char(parts_->face, c, &index))
        out += static_cast<char32_t>(c);
    return out;
}

GlyphAtlas::GlyphAtlas(std::shared_ptr<GlyphFace> face, int px, int outline_px)
    : face_(std::move(face)), px_(px), outline_(std::max(0, outline_px)) {
    if (!face_ || !face_->ok()) return;
    std::lock_guard lock(face_->mutex_);
    face_->active_ = nullptr;
    FT_Face ft = face_->parts_->face;
    if (FT_Set_Char_Size(ft, 0, px * 64, 0, 0) != 0) return;
    sized_ = true;
    const FT_Fixed scale = ft->size->metrics.y_scale;
    ascent64_ = ceil64(FT_MulFix(ft->ascender, scale)) * 64;
    height_ = static_cast<int>(ceil64(FT_MulFix(ft->ascender - ft->descender, scale)));
}

GlyphAtlas::~GlyphAtlas() {
    if (!face_) return;
    std::lock_guard lock(face_->mutex_);
    if (face_->active_ == this) face_->active_ = nullptr;
}

bool GlyphAtlas::ok() const { return sized_; }

// The face takes this atlas's size, and the shaper follows it. One size on the face for
// every atlas: FreeType's size objects of a CFF face cost some 50 KB each.
void GlyphAtlas::_activate() {
    if (face_->active_ == this) return;
    FT_Set_Char_Size(face_->parts_->face, 0, px_ * 64, 0, 0);
#if ZHUOYU_HAVE_HARFBUZZ
    hb_ft_font_changed(face_->parts_->shaper);
#endif
    face_->active_ = this;
}

std::size_t GlyphAtlas::rasterised() const {
    std::lock_guard lock(face_->mutex_);
    return rasterised_;
}

std::size_t GlyphAtlas::bytes() const {
    std::lock_guard lock(face_->mutex_);
    std::size_t n = 0;
    for (const auto& page : pages_) n += page.size();
    for (const auto& [index, g] : glyphs_) {
        if (g.page < -1) n += static_cast<std::size_t>(g.w) * g.h;
    }
    return n;
}

// Copies a glyph's coverage onto the current shelf of the current page, opening a new
// shelf or page when it does not fit.
void GlyphAtlas::_pack(Glyph& g, const std::uint8_t* pixels, int pitch) {
    if (g.w <= 0 || g.h <= 0) return;
    if (g.w > PAGE || g.h > PAGE) {
        // a glyph larger than a page (a huge size) gets a page of its own
        auto own = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(g.w) * g.h);
        for (int row = 0; row < g.h; ++row) std::memcpy(own.get() + row * g.w, pixels + row * pitch, g.w);
        big_.push_back(std::move(own));
        g.page = -2 - static_cast<int>(big_.size() - 1);
        return;
    }
    if (shelf_x_ + g.w > PAGE) {
        shelf_x_ = 0;
        shelf_y_ += shelf_h_;
        shelf_h_ = 0;
    }
    if (pages_.empty() || shelf_y_ + g.h > PAGE) {
        pages_.emplace_back();
        shelf_x_ = shelf_y_ = shelf_h_ = 0;
    }
    std::vector<std::uint8_t>& page = pages_.back();
    const std::size_t rows = static_cast<std::size_t>(std::min(PAGE, (shelf_y_ + g.h + GROW - 1) / GROW * GROW));
    if (page.size() < rows * PAGE) page.resize(rows * PAGE, 0);
    g.page = static_cast<int>(pages_.size()) - 1;
    g.x = shelf_x_;
    g.y = shelf_y_;
    for (int row = 0; row < g.h; ++row) std::memcpy(page.data() + (g.y + row) * PAGE + g.x, pixels + row * pitch, g.w);
    shelf_x_ += g.w;
    shelf_h_ = std::max(shelf_h_, g.h);
}

// The glyph as SDL_ttf loads and renders it for blended text: its box from the loaded
// slot, the coverage from the normal renderer, stroked first when outlined.
GlyphAtlas::Glyph GlyphAtlas::_rasterise(FT_FaceRec_* face, FT_LibraryRec_* library, unsigned index,
                                          std::vector<std::uint8_t>* coverage) {
    Glyph g;
    // into the atlas now, or handed back to be put there later
    const auto take = [this, &g, coverage](const std::uint8_t* pixels, int pitch) {
        if (!coverage) return _pack(g, pixels, pitch);
        coverage->resize(static_cast<std::size_t>(g.w) * static_cast<std::size_t>(g.h));
        for (int row = 0; row < g.h; ++row)
            std::memcpy(coverage->data() + static_cast<std::size_t>(row) * g.w, pixels + row * pitch, g.w);
    };
    if (coverage) coverage->clear();
    if (FT_Load_Glyph(face, index, LOAD_FLAGS) != 0) return g;
    FT_GlyphSlot slot = face->glyph;
    g.box_left = slot->bitmap_left;
    g.box_top = slot->bitmap_top;
    g.box_w = static_cast<int>(slot->bitmap.width);
    g.box_h = static_cast<int>(slot->bitmap.rows);
    if (g.box_left == 0 && g.box_top == 0 && g.box_w == 0 && g.box_h == 0) {
        const FT_Glyph_Metrics& m = slot->metrics;
        const int minx = static_cast<int>(floor64(m.horiBearingX));
        const int maxx = static_cast<int>(ceil64(m.horiBearingX + m.width));
        const int maxy = static_cast<int>(floor64(m.horiBearingY));
        const int miny = maxy - static_cast<int>(ceil64(m.height));
        g.box_left = minx;
        g.box_top = maxy;
        g.box_h = maxy - miny;
        g.box_w = maxx - minx;
    }
    if (!coverage) ++rasterised_;
    const bool stroked = outline_ > 0 && slot->format == FT_GLYPH_FORMAT_OUTLINE;
    if (stroked || slot->format == FT_GLYPH_FORMAT_BITMAP) {
        FT_Glyph glyph = nullptr;
        if (FT_Get_Glyph(slot, &glyph) != 0) return g;
        if (stroked) {
            FT_Stroker stroker = nullptr;
            if (FT_Stroker_New(library, &stroker) == 0) {
                FT_Stroker_Set(stroker, outline_ * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
                FT_Glyph_Stroke(&glyph, stroker, 1);
                FT_Stroker_Done(stroker);
            }
        }
        if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
            auto* bitmap = reinterpret_cast<FT_BitmapGlyph>(glyph);
            g.left = bitmap->left;
            g.top = bitmap->top;
            g.w = static_cast<int>(bitmap->bitmap.width);
            g.h = g.w > 0 ? static_cast<int>(bitmap->bitmap.rows) : 0;
            if (bitmap->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) take(bitmap->bitmap.buffer, bitmap->bitmap.pitch);
        }
        FT_Done_Glyph(glyph);
        return g;
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.w = static_cast<int>(slot->bitmap.width);
    g.h = g.w > 0 ? static_cast<int>(slot->bitmap.rows) : 0;
    if (slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) take(slot->bitmap.buffer, slot->bitmap.pitch);
    return g;
}

const GlyphAtlas::Glyph* GlyphAtlas::_glyph(unsigned index) {
    if (auto it = glyphs_.find(index); it != glyphs_.end()) return &it->second;
    return &glyphs_.emplace(index, _rasterise(face_->parts_->face, face_->parts_->library, index, nullptr)).first->second;
}

bool GlyphAtlas::fill(std::u32string_view characters, const std::atomic<bool>* stop) {
    if (!ok()) return false;
    if (stop) return _fill_behind(characters, *stop);
    for (char32_t c : characters) {
        // one glyph at a time, so that a line drawn meanwhile waits for one at most
        std::lock_guard lock(face_->mutex_);
        _activate();
        _glyph(FT_Get_Char_Index(face_->parts_->face, c));
    }
    return true;
}

// Behind the drawing: a face of its own at this size rasterises without the lock the
// drawing takes, which is held only to put each glyph into the atlas. A fill preempted
// by the machine's other work then never holds a frame up.
bool GlyphAtlas::_fill_behind(std::u32string_view characters, const std::atomic<bool>& stop) {
    const GlyphFace::Parts& shared = *face_->parts_;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return false;
    FT_Face face = nullptr;
    bool through = false;
    if (FT_New_Memory_Face(library, static_cast<const FT_Byte*>(shared.bytes), static_cast<FT_Long>(shared.size),
                           shared.index, &face) == 0 &&
        FT_Set_Char_Size(face, 0, px_ * 64, 0, 0) == 0) {
        std::vector<std::uint8_t> coverage;
        through = true;
        for (char32_t c : characters) {
            // a frame draws its lines one after the other: wait for a quiet moment
            while (!stop.load(std::memory_order_relaxed) && now_ns() - face_->drawn_at_.load() < DRAWING_NS)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (stop.load(std::memory_order_relaxed)) {
                through = false;
                break;
            }
            const unsigned index = FT_Get_Char_Index(face, c);
            {
                std::lock_guard lock(face_->mutex_);
                if (glyphs_.count(index)) continue;
            }
            Glyph g = _rasterise(face, library, index, &coverage);
            std::lock_guard lock(face_->mutex_);
            if (glyphs_.count(index)) continue;   // drawn meanwhile
            if (!coverage.empty()) _pack(g, coverage.data(), g.w);
            ++rasterised_;
            glyphs_.emplace(index, g);
        }
    }
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return through;
}

// The pen positions of SDL_ttf's line layout: HarfBuzz's where SDL_ttf shapes with it,
// else its own kerning and rounding of each advance.
void GlyphAtlas::_layout(std::string_view utf8, std::vector<Placed>& out) {
    out.clear();
#if ZHUOYU_HAVE_HARFBUZZ
    hb_buffer_t* buffer = face_->parts_->buffer;
    hb_buffer_reset(buffer);
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, HB_SCRIPT_UNKNOWN);
    hb_buffer_add_utf8(buffer, utf8.data(), static_cast<int>(utf8.size()), 0, -1);
    hb_shape(face_->parts_->shaper, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    long x = 0, y = 0;
    for (unsigned i = 0; i < count; ++i) {
        out.push_back({info[i].codepoint, x + pos[i].x_offset, y + ascent64_ - pos[i].y_offset});
        x += pos[i].x_advance;
        y += pos[i].y_advance;
    }
#else
    FT_Face face = face_->parts_->face;
    long x = 0, prev_advance = 0, prev_delta = 0;
    FT_UInt prev_index = 0;
    bool first = true;
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = next_code_point(utf8, &i);
        if (c == 0xFEFF || c == 0xFFFE) continue;
        const FT_UInt index = FT_Get_Char_Index(face, c);
        if (FT_Load_Glyph(face, index, LOAD_FLAGS) != 0) continue;
        const FT_GlyphSlot slot = face->glyph;
        x += prev_advance;
        prev_advance = slot->metrics.horiAdvance;
        if (FT_HAS_KERNING(face) && prev_index && index) {
            FT_Vector delta;
            FT_Get_Kerning(face, prev_index, index, FT_KERNING_UNFITTED, &delta);
            x += delta.x;
        }
        prev_index = index;
        if (first) {
            first = false;
        } else if (prev_delta - slot->lsb_delta > 32) {
            x -= 64;
        } else if (prev_delta - slot->lsb_delta < -31) {
            x += 64;
        }
        prev_delta = slot->rsb_delta;
        x = (x + 32) & -64;
        out.push_back({index, x, ascent64_});
    }
#endif
}

void GlyphAtlas::stamp_line(std::string_view utf8, SDL_Surface* block, int x, int y, bool onto_clear) {
    if (!ok() || utf8.empty() || !block || block->format->format != SDL_PIXELFORMAT_ARGB8888) return;
    face_->drawn_at_.store(now_ns());
    std::lock_guard lock(face_->mutex_);
    _activate();
    _layout(utf8, placed_);
    // The line's picture as SDL_ttf sizes it: every glyph's box, and the pen at the end.
    long minx = 0, maxx = 0, miny = 0, maxy = height_;
    for (const Placed& p : placed_) {
        const Glyph& g = *_glyph(p.index);
        const long gx = floor64(p.x) + g.box_left, gy = floor64(p.y) - g.box_top;
        minx = std::min(minx, gx);
        maxx = std::max(maxx, gx + g.box_w);
        miny = std::min(miny, gy);
        maxy = std::max(maxy, gy + g.box_h);
    }
#if ZHUOYU_HAVE_HARFBUZZ
    {
        unsigned count = 0;
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(face_->parts_->buffer, &count);
        long pen = 0;
        for (unsigned i = 0; i < count; ++i) pen += pos[i].x_advance;
        maxx = std::max(maxx, floor64(pen));
    }
#else
    if (!placed_.empty()) {
        FT_Load_Glyph(face_->parts_->face, placed_.back().index, LOAD_FLAGS);
        maxx = std::max(maxx, floor64(placed_.back().x + face_->parts_->face->glyph->metrics.horiAdvance));
    }
#endif
    const int w = maxx - minx == 0 ? 0 : static_cast<int>(maxx - minx) + 2 * outline_;
    const int h = static_cast<int>(maxy - miny) + 2 * outline_;
    if (w <= 0 || h <= 0) return;   // SDL_ttf draws nothing without width
    const int xstart = static_cast<int>(minx < 0 ? -minx : 0) + outline_;
    const int ystart = static_cast<int>(miny < 0 ? -miny : 0) + outline_;

    // Onto a clear block the glyphs go straight in; else the line is put together first,
    // so that its own glyphs or and the line as a whole merges by the stronger coverage.
    const int bx0 = std::max(0, x), bx1 = std::min(block->w, x + w);
    const int by0 = std::max(0, y), by1 = std::min(block->h, y + h);
    // a placed glyph: its coverage's first pixel and row length, and where it lands in
    // the line's picture
    struct Source {
        const std::uint8_t* first;
        int pitch, gx, gy;
    };
    auto source = [&](const Placed& p, const Glyph& g) {
        const bool own = g.page < -1;
        const int pitch = own ? g.w : PAGE;
        const std::uint8_t* page = own ? big_[-2 - g.page].get() : pages_[g.page].data();
        return Source{page + g.y * pitch + g.x, pitch, xstart + static_cast<int>(floor64(p.x)) + g.left,
                      ystart + static_cast<int>(floor64(p.y)) - g.top};
    };
    if (onto_clear) {
        for (const Placed& p : placed_) {
            const Glyph& g = *_glyph(p.index);
            if (g.page == -1) continue;
            const auto [first, pitch, gx, gy] = source(p, g);
            // inside the line's picture and inside the block
            const int c0 = std::max({0, -gx, bx0 - x - gx}), c1 = std::min({g.w, w - gx, bx1 - x - gx});
            const int r0 = std::max({0, -gy, by0 - y - gy}), r1 = std::min({g.h, h - gy, by1 - y - gy});
            for (int row = r0; row < r1; ++row) {
                const std::uint8_t* from = first + row * pitch;
                auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(block->pixels) + (y + gy + row) * block->pitch) +
                           x + gx;
                for (int col = c0; col < c1; ++col) to[col] |= static_cast<Uint32>(from[col]) << 24;
            }
        }
        return;
    }
    line_.assign(static_cast<std::size_t>(w) * h, 0);
    for (const Placed& p : placed_) {
        const Glyph& g = *_glyph(p.index);
        if (g.page == -1) continue;
        const auto [first, pitch, gx, gy] = source(p, g);
        const int c0 = std::max(0, -gx), c1 = std::min(g.w, w - gx);
        for (int row = std::max(0, -gy); row < g.h && gy + row < h; ++row) {
            const std::uint8_t* from = first + row * pitch;
            std::uint8_t* to = line_.data() + static_cast<std::size_t>(gy + row) * w + gx;
            for (int col = c0; col < c1; ++col) to[col] |= from[col];
        }
    }
    for (int row = by0; row < by1; ++row) {
        const std::uint8_t* from = line_.data() + static_cast<std::size_t>(row - y) * w - x;
        auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(block->pixels) + row * block->pitch);
        for (int col = bx0; col < bx1; ++col)
            to[col] = std::max<Uint32>(from[col], to[col] >> 24) << 24 | (to[col] & 0x00FFFFFFu);
    }
}
