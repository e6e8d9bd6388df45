// gen_sprites: what the painters share. Each painter answers one finished picture;
// gen_sprites.cpp decides the files and writes them.
#pragma once

#include <string>
#include <vector>

#include "gen_sprites_paint.h"

namespace sprites {

// Picture sizes, chosen so each scales by a whole factor (or nearly) on screen.
inline constexpr int ICON_DISH = 36;        // order card, 72 x 72
inline constexpr int ICON_INGREDIENT = 18;  // basket button, 36 x 36
inline constexpr int ICON_UI = 15;          // status bar, 30 x 30
inline constexpr int CHARACTER = 60;        // dining room 240 x 240, kitchen 124, portraits
inline constexpr int BOSS_W = 63, BOSS_H = 72;  // day card 126 x 144, taunt portraits
inline constexpr int EQUIPMENT = 65;        // kitchen station, 130 x 130
inline constexpr int TABLE_W = 60, TABLE_H = 42;  // tables 180 x 128 and 240 x 170
inline constexpr int LOBBY_W = 256, LOBBY_H = 204;  // dining room, 768 x 612
inline constexpr int SCREEN_W = 320, SCREEN_H = 180;  // full screen, 1280 x 720
inline constexpr int ICON_APP = 32;  // the application icon, scaled to each desktop size
inline constexpr int APP_ICON_SIZES[] = {16, 32, 48, 64, 128, 192, 256, 512};

struct Ingredient {
    std::string id, category;
    px::Rgba color;
};

struct Dish {
    std::string id, method;
    std::vector<std::string> required, optional;
};

struct Catalogue {
    std::vector<Ingredient> ingredients;
    std::vector<Dish> dishes;
    std::vector<std::string> characters;
    std::vector<std::string> customers;  // who comes to eat: drawn in each mood too
    px::Rgba color_of(const std::string& ingredient_id) const;
};

// gen_sprites_food.cpp
px::Pic draw_ingredient(const Ingredient& ing);
px::Pic draw_dish(const Dish& dish, const Catalogue& cat);

// gen_sprites_people.cpp
px::Pic draw_character(const std::string& id);  // facing front
inline constexpr const char* MOODS[] = {"pleased", "annoyed", "angry"};
px::Pic draw_mood(const std::string& id, const std::string& mood);  // one of MOODS
px::Pic draw_boss(const std::string& expression);  // "angry", "smug", "worried"
px::Pic draw_walk(const std::string& id, bool to_right, int frame);  // frame 1 or 2

// gen_sprites_things.cpp
px::Pic draw_equipment(const std::string& kind);  // pot, steamer, pan, grill, drink, wok
px::Pic draw_table();
px::Pic draw_coin();
px::Pic draw_knife();
px::Pic draw_pieces();
px::Pic draw_smoke();
px::Pic draw_star();

// gen_sprites_scenes.cpp
px::Pic draw_lobby(char stage);  // 'A' .. 'D'
px::Pic draw_title();
px::Pic draw_ending();
px::Pic draw_chapter(int n);  // 1 .. 10

// gen_sprites_icon.cpp
px::Pic draw_app_icon();
px::Pic app_icon_at(const px::Pic& icon, int size);  // sharp at whole multiples, averaged otherwise

}  // namespace sprites
