// A vector font file opened once, with one SDL_ttf instance per pixel size.
#pragma once

#include <SDL_ttf.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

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

    int line_height(int px);                      // TTF_FontLineSkip
    int ascent(int px);
    int measure(int px, std::string_view utf8);   // width in pixels of one line
    bool has_glyph(char32_t cp);
    const std::string& family() const;
    int face_index() const;

private:
    struct FreeBytes { void operator()(void* p) const; };
    using Bytes = std::unique_ptr<void, FreeBytes>;

    Font(Bytes bytes, std::size_t size, long face, std::string family);
    // face < 0: the face named preferred_family, else face 0.
    static std::shared_ptr<Font> _open_face(const std::filesystem::path& file, long face,
                                            std::string_view preferred_family = {});
    TTF_Font* _instance(int px, int outline_px);

    // The whole file, read once; every instance parses it from memory.
    Bytes bytes_;
    std::size_t size_ = 0;
    long face_ = 0;
    std::string family_;
    std::map<std::pair<int, int>, TTF_Font*> instances_;        // (px, outline) -> instance
};
