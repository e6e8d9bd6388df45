// The pictures drawn at build time: every picture the game looks up is there, loads as
// an image of the size it was drawn for and holds a real drawing; a second run of the
// painter gives the same bytes.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/data_manager.h"
#include "game/records.h"
#include "support/services_fixture.h"

namespace fs = std::filesystem;

namespace {

// Checks the drawn picture files against the paths the game's data lookups give. The Sprites
// fixture skips its tests when the painter program is absent, and its wanted() builds the list of
// paths that two of the tests share. One test loads each listed picture and judges its size,
// transparency, colours and uniqueness, with the size taken from a table of path prefixes. Another
// runs the painter into a temporary folder and compares the bytes with the build's pictures. The
// remaining two look at single subjects, a patch of wall and the application icon, and read the
// pixels directly.
fs::path painter() { return fs::path(ZHUOYU_BUILD_DIR) / "tools" / "gen_sprites"; }
fs::path game_dir() { return fs::path(ZHUOYU_BUILD_GAME_DIR); }

struct Size {
    int w, h;
    // Decides which checks apply: a backdrop must be opaque throughout, any other picture must
    // have a transparent corner.
    bool backdrop;  // stretched over a whole panel or screen: no see-through pixel allowed
};

// The size each kind of picture is drawn at, so that it scales by a whole factor (or
// nearly) where it is shown. A path matches the first prefix that begins it.
Size intended_size(const std::string& path) {
    // Order matters, since the first match wins: the three 63 x 72 faces must stand before the
    // general characters/ entry, and lobby_ before the rest of backgrounds_v3/. For example
    // char_hemanchang_smug.png gets 63 x 72, while char_hemanchang_front.png falls through to 60 x
    // 60.
    static const std::vector<std::pair<std::string, Size>> table = {
        {"assets/sprites/dishes/", {36, 36, false}},
        {"assets/sprites/ingredients/", {18, 18, false}},
        {"assets/sprites/characters/walk/", {60, 60, false}},
        {"assets/sprites/characters/char_hemanchang_angry", {63, 72, false}},
        {"assets/sprites/characters/char_hemanchang_smug", {63, 72, false}},
        {"assets/sprites/characters/char_hemanchang_worried", {63, 72, false}},
        {"assets/sprites/characters/", {60, 60, false}},
        {"assets/sprites/kitchen/", {65, 65, false}},
        {"assets/sprites/furniture/", {60, 42, false}},
        {"assets/sprites/ui/", {15, 15, false}},
        {"assets/sprites/backgrounds_v3/lobby_", {256, 204, true}},
        {"assets/sprites/backgrounds_v3/", {320, 180, true}},
        {"assets/sprites/story/", {320, 180, true}},
    };
    // rfind with position 0 can match only at the start of the path, so this is a begins-with
    // test.
    for (const auto& [prefix, size] : table)
        if (path.rfind(prefix, 0) == 0) return size;
    // Zero width marks a path outside the table; the caller asserts on it before using the size.
    return {0, 0, false};
}

// Reads in binary mode so that no newline translation alters the bytes. A file that cannot be
// opened gives an empty string, so callers first make sure it exists or loads.
std::string bytes_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Sprites : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so a build without the painter reports
        // skipped tests rather than failures.
        if (!fs::exists(painter())) GTEST_SKIP() << "gen_sprites is not built in this build folder; build the sprites target";
    }

    // Every path that the catalogue's art lookups and the panels' fixed paths answer,
    // with what asked for it. An empty answer is recorded too, so the test names it.
    std::vector<std::pair<std::string, std::string>> wanted() {
        // Declared before data, so both streams outlive the DataManager that is handed them.
        std::ostringstream out, err;
        DataManager data(game_dir(), out, err);
        std::vector<std::pair<std::string, std::string>> list;
        // Repeated paths are kept here; the tests that use the list cope with them.
        auto want = [&](std::string what, std::string path) { list.emplace_back(std::move(what), std::move(path)); };
        for (const Record& dish : data.dish_list) {
            std::string id = rec::text(dish, "id");
            want("dish icon " + id, data.dish_icon(id));
        }
        for (const Record& ing : data.ingredient_list) {
            std::string id = rec::text(ing, "id");
            want("ingredient icon " + id, data.ingredient_icon(id));
        }
        // A set, so an id that is listed here and also found in the records is asked for once. The
        // fallback auntie is already a member.
        std::set<std::string> people = {"hemanchang", "heziqian", "wangayi", "linxiaoman", "chef", "waitress", "reporter", "auntie"};
        for (const Record& c : data.customer_list) people.insert(rec::text(c, "character", "auntie"));
        for (const Record& s : data.staff_list) people.insert(rec::text(s, "character", "auntie"));
        for (const std::string& id : people) want("character " + id, data.character_texture(id));
        for (const char* stage : {"A", "B", "C", "D"}) {
            // The checks in this function are EXPECT, not ASSERT, because a fatal assertion needs
            // a function returning void.
            std::string path = data.background_for_stage(stage);
            // each stage its own picture, not the fallback of stage A
            EXPECT_EQ(path, std::string("assets/sprites/backgrounds_v3/lobby_") + stage + ".png") << "stage " << stage;
            want(std::string("dining room ") + stage, path);
        }
        EXPECT_EQ(data.title_bg_path(), "assets/sprites/backgrounds_v3/title_bg_v3.png");
        EXPECT_EQ(data.ending_bg_path(), "assets/sprites/backgrounds_v3/ending_bg_v3.png");
        want("title picture", data.title_bg_path());
        want("ending picture", data.ending_bg_path());
        EXPECT_EQ(data.boss_portrait_path(), "assets/sprites/characters/char_hemanchang_front.png");
        for (const char* kind : {"angry", "smug", "worried"}) {
            std::string path = data.boss_expression_path(kind);
            EXPECT_EQ(path, std::string("assets/sprites/characters/char_hemanchang_") + kind + ".png") << kind;
            want(std::string("rival's face ") + kind, path);
        }
        // With no chapters the loop below would add nothing and the missing art would go
        // unnoticed.
        EXPECT_FALSE(data.story.empty());
        for (const auto& [id, entry] : data.story) want("chapter " + id, data.story_art(id));
        for (const char* eq : {"pot", "steamer", "pan", "grill", "drink", "wok"})
            want(std::string("kitchen station ") + eq, std::string("assets/sprites/kitchen/eq_") + eq + ".png");
        for (const char* fixed : {"assets/sprites/characters/char_chef_front.png", "assets/sprites/furniture/furn_table.png",
                                  "assets/sprites/ui/coin.png", "assets/sprites/ui/star.png"})
            want("fixed picture", fixed);
        for (const char* dir : {"left", "right"})
            for (int n : {1, 2})
                want("waitress walk", std::string("assets/sprites/characters/walk/waitress_") + dir + "_" + std::to_string(n) + ".png");
        return list;
    }
};

