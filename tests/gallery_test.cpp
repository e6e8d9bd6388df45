// Renders every kit widget to build/gallery.png for a person to look at, and checks
// the few things on it that a picture makes easy to get wrong.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/text_cache.h"
#include "support/gallery.h"
#include "support/headless.h"

namespace {

using test_support::Headless;

TEST(Gallery, EveryKitWidgetIsDrawnAndWrittenAsPng) {
    UiKit::set_game_dir(ZHUOYU_BUILD_GAME_DIR);
    Headless h;
    test_support::Gallery g = test_support::build_gallery(h.tree.root());
    h.frame();
    // one hovered and one held button at once: the hover is set by hand for the picture
    h.tree.press(g.pressed_sample->to_global({20, 20}));
    g.hover_sample->_set_hovered(true);
    h.run(0.3);
    EXPECT_EQ(g.pressed_sample->look(), ButtonLook::Pressed);
    EXPECT_EQ(g.hover_sample->look(), ButtonLook::Hover);
    EXPECT_GT(g.basket->max_scroll(), 0) << "the basket is taller than its area";
    EXPECT_EQ(g.float_host->child_count(), 2u);

    auto file = std::filesystem::path(ZHUOYU_BUILD_DIR) / "gallery.png";
    EXPECT_EQ(h.screen.save_png(file), 0);
    EXPECT_TRUE(std::filesystem::exists(file));

    std::size_t drawn = h.screen.canvas().text_cache().rasterisations();
    h.frame();
    EXPECT_EQ(h.screen.canvas().text_cache().rasterisations(), drawn) << "a still frame rasterises nothing";
}

}  // namespace
