// gen_sprites GAME_DIR OUT_DIR [--sheets DIR]: draws every picture of the game as pixel
// art into OUT_DIR (the game's assets/sprites).
//
// Dish, ingredient and character pictures follow the data files under GAME_DIR (ids,
// colours, cooking methods, who appears); everything else is a fixed set. Painting is
// plain arithmetic with no clock and no outside randomness, and the PNG writer adds no
// time stamp, so every run writes the same bytes. With --sheets, contact sheets of all
// pictures at their on-screen size are written to DIR for looking at them together.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "gen_sprites.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Reads the game's data files into a catalogue of ids, turns that into a flat list of jobs, then
// draws and saves them one by one. The data readers are lenient: a missing file or malformed
// record gives fewer pictures, not an error, while a picture that can't be written ends the run. A
// job holds an output path and a deferred draw call, so nothing is painted until main reaches it.
// The catalogue and the job list must outlive that loop and the sheets, because dish jobs refer to
// the catalogue and sheet entries point at jobs.
json read_array(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return json::array();
    std::stringstream text;
    text << in.rdbuf();
    json value = json::parse(text.str(), nullptr, false);
    return value.is_array() ? value : json::array();
}

std::string text_of(const json& record, const char* key) {
    if (!record.is_object()) return "";
    auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : "";
}

