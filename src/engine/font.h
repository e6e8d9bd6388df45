// A vector font file opened once, with one SDL_ttf instance per pixel size, and the
// fonts that draw what it lacks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;   // SDL_ttf's own name for it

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
    // Width in pixels of one line, each character measured in the font that draws it:
    // the sum of the widths of its runs.
    int measure(int px, std::string_view utf8);
    // Width of one line drawn by this font alone, boxes included.
    int measure_alone(int px, std::string_view utf8);
    // How many characters from the start of the line fit into max_width pixels.
    int fit(int px, std::string_view utf8, int max_width);
    bool has_glyph(char32_t cp);                  // this face itself, without fallbacks
    const std::string& family() const;
    int face_index() const;

    // ---- fallbacks, for the symbols a CJK face lacks ("✔", "✘") ----

    // Asked, in the order added, before the fonts fontconfig finds.
    void add_fallback(std::shared_ptr<Font> fallback);
    // Whether the system's fonts fill in what this font and its own fallbacks lack; on by
    // default. The system's fonts are looked for once per process and character.
    void use_system_fallbacks(bool on);
    // The font that draws cp: this one when it has the glyph, else the first fallback that
    // has it, else this one, so that a box shows as the last resort.
    Font& provider(char32_t cp);
    bool provides(char32_t cp);                   // some font of the chain has cp
    // This font alone draws every character of utf8: the line is one run.
    bool covers(std::string_view utf8);

    // A stretch of a line drawn by one font: the bytes [begin, end).
    struct Run {
        Font* font = nullptr;
        std::size_t begin = 0, end = 0;
    };
    // The line cut where the font that draws its characters changes; none for "".
    std::vector<Run> split_runs(std::string_view utf8);

private:
    struct FreeBytes { void operator()(void* p) const; };
    using Bytes = std::unique_ptr<void, FreeBytes>;

    Font(Bytes bytes, std::size_t size, long face, std::string family);
    // face < 0: the face named preferred_family, else face 0.
    static std::shared_ptr<Font> _open_face(const std::filesystem::path& file, long face,
                                            std::string_view preferred_family = {});
    TTF_Font* _instance(int px, int outline_px);
    TTF_Font* _probe();
    static Font* _system_provider(char32_t cp);

    // The whole file, read once; every instance parses it from memory.
    Bytes bytes_;
    std::size_t size_ = 0;
    long face_ = 0;
    std::string family_;
    std::map<std::pair<int, int>, TTF_Font*> instances_;        // (px, outline) -> instance
    TTF_Font* probe_ = nullptr;                                 // a plain instance, for coverage
    // Coverage of the Basic Multilingual Plane, one bit per character once asked: every
    // measurement checks every character, and FreeType's lookup is slow for that.
    std::array<std::uint64_t, 1024> bmp_known_{}, bmp_has_{};
    std::vector<std::shared_ptr<Font>> fallbacks_;
    bool system_fallbacks_ = true;
};
