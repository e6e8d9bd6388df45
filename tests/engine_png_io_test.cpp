// The game's own PNG reading and writing, checked against SDL_image as an independent
// decoder and encoder: every layout a drawing program writes reads back as the same
// ARGB pixels, a screenshot written reads back in SDL_image, and a file that is no
// picture, or cannot be written, answers a failure without leaving a file behind.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/png_io.h"

namespace fs = std::filesystem;

namespace {

// Gives a test its own scratch folder for the length of its scope. The performance counter in the
// name keeps folders of separate runs apart, and the destructor removes the folder with whatever
// the test wrote, also when an ASSERT returns early.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("png_io_test_" + std::to_string(SDL_GetPerformanceCounter()));
        fs::create_directories(path);
    }
    ~TempDir() {
        // With an error code, a failed removal is reported in ec and ignored rather than thrown
        // out of a destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Every pixel of the surface as ARGB8888, whatever its own format.
std::vector<Uint32> argb(SDL_Surface* s) {
    std::vector<Uint32> out;
    // A failed conversion gives an empty vector.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!c) return out;
    for (int y = 0; y < c->h; ++y) {
        // The pitch counts bytes and may exceed w * 4, so the row offset is taken on a byte
        // pointer before the cast, and just w pixels of the row are copied.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(c->pixels) + y * c->pitch);
        out.insert(out.end(), row, row + c->w);
    }
    SDL_FreeSurface(c);
    return out;
}

// An odd width, so a row's padding shows when a pitch is taken wrongly.
SDL_Surface* pattern(Uint32 format) {
    // At 13 pixels an RGB24 row holds 39 bytes, not a multiple of four.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 13, 7, SDL_BITSPERPIXEL(format), format);
    if (!s) return nullptr;
    if (s->format->palette) {
        SDL_Color colors[4] = {{250, 10, 20, 255}, {5, 200, 30, 255}, {40, 60, 240, 255}, {255, 255, 255, 255}};
        SDL_SetPaletteColors(s->format->palette, colors, 0, 4);
    }
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            SDL_Rect px{x, y, 1, 1};
            // The sum runs to 12 * 19 + 6 * 7 = 270 and wraps to 14 in the Uint8, so alpha varies
            // from fully transparent at (0, 0) upward. Formats without an alpha mask get 255,
            // which is what they read back as.
            const Uint8 a = s->format->Amask ? static_cast<Uint8>(x * 19 + y * 7) : 255;
            // A palette surface takes the index itself as its pixel value; modulo 4 keeps it
            // within the four colours set above. The other formats get a colour in which red
            // follows x and green follows y, so swapped channels or axes show.
            const Uint32 v = s->format->palette ? static_cast<Uint32>((x + y) % 4)
                                                : SDL_MapRGBA(s->format, static_cast<Uint8>(x * 20),
                                                              static_cast<Uint8>(y * 36), static_cast<Uint8>(x * y), a);
            // SDL_FillRect writes the mapped value without blending and handles the pixel size of
            // the format, so one loop serves 8, 24 and 32 bits.
            SDL_FillRect(s, &px, v);
        }
    return s;
}

struct Layout {
    const char* name;
    Uint32 format;
};

// One entry for each path through pattern(): varying alpha, no alpha mask, and palette indices.
const Layout LAYOUTS[] = {
    {"rgba with alpha", SDL_PIXELFORMAT_ARGB8888},
    {"rgb without alpha", SDL_PIXELFORMAT_RGB24},
    {"palette", SDL_PIXELFORMAT_INDEX8},
};

TEST(PngIo, ReadsWhatAnotherWriterWroteAsTheSamePixels) {
    TempDir dir;
    for (const Layout& layout : LAYOUTS) {
        SCOPED_TRACE(layout.name);
        SDL_Surface* source = pattern(layout.format);
        ASSERT_NE(source, nullptr) << SDL_GetError();
        // The name holds non-ASCII characters, so the path handling is tested along with the
        // decoding; the format number keeps the layouts in separate files.
        const fs::path file = dir.path / (std::string("图片_") + std::to_string(layout.format) + ".png");
        ASSERT_EQ(IMG_SavePNG(source, file.string().c_str()), 0) << IMG_GetError();
        SDL_Surface* read = png_load(file);
        ASSERT_NE(read, nullptr) << SDL_GetError();
        // argb() flattens the rows, so a picture of another shape could give the same list; the
        // size is checked on its own.
        EXPECT_EQ(read->w, 13);
        EXPECT_EQ(read->h, 7);
        // png_load answers a format with alpha even for a file written from RGB24 or a palette.
        EXPECT_TRUE(SDL_ISPIXELFORMAT_ALPHA(read->format->format));
        EXPECT_EQ(argb(read), argb(source));
        SDL_FreeSurface(read);
        SDL_FreeSurface(source);
    }
}

TEST(PngIo, WritesWhatAnotherReaderReadsAsTheSamePixels) {
    TempDir dir;
    for (const Layout& layout : LAYOUTS) {
        SCOPED_TRACE(layout.name);
        SDL_Surface* source = pattern(layout.format);
        ASSERT_NE(source, nullptr) << SDL_GetError();
        const fs::path file = dir.path / (std::string("截图_") + std::to_string(layout.format) + ".png");
        ASSERT_TRUE(png_save(source, file)) << SDL_GetError();
        // The decoder may choose its own pixel format, so the comparison goes through argb() and
        // no format is expected here.
        SDL_Surface* read = IMG_Load(file.string().c_str());
        ASSERT_NE(read, nullptr) << IMG_GetError();
        EXPECT_EQ(argb(read), argb(source));
        SDL_FreeSurface(read);
        SDL_FreeSurface(source);
    }
}

TEST(PngIo, WhatIsNoPictureOrCannotBeWrittenFails) {
    TempDir dir;
    SDL_Surface* source = pattern(SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(source, nullptr);
    const fs::path good = dir.path / "good.png";
    ASSERT_TRUE(png_save(source, good));
    std::ifstream in(good, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Both cuts below need enough bytes: 40 from the front, and all but the last 30.
    ASSERT_GT(bytes.size(), 100u);

    // The last entry loses 30 bytes, more than the 12-byte end chunk of a PNG, so the file starts
    // out well formed and breaks off later.
    const struct {
        const char* name;
        std::string content;
    } broken[] = {
        {"text", "这不是图片\n"},
        {"empty", ""},
        {"header only", bytes.substr(0, 40)},
        {"cut in its pixels", bytes.substr(0, bytes.size() - 30)},
    };
    for (const auto& b : broken) {
        SCOPED_TRACE(b.name);
        const fs::path file = dir.path / (std::string(b.name) + ".png");
        // The temporary stream is closed at the end of this statement, so the content is on file
        // before png_load opens it.
        std::ofstream(file, std::ios::binary) << b.content;
        SDL_Surface* read = png_load(file);
        EXPECT_EQ(read, nullptr);
        if (read) SDL_FreeSurface(read);
    }
    EXPECT_EQ(png_load(dir.path / "missing.png"), nullptr);

    // The parent folder does not exist, and png_save is expected to fail rather than create it.
    const fs::path nowhere = dir.path / "no_such_folder" / "shot.png";
    EXPECT_FALSE(png_save(source, nowhere));
    EXPECT_FALSE(fs::exists(nowhere));
    // A null surface must be refused without leaving an empty file at the target.
    EXPECT_FALSE(png_save(nullptr, dir.path / "none.png"));
    EXPECT_FALSE(fs::exists(dir.path / "none.png"));
    SDL_FreeSurface(source);
}

}  // namespace
