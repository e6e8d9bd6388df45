// The game opened the way main() opens it: the window on this thread while the main
// screen is built on another. What comes out is the title, and its first frame finds
// every font size it needs already open and every glyph it shows already rasterised.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio_backend.h"
#include "engine/font.h"
#include "engine/platform.h"
#include "engine/scene_tree.h"
#include "engine/window.h"
#include "main_screen/game_start.h"
#include "main_screen/main_screen.h"
#include "support/services_fixture.h"
#include "ui/boot.h"
#include "ui/ui_kit.h"

namespace {

// Closing an X11 window unloads the GL driver's modules before the leak report, which then
// cannot name them and so no rule of tests/lsan.supp meets what they keep. Pinned, every
// module still loaded keeps its globals, so what they hold is reachable at the report, and
// a leak it does make is named and meets its rule. The full unwind that helps the window
// suite instead hangs this two-thread start. The window is real with SDL_VIDEODRIVER=x11
// and a DISPLAY; ctest runs the dummy driver.
void keep_modules_loaded() {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out) {
            if (info->dlpi_name && *info->dlpi_name) static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &names);
    for (const std::string& name : names) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

TEST(GameStart, TheTitleComesUpInTheFirstFrameWithItsFontSizesAndGlyphsReadyAhead) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    test_support::TempDir user;
    std::ostringstream out, err;
    Boot boot(test_support::shipped_game_dir(), user.path, make_silent_audio_backend(), out, err);
    GameStart game = open_game(boot);
    ASSERT_TRUE(game.window->ok()) << game.window->error();
    ASSERT_NE(game.screen, nullptr);
    const auto font = UiKit::get_font();
    ASSERT_NE(font, nullptr);
    const std::size_t before = font->sizes_open();
    EXPECT_GT(before, 3u) << "the title's sizes";
    const std::size_t glyphs = font->atlas_rasterisations();
    EXPECT_GT(glyphs, 10u) << "the title's glyphs";

    SceneTree tree;
    MainScreen& screen = tree.root().add_child(std::move(game.screen));
    game.window->frame(tree, 1.0 / 60);
    EXPECT_TRUE(tree.drew());
    EXPECT_EQ(screen.mode(), ScreenMode::TITLE);
    EXPECT_EQ(font->sizes_open(), before) << "the first frame opened a size of its own";
    EXPECT_EQ(font->atlas_rasterisations(), glyphs) << "the first frame rasterised glyphs of its own";
    clear_quit_request();
    keep_modules_loaded();
}

}  // namespace