// Keeps the order of the list in the file and skips entries that aren't strings. The order matters
// for dishes: a generic dish takes its main colour from the first required ingredient.
std::vector<std::string> texts_of(const json& record, const char* key) {
    std::vector<std::string> out;
    if (!record.is_object()) return out;
    auto it = record.find(key);
    if (it == record.end() || !it->is_array()) return out;
    for (const json& v : *it)
        if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

// Ids become file names: only plain ones are drawn.
bool plain_id(const std::string& id) {
    // Spelled-out ASCII ranges keep slashes, dots and non-Latin letters out, so an id can't name
    // another folder. An empty id, which is also what text_of gives for a missing field, fails
    // too.
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

void add_unique(std::vector<std::string>& list, const std::string& id) {
    if (plain_id(id) && std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

// Records without a plain id are dropped. Repeated characters are merged by add_unique, but
// repeated ingredient or dish ids aren't: both are drawn, and the later picture replaces the
// earlier one at the same path.
sprites::Catalogue load_catalogue(const fs::path& game_dir) {
    sprites::Catalogue cat;
    for (const json& r : read_array(game_dir / "data/ingredients.json")) {
        std::string id = text_of(r, "id");
        if (!plain_id(id)) continue;
        std::string category = text_of(r, "category");
        // A missing category becomes 素菜, which has no branch of its own in the generic painter, so
        // an unknown id ends in its fallback, a round vegetable.
        cat.ingredients.push_back({id, category.empty() ? "素菜" : category, px::hex(text_of(r, "color"))});
    }
    for (const json& r : read_array(game_dir / "data/dishes.json")) {
        std::string id = text_of(r, "id");
        if (!plain_id(id)) continue;
        cat.dishes.push_back({id, text_of(r, "method"), texts_of(r, "required"), texts_of(r, "optional")});
    }
    for (const json& r : read_array(game_dir / "data/customers.json")) add_unique(cat.customers, text_of(r, "character"));
    cat.characters = cat.customers;
    for (const json& r : read_array(game_dir / "data/staff.json")) add_unique(cat.characters, text_of(r, "character"));
    for (const char* id : {"hemanchang", "heziqian", "wangayi", "linxiaoman", "chef", "waitress", "reporter"})
        add_unique(cat.characters, id);
    return cat;
}

struct Job {
    std::string path;  // under the output folder
    std::string sheet;  // which contact sheet shows it
    int zoom;           // its on-screen scale, for the sheet
    std::function<px::Pic()> draw;
};

// Loop variables are captured by value, since the draw calls run long after the loops end. Only
// the catalogue is held by reference, so it must stay alive until the last dish is drawn.
std::vector<Job> jobs_for(const sprites::Catalogue& cat) {
    using namespace sprites;
    std::vector<Job> jobs;
    jobs.push_back({"ui/coin.png", "things", 2, draw_coin});
    jobs.push_back({"ui/star.png", "things", 2, draw_star});
    jobs.push_back({"furniture/furn_table.png", "things", 3, draw_table});
    jobs.push_back({"kitchen/fx_knife.png", "things", 3, draw_knife});
    jobs.push_back({"kitchen/fx_pieces.png", "things", 3, draw_pieces});
    jobs.push_back({"kitchen/fx_smoke.png", "things", 3, draw_smoke});
    for (const char* kind : {"pot", "steamer", "pan", "grill", "drink", "wok"})
        jobs.push_back({std::string("kitchen/eq_") + kind + ".png", "things", 2, [kind] { return draw_equipment(kind); }});
    for (const std::string& id : cat.characters)
        jobs.push_back({"characters/char_" + id + "_front.png", "people", 3, [id] { return draw_character(id); }});
    for (const std::string& id : cat.customers)
        for (const char* mood : MOODS)
            jobs.push_back({"characters/char_" + id + "_mood_" + mood + ".png", "people", 3,
                            [id, mood] { return draw_mood(id, mood); }});
    for (const char* kind : {"angry", "smug", "worried"})
        jobs.push_back({std::string("characters/char_hemanchang_") + kind + ".png", "people", 2,
                        [kind] { return draw_boss(kind); }});
    for (const char* dir : {"left", "right"})
        for (int frame : {1, 2})
            jobs.push_back({std::string("characters/walk/waitress_") + dir + "_" + std::to_string(frame) + ".png", "people", 3,
                            [dir, frame] { return draw_walk("waitress", std::string(dir) == "right", frame); }});
    for (const Dish& d : cat.dishes)
        jobs.push_back({"dishes/dish_" + d.id + ".png", "food", 2, [d, &cat] { return draw_dish(d, cat); }});
    for (const Ingredient& ing : cat.ingredients)
        jobs.push_back({"ingredients/ing_" + ing.id + ".png", "food", 2, [ing] { return draw_ingredient(ing); }});
    for (char stage : {'A', 'B', 'C', 'D'})
        jobs.push_back({std::string("backgrounds_v3/lobby_") + stage + ".png", "lobby", 1, [stage] { return draw_lobby(stage); }});
    jobs.push_back({"backgrounds_v3/title_bg_v3.png", "screens", 1, draw_title});
    jobs.push_back({"backgrounds_v3/ending_bg_v3.png", "screens", 1, draw_ending});
    for (int n = 1; n <= 10; ++n)
        jobs.push_back({"story/story_ch" + std::to_string(n) + ".png", "screens", 1, [n] { return draw_chapter(n); }});
    for (int size : APP_ICON_SIZES)
        jobs.push_back({"icon/zhuoyu_" + std::to_string(size) + ".png", "things", 1,
                        [size] { return app_icon_at(draw_app_icon(), size); }});
    return jobs;
}

bool save_png(const px::Pic& pic, const fs::path& file) {
    std::vector<px::Rgba> pixels = pic.pixels();
    // The surface borrows the pixel vector instead of copying it, so pixels must live until
    // SDL_FreeSurface. RGBA32 means red, green, blue, alpha in byte order on any machine, and the
    // pitch counts four bytes per pixel.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), pic.w(), pic.h(), 32, pic.w() * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    bool ok = IMG_SavePNG(s, file.string().c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// Pictures of one kind side by side at their on-screen scale, on the kitchen's brown.
bool save_sheet(const std::vector<std::pair<const Job*, px::Pic>>& pics, const fs::path& file) {
    constexpr int WIDTH = 1300, GAP = 6;
    int x = GAP, y = GAP, row_h = 0;
    struct Place {
        const px::Pic* pic;
        int zoom, x, y;
    };
    std::vector<Place> places;
    for (const auto& [job, pic] : pics) {
        int w = pic.w() * job->zoom, h = pic.h() * job->zoom;
        // Starts a new row when the picture and its gap no longer fit. Full-screen pictures, 320
        // wide, sit at x 6, 332 and 658; a fourth would need 984 + 320 + 6 = 1310, over 1300, so
        // it wraps. The x > GAP test stops a picture wider than the sheet from leaving an empty
        // row.
        if (x + w + GAP > WIDTH && x > GAP) {
            x = GAP;
            y += row_h + GAP;
            row_h = 0;
        }
        places.push_back({&pic, job->zoom, x, y});
        x += w + GAP;
        row_h = std::max(row_h, h);
    }
    px::Pic sheet(WIDTH, y + row_h + GAP, px::rgb(0x2A, 0x20, 0x19));
    // Dividing by the zoom repeats each source pixel: at zoom 3, sheet columns 0 to 2 of a picture
    // all read its column 0.
    for (const Place& p : places)
        for (int j = 0; j < p.pic->h() * p.zoom; ++j)
            for (int i = 0; i < p.pic->w() * p.zoom; ++i) sheet.blend(p.x + i, p.y + j, p.pic->get(i / p.zoom, j / p.zoom));
    return save_png(sheet, file);
}

}  // namespace

// Takes the first ingredient with this id; an id the ingredient list lacks gives a plain brown, so
// its dish can still be painted.
px::Rgba sprites::Catalogue::color_of(const std::string& ingredient_id) const {
    for (const Ingredient& ing : ingredients)
        if (ing.id == ingredient_id) return ing.color;
    return px::hex("#8A6A45");
}

int main(int argc, char** argv) {
    // Exit code 2 means wrong arguments, 1 a picture or sheet that couldn't be written. The first
    // failed write stops the run and leaves the files already written in place.
    if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--sheets")) {
        std::fprintf(stderr, "usage: gen_sprites GAME_DIR OUT_DIR [--sheets DIR]\n");
        return 2;
    }
    fs::path game_dir = argv[1], out_dir = argv[2];
    sprites::Catalogue cat = load_catalogue(game_dir);
    std::vector<Job> jobs = jobs_for(cat);
    std::map<std::string, std::vector<std::pair<const Job*, px::Pic>>> sheets;
    for (const Job& job : jobs) {
        px::Pic pic = job.draw();
        fs::path file = out_dir / job.path;
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        if (!save_png(pic, file)) {
            std::fprintf(stderr, "gen_sprites: cannot write %s: %s\n", file.string().c_str(), SDL_GetError());
            return 1;
        }
        // The sheets need the picture after this loop, so it is moved, not copied. The job pointer
        // stays valid because jobs isn't changed once jobs_for has returned.
        if (argc == 5) sheets[job.sheet].emplace_back(&job, std::move(pic));
    }
    if (argc == 5) {
        fs::path sheet_dir = argv[4];
        std::error_code ec;
        fs::create_directories(sheet_dir, ec);
        for (const auto& [name, pics] : sheets)
            if (!save_sheet(pics, sheet_dir / ("sheet_" + name + ".png"))) {
                std::fprintf(stderr, "gen_sprites: cannot write the %s sheet\n", name.c_str());
                return 1;
            }
    }
    return 0;
}