TEST_F(Sprites, EveryPictureTheGameAsksForLoadsAtItsSizeWithADrawingInIt) {
    std::map<std::string, std::map<std::string, std::string>> by_folder;  // folder -> bytes -> path
    for (const auto& [what, path] : wanted()) {
        SCOPED_TRACE(what + ": " + path);
        // A fatal check ends the whole test, so pictures later in the list are not examined after
        // it; the EXPECT checks below let the loop go on.
        ASSERT_FALSE(path.empty()) << "no picture found";
        Size size = intended_size(path);
        ASSERT_GT(size.w, 0) << "a picture outside the known folders";
        SDL_Surface* loaded = IMG_Load((game_dir() / path).string().c_str());
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        // Converting to four bytes per pixel lets one reading loop serve whatever format the file
        // was stored in.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        // Freed before the conversion is checked, so the original is released on either outcome.
        SDL_FreeSurface(loaded);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->w, size.w);
        EXPECT_EQ(s->h, size.h);
        // Partly transparent pixels count in neither total.
        int clear = 0, solid = 0;
        std::set<Uint32> colours;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                // Rows may be padded, so the step from row to row is the pitch in pixels, not the
                // width.
                Uint32 v = static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
                Uint8 r, g, b, a;
                SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
                clear += a == 0;
                solid += a == 255;
                colours.insert(v);
            }
        // The corner is read before the surface is freed, as both the pixels and the format belong
        // to it.
        Uint8 r, g, b, corner_alpha;
        SDL_GetRGBA(static_cast<const Uint32*>(s->pixels)[0], s->format, &r, &g, &b, &corner_alpha);
        SDL_FreeSurface(s);
        if (size.backdrop) {
            // Every pixel must be opaque: 320 x 180 needs exactly 57600, a lobby picture 52224.
            EXPECT_EQ(solid, size.w * size.h) << "a backdrop with see-through pixels";
            EXPECT_GT(colours.size(), 24u) << "a backdrop of a few flat colours";
        } else {
            EXPECT_EQ(corner_alpha, 0) << "a sprite drawn over its whole square";
            // More than an eighth must be opaque. For an 18 x 18 ingredient 324 / 8 is 40, so at
            // least 41 pixels.
            EXPECT_GT(solid, size.w * size.h / 8) << "a sprite with almost nothing drawn";
            EXPECT_GT(clear, 0);
            // The transparent value counts as a colour too, so at least four distinct values are
            // needed including it.
            EXPECT_GT(colours.size(), 3u) << "a flat blob: no outline or no shading";
        }
        // two ids drawn as the same picture means a painter fell back where it should not
        std::string folder = fs::path(path).parent_path().string();
        // emplace keeps the first path stored for these bytes. Asking for the same path again
        // passes; a different path in the same folder with equal bytes fails. Pictures in
        // different folders are not compared.
        auto [it, fresh] = by_folder[folder].emplace(bytes_of(game_dir() / path), path);
        EXPECT_TRUE(fresh || it->second == path) << "the same picture as " << it->second;
    }
}

