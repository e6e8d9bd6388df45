#include "main_screen/game_start.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <string_view>
#include <system_error>

#include "engine/button.h"
#include "engine/font.h"
#include "engine/label.h"
#include "engine/text_init.h"
#include "engine/window.h"
#include "main_screen/main_screen.h"
#include "ui/boot.h"

namespace {

// Every size the first frame's texts are drawn at is opened here, on the other thread,
// and the texts already shown are measured and their glyphs rasterised into the atlas
// of their size, so the first frame only copies glyphs.
// Parts shown only when the screen enters the tree (key badges, the hidden bar) get
// their sizes opened all the same.
void open_fonts(const Node& node, float scale, bool shown) {
    if (const auto* control = dynamic_cast<const Control*>(&node); control && !control->visible()) shown = false;
    auto open = [scale, shown](const Control& owner, int size, std::string_view text) {
        const Theme theme = owner.effective_theme();
        Font* font = theme.font.get();
        if (!font) return;
        const int px = std::max(1, static_cast<int>(std::lround((size > 0 ? size : theme.font_size) * scale)));
        if (shown && !text.empty()) {
            font->measure(px, text);
            font->fill_ahead(px, 0, text);
        }
        else font->sized(px);
    };
    if (const auto* label = dynamic_cast<const Label*>(&node)) {
        open(*label, label->font_size(), label->text());
    } else if (const auto* button = dynamic_cast<const Button*>(&node)) {
        open(*button, button->font_size(), button->text());
        open(*button, Button::HINT_FONT_SIZE, button->key_hint());
    }
    for (const auto& child : node.children()) open_fonts(*child, scale, shown);
}

std::unique_ptr<MainScreen> make_screen(Boot& boot, MainScreen::Opening opening, float scale) {
    auto screen = std::make_unique<MainScreen>(boot.services, opening);
    if (scale > 0) open_fonts(*screen, scale, true);
    return screen;
}

}  // namespace

GameStart open_game(Boot& boot, MainScreen::Opening opening) {
    GameStart start;
    // the letterbox scale the window will have; unknown in fullscreen
    const Settings& s = boot.settings;
    const float scale = s.fullscreen ? 0.0f : std::min(s.window_w / 1280.0f, s.window_h / 720.0f);
#ifdef __EMSCRIPTEN__
    // no threads in the browser build
    start.window = boot.open_window();
    start.screen = make_screen(boot, opening, 0);
#else
    // The libraries both sides use are set up before the second thread starts; the
    // main screen touches no video call, only files, the font and the sound service.
    text_init();
    std::future<std::unique_ptr<MainScreen>> screen;
    try {
        screen = std::async(std::launch::async, [&boot, opening, scale] { return make_screen(boot, opening, scale); });
    } catch (const std::system_error&) {
        // no second thread to be had: one after the other
    }
    start.window = boot.open_window();
    start.screen = screen.valid() ? screen.get() : make_screen(boot, opening, scale);
    // a window fitted to a smaller display draws at another scale than the settings promised
    if (start.window->ok() && scale > 0) {
        const float real = start.window->canvas().output_scale();
        if (std::abs(real - scale) > 1e-4f) open_fonts(*start.screen, real, true);
    }
#endif
    return start;
}
