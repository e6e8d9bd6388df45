// The game opened the way main() opens it: the window on this thread while the main
// screen is built on another. What comes out is the title, and its first frame finds
// every font size it needs already open and every glyph it shows already rasterised.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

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
}

}  // namespace
