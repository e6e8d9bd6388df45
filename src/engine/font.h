// A vector font file opened once, with one SDL_ttf instance per pixel size for the
// metrics and one glyph atlas per size and outline for the pictures. The game's own
// font holds every character the game draws: no other font is asked for one.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;   // SDL_ttf's own name for it
class GlyphAtlas;
class GlyphFace;

class Font final {
public:
    // Opens a font file. For a collection (.ttc) the face whose family name is
    // preferred_family, else face 0. nullptr when the file is missing or is not a font.
    static std::shared_ptr<Font> open(const std::filesystem::path& file,
                                      std::string_view preferred_family = "Noto Sans CJK SC");
    // A system CJK font found through fontconfig ("Noto Sans CJK SC", then any font
    // covering zh-cn); nullptr when there is none. Looked for once per process.
    static std::shared_ptr<Font> system_default();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // One TTF_Font per pixel size, opened on first use and kept; nullptr only when
    // SDL_ttf refuses the size. Anti-aliased, hinting off, kerning on.
    TTF_Font* sized(int px);
    // A separate instance per (size, outline), because setting an outline clears the
    // glyph cache of the instance; outline_px <= 0 is the plain instance.
    TTF_Font* outlined(int px, int outline_px);

    // Instances opened so far (refused sizes included), of every size and outline.
    std::size_t sizes_open() const { return instances_.size(); }

    int line_height(int px);                      // TTF_FontLineSkip
    int ascent(int px);
    // Width in pixels of one line (a character the font lacks measures as its box).
    int measure(int px, std::string_view utf8);
    // How many characters from the start of the line fit into max_width pixels.
    int fit(int px, std::string_view utf8, int max_width);
    // Characters handed to measure and fit so far, each a glyph SDL_ttf looks at: what
    // laying text out costs, counted the same on every machine.
    std::size_t glyphs_measured() const { return glyphs_measured_.load(std::memory_order_relaxed); }
    bool has_glyph(char32_t cp);
    const std::string& family() const;
    int face_index() const;

    // The glyph atlas of a size and outline (<= 0: plain), made on first use and kept
    // while it is among the MAX_ATLASES used last; nullptr when FreeType refuses the
    // size. Safe to ask from the loading thread.
    static constexpr std::size_t MAX_ATLASES = 32;
    std::shared_ptr<GlyphAtlas> atlas(int px, int outline_px = 0);
    // Rasterises every character of utf8 into the atlas of that size and outline ahead.
    void fill_ahead(int px, int outline_px, std::string_view utf8);
    // Every character the font has a glyph for: in the game's cut font, every one the
    // data and the code use.
    std::u32string characters();
    // Glyphs rasterised into this font's atlases so far, and the bytes the kept ones take.
    std::size_t atlas_rasterisations();
    std::size_t atlas_bytes();

private:
    std::shared_ptr<GlyphFace> _glyph_face();   // under atlases_mutex_
    // The file's bytes: mapped where the system can (only the pages FreeType reads are
    // read: a system CJK collection is 20 MB), else read whole.
    struct FreeBytes {
        FreeBytes(std::size_t mapped_bytes = 0) : mapped(mapped_bytes) {}
        std::size_t mapped;   // the mapping's length; 0 for bytes read into memory
        void operator()(void* p) const;
    };
    using Bytes = std::unique_ptr<void, FreeBytes>;

    Font(Bytes bytes, std::size_t size, long face, std::string family);
    // face < 0: the face named preferred_family, else face 0.
    static std::shared_ptr<Font> _open_face(const std::filesystem::path& file, long face,
                                            std::string_view preferred_family = {});
    TTF_Font* _instance(int px, int outline_px);
    TTF_Font* _probe();

    // The whole file, opened once; every instance parses it from memory.
    Bytes bytes_;
    std::size_t size_ = 0;
    long face_ = 0;
    std::string family_;
    std::map<std::pair<int, int>, TTF_Font*> instances_;        // (px, outline) -> instance
    TTF_Font* probe_ = nullptr;                                 // a plain instance, for coverage
    // Coverage of the Basic Multilingual Plane, one bit per character once asked: every
    // measurement checks every character, and FreeType's lookup is slow for that.
    std::array<std::uint64_t, 1024> bmp_known_{}, bmp_has_{};
    std::atomic<std::size_t> glyphs_measured_{0};
    std::mutex atlases_mutex_;
    std::shared_ptr<GlyphFace> glyph_face_;        // parsed once for every atlas
    struct Held {
        std::shared_ptr<GlyphAtlas> atlas;
        std::uint64_t used = 0;   // atlas_clock_ when last asked for
    };
    std::map<std::pair<int, int>, Held> atlases_;   // (px, outline)
    std::uint64_t atlas_clock_ = 0;
    std::size_t retired_rasterisations_ = 0;      // of the atlases let go
};

// Characters put into the atlases of a font ahead of the screens that will show them, on
// a thread of its own at the lowest priority, job after job and one glyph at a time: a
// text drawn meanwhile waits for one glyph at most, and what is not filled yet is
// rasterised where it is drawn, as without a fill. Destroying the fill stops it between
// two glyphs, so a game that quits does not wait for it.
class GlyphFill final {
public:
    struct Job {
        int px = 0;
        int outline_px = 0;
        std::u32string characters;
    };
    GlyphFill(std::shared_ptr<Font> font, std::vector<Job> jobs);
    ~GlyphFill();
    GlyphFill(const GlyphFill&) = delete;
    GlyphFill& operator=(const GlyphFill&) = delete;

    // Waits until every job is filled, or the fill was stopped; answers whether it got through.
    bool wait();
    void stop();

private:
    void _run();

    std::shared_ptr<Font> font_;
    std::vector<Job> jobs_;
    std::atomic<bool> stop_{false};
    bool finished_ = false;   // every job went through
    std::thread thread_;
};
