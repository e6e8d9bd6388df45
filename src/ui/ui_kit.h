// The widget kit every screen is built from: the palette, the game font, the theme,
// factories of ready-styled widgets and the Bar. Class-level only, never instantiated.
// Factories answer unattached widgets; the caller adds them to its tree, which owns
// them from then on (float_text alone attaches and removes itself).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/button.h"
#include "engine/color.h"
#include "engine/color_rect.h"
#include "engine/label.h"
#include "engine/panel.h"
#include "engine/resources.h"
#include "engine/slider.h"
#include "engine/style_box.h"
#include "engine/texture_rect.h"
#include "engine/theme.h"
#include "ui/bar.h"

class Font;
class Image;

class UiKit final {
public:
    UiKit() = delete;

    static constexpr Color C_BG = Color::hex("#1E1712");
    static constexpr Color C_PANEL = Color::hex("#3A2A1E");
    static constexpr Color C_PANEL_LIGHT = Color::hex("#4B3626");
    static constexpr Color C_PANEL_DARK = Color::hex("#2A1E16");
    static constexpr Color C_GOLD = Color::hex("#F0C060");
    static constexpr Color C_GOLD_LIGHT = Color::hex("#FFD98A");
    static constexpr Color C_TEXT = Color::hex("#F5E6C8");
    static constexpr Color C_TEXT_DIM = Color::hex("#B8A183");
    static constexpr Color C_GREEN = Color::hex("#7FC26B");
    static constexpr Color C_RED = Color::hex("#D9534F");
    static constexpr Color C_ORANGE = Color::hex("#E8933C");
    static constexpr Color C_BLUE = Color::hex("#6FA8C8");

    static constexpr const char* FONT_PATH = "assets/fonts/game_font.ttf";
    // The name an installed game gives the cut, which is OpenType (CFF outlines); looked
    // for when FONT_PATH is not there.
    static constexpr const char* OPENTYPE_FONT_PATH = "assets/fonts/game_font.otf";

    // Where data/ and assets/ live; set once at start-up. Choosing another directory
    // forgets the font and the cached pictures, so the next lookups look there.
    static void set_game_dir(std::filesystem::path dir);
    static const std::filesystem::path& game_dir();
    static Resources& resources();

    // The game font, loaded on the first call only (a failed load is not retried);
    // nullptr when there is none.
    static std::shared_ptr<Font> get_font();
    // Default size base_size; the game font, or the platform's default font without one.
    static Theme make_theme(int base_size = 20);

    static std::unique_ptr<Label> label(std::string text, int size = 20, Color color = C_TEXT);
    // The same label, wrapping at its width.
    static std::unique_ptr<Label> rich(std::string text, int size = 20, Color color = C_TEXT);
    // Inner margins 12 left and right, 8 top and bottom.
    static std::unique_ptr<Panel> panel(Color bg = C_PANEL, float radius = 12, float border_width = 0,
                                        Color border_color = C_GOLD);
    static StyleBox stylebox(Color bg, float radius = 10, float border_width = 0, Color border_color = C_GOLD);
    static std::unique_ptr<Button> button(std::string text, int size = 20, Vec2 min_size = {0, 0});
    // A dialogue reply: at least 56 high, frames without margins of their own.
    static std::unique_ptr<Button> option_button(std::string text, int size = 20);
    // A slider in the button's frames and colours, its track in gold.
    static std::unique_ptr<Slider> slider(std::string text, int size, Vec2 min_size, int max, int step);

    // The picture at path (relative to the game directory), or nullptr; logs nothing.
    static std::shared_ptr<const Image> texture(std::string_view path);
    static std::unique_ptr<TextureRect> tex_rect(std::string_view path, Vec2 px_size, bool keep_aspect = true);
    // A coloured block standing in for missing art, captioned when text is not empty.
    static std::unique_ptr<Control> placeholder(Vec2 px_size, Color color, std::string text = "");

    template <class T>
    static T& place(T& ctrl, Vec2 pos, Vec2 px_size) {
        ctrl.set_position(pos);
        ctrl.set_size(px_size);
        return ctrl;
    }
    template <class T>
    static std::unique_ptr<T> place(std::unique_ptr<T> ctrl, Vec2 pos, Vec2 px_size) {
        place(*ctrl, pos, px_size);
        return ctrl;
    }
    template <class T>
    static T& set_full(T& ctrl) {
        ctrl.set_full();
        return ctrl;
    }
    template <class T>
    static std::unique_ptr<T> set_full(std::unique_ptr<T> ctrl) {
        ctrl->set_full();
        return ctrl;
    }

    static std::unique_ptr<Control> spacer(Vec2 px);
    // Black at alpha over the whole parent; stops the pointer from reaching anything below.
    static std::unique_ptr<ColorRect> dim(float alpha = 0.65f);
    // A text that rises 52 px in 1.3 s and fades out from 0.55 s to 1.45 s, then removes
    // itself; it goes with parent if parent goes first.
    static void float_text(Control& parent, std::string text, Vec2 pos, Color color = C_GOLD, int size = 24);
    static std::unique_ptr<Bar> bar(Color fill_color = C_GREEN, Color bg_color = C_BG);

    // ---- the button's four looks ----
    static constexpr Color BUTTON_FILL[4] = {Color::hex("#5C4030"), Color::hex("#6E4E39"), Color::hex("#4A3323"),
                                             Color::hex("#3A2C22")};
    static constexpr Color BUTTON_BORDER[4] = {Color::hex("#8A6A45"), C_GOLD, C_GOLD_LIGHT, Color::hex("#5A4A3A")};
    static constexpr Color BUTTON_TEXT[4] = {C_TEXT, Color::hex("#FFF3D6"), C_GOLD_LIGHT, Color::hex("#7A6A58")};

private:
    static inline std::shared_ptr<Font> _font;
    static inline bool _font_loaded = false;
    static inline std::filesystem::path _game_dir;
    static Resources& _resources();
};