// The wall behind the customer's name tag in the first dining room is bare plaster: no
// calendar or notice peeks out around the tag. The tag's rectangle of the 768 x 612
// room, and down to the customer's head, in the 256 x 204 picture.
TEST_F(Sprites, TheWallBehindTheCustomersNameTagIsBare) {
    SDL_Surface* loaded = IMG_Load((game_dir() / "assets/sprites/backgrounds_v3/lobby_A.png").string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(s, nullptr);
    // Red, green and blue of the plaster; each channel may stray by 16, so red may run from 216 to
    // 248.
    const int plaster[] = {0xE8, 0xD8, 0xB8};
    // The room is shown at three times the picture's size, so its coordinates are divided by 3,
    // rounding down: rows 61 to 79 and columns 182 to 248.
    for (int y = 184 / 3; y < 240 / 3; ++y)
        for (int x = 548 / 3; x < 748 / 3; ++x) {
            Uint8 rgb[3], a;
            SDL_GetRGBA(static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x], s->format, &rgb[0], &rgb[1],
                        &rgb[2], &a);
            for (int c = 0; c < 3; ++c)
                ASSERT_LE(std::abs(rgb[c] - plaster[c]), 16) << "at " << x << "," << y << " channel " << c;
        }
    SDL_FreeSurface(s);
}

TEST_F(Sprites, ASecondRunDrawsTheSameBytes) {
    test_support::TempDir out;
    // Each path is quoted so that a space in a folder name does not split it. The painter takes
    // the game folder first, then the folder to draw into.
    std::string command = "\"" + painter().string() + "\" \"" + game_dir().string() + "\" \"" + out.path.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(out.path)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        fs::path rel = fs::relative(entry.path(), out.path);
        // The output folder mirrors assets/sprites, so ui/coin.png there is matched with
        // assets/sprites/ui/coin.png.
        fs::path shipped = game_dir() / "assets/sprites" / rel;
        SCOPED_TRACE(rel.string());
        ASSERT_TRUE(fs::exists(shipped)) << "drawn now but not by the build: rebuild the sprites target";
        // Comparing inside EXPECT_TRUE keeps the raw image bytes out of the failure message.
        EXPECT_TRUE(bytes_of(entry.path()) == bytes_of(shipped)) << "differs from the build's picture";
    }
    // The loop above passes when nothing was drawn, so the file count must reach at least the
    // number of different paths wanted.
    std::set<std::string> distinct;
    for (const auto& [what, path] : wanted()) distinct.insert(path);
    EXPECT_GE(files, static_cast<int>(distinct.size()));
}

}  // namespace

namespace {

// Pixels are stored row by row without padding, so (x, y) is at y * w + x. Zero width and height
// mean the load failed. alpha() does no range check, so callers assert the size first.
struct Loaded {
    int w = 0, h = 0;
    std::vector<Uint32> rgba;  // ABGR8888: alpha in the top byte
    Uint8 alpha(int x, int y) const { return static_cast<Uint8>(rgba[y * w + x] >> 24); }
};

Loaded load_rgba(const fs::path& file) {
    Loaded out;
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) return out;
    // A packed format fixes alpha in the top byte of the value on any byte order, which the shift
    // in alpha() relies on.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!s) return out;
    out.w = s->w;
    out.h = s->h;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) out.rgba.push_back(static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x]);
    SDL_FreeSurface(s);
    return out;
}

}  // namespace

TEST_F(Sprites, TheApplicationIconIsDrawnAtEveryDesktopSizeAndStaysSharpAtWholeMultiples) {
    const fs::path icons = game_dir() / "assets/sprites/icon";
    const Loaded base = load_rgba(icons / "zhuoyu_32.png");
    ASSERT_EQ(base.w, 32) << "the icon is painted at 32 x 32";
    // Sizes 16 and 48 are not multiples of 32, so they skip the pixel comparison at the end.
    for (int size : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE("size " + std::to_string(size));
        const Loaded icon = load_rgba(icons / ("zhuoyu_" + std::to_string(size) + ".png"));
        ASSERT_EQ(icon.w, size);
        ASSERT_EQ(icon.h, size);
        EXPECT_EQ(icon.alpha(0, 0), 0) << "rounded corners stay see-through";
        EXPECT_EQ(icon.alpha(size - 1, size - 1), 0);
        EXPECT_EQ(icon.alpha(size / 2, size / 2), 255) << "the tile is opaque";
        std::set<Uint32> colours(icon.rgba.begin(), icon.rgba.end());
        EXPECT_GT(colours.size(), 8u) << "a flat blob rather than a picture";
        if (size % 32 == 0) {
            const int k = size / 32;
            // Differences are counted so that a bad size gives one failure, not one for each
            // pixel.
            int differ = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) differ += icon.rgba[y * size + x] != base.rgba[(y / k) * 32 + x / k];
            EXPECT_EQ(differ, 0) << "a whole multiple of the 32 x 32 picture is its pixels enlarged, not smoothed";
        }
    }
}
