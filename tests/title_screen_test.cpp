// The title: the continue button for each kind of save, the three events with their
// click, the title art and its fallback, building once without setup, and a layout
// that keeps everything on the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/label.h"
#include "screens/title_screen.h"
#include "support/game_folder.h"
#include "support/headless.h"
#include "support/nodes.h"
#include "support/pixels.h"
#include "support/services_fixture.h"
#include "support/shots.h"
#include "support/sounds.h"

namespace fs = std::filesystem;

namespace {

using test_support::centre;
using test_support::Headless;
using test_support::near;
using test_support::over;
using test_support::playing;
using test_support::ServicesFixture;
using test_support::TempDir;

// Services are declared before the tree, so on teardown the tree and its screens go first and
// don't outlive the services they were built with.
struct TitleTest : ::testing::Test {
    ServicesFixture s{ZHUOYU_BUILD_GAME_DIR};
    Headless h;

    // setup() runs before the node enters the tree and a frame runs after, so callers get a built
    // screen. The tree owns it; the reference holds until the node is freed.
    TitleScreen& show(bool has_save, const Record& info) {
        auto screen = std::make_unique<TitleScreen>(s.services);
        screen->setup(has_save, info);
        TitleScreen& ref = h.tree.root().add_child(std::move(screen));
        h.frame();
        return ref;
    }
    void shot(const char* name) {
        h.frame();
        EXPECT_EQ(h.screen.save_png(test_support::shots_dir() / name), 0);
    }
};

TEST_F(TitleTest, TheContinueButtonSummarisesTheSave) {
    ASSERT_TRUE(s.audio.streams.count("click"));
    struct Case {
        bool has_save;
        Record info;
        const char* text;
        bool enabled;
    };
    // In a record that holds something, a missing level or day, or a level that is text, counts as
    // 1. A day of 9.8 is cut to 9, level is held to 1 to 10, and day is raised to at least 1 and
    // capped at 10 to the power 15. Without a save the record is ignored, as the second row shows.
    const Case cases[] = {
        {false, Record::object(), "继续游戏", false},
        {false, Record{{"level", 5}, {"day", 3}}, "继续游戏", false},
        {true, Record{{"level", 4}, {"day", 12}}, "继续游戏（Lv.4 · 第12天）", true},
        {true, Record{{"coins", 300}}, "继续游戏（Lv.1 · 第1天）", true},
        {true, Record{{"level", "七"}, {"day", 9.8}}, "继续游戏（Lv.1 · 第9天）", true},
        // an unreadable file: continue stays on and the main screen reports the failed load
        {true, Record::object(), "继续游戏（存档读不出来）", true},
        // what the game will load, not the raw numbers; a huge day fits the button
        {true, Record{{"level", 9999}, {"day", -5}}, "继续游戏（Lv.10 · 第1天）", true},
        {true, Record{{"level", 0}, {"day", 9.0e18}}, "继续游戏（Lv.1 · 第1000万亿天）", true},
    };
    for (const Case& c : cases) {
        // Each row gets a new tree, but the services, and with them the sounds, are shared by the
        // rows.
        Headless fresh;
        auto& screen = fresh.tree.root().add_child<TitleScreen>(s.services);
        screen.setup(c.has_save, c.info);
        int raised = 0;
        screen.continue_pressed.connect([&] { ++raised; });
        fresh.frame();
        EXPECT_EQ(screen.continue_btn->text(), c.text) << c.info.dump();
        EXPECT_EQ(screen.continue_btn->disabled(), !c.enabled) << c.info.dump();

        fresh.tree.click(centre(*screen.continue_btn));
        EXPECT_EQ(raised, c.enabled ? 1 : 0) << c.info.dump();
        EXPECT_EQ(playing(s.audio, "click"), c.enabled ? 1 : 0) << "a refused press is silent";
        screen._on_continue_pressed();  // the press operation checks the save itself
        // One from the mouse and one from the direct call make 2. Without a save the direct call
        // is refused as well, though no disabled button stood in its way.
        EXPECT_EQ(raised, c.enabled ? 2 : 0) << c.info.dump();
        // Lets the click run out, so the next row starts counting from silence.
        s.audio.advance(1.0);
    }
}

TEST_F(TitleTest, NewGameAndQuitClickThenRaiseTheirEvent) {
    TitleScreen& screen = show(false, Record::object());
    struct Case {
        Button* button;
        Signal<>* event;
        const char* text;
    };
    for (Case c : {Case{screen.new_game_btn, &screen.new_game_pressed, "新游戏"},
                   Case{screen.quit_btn, &screen.quit_pressed, "退出"}}) {
        EXPECT_EQ(c.button->text(), c.text);
        // -1 can't be a count of sounds, so a handler that never ran is told apart from one that
        // ran in silence.
        int raised = 0, clicks_before = -1;
        // The count is taken inside the handler, which proves the click had already started when
        // the event was raised, and not merely by the time the mouse call returned.
        Connection conn = c.event->connect([&] {
            ++raised;
            clicks_before = playing(s.audio, "click");
        });
        h.tree.click(centre(*c.button));
        EXPECT_EQ(raised, 1) << c.text;
        EXPECT_EQ(clicks_before, 1) << c.text;
        // The handler refers to raised and clicks_before, which end with this pass of the loop
        // while the screen and its signal live on.
        conn.disconnect();
        s.audio.advance(1.0);
    }
}

TEST_F(TitleTest, ShownWithoutSetupItBuildsOnceWithContinueOff) {
    auto& screen = h.tree.root().add_child<TitleScreen>(s.services);
    h.frame();
    ASSERT_NE(screen.continue_btn, nullptr);
    EXPECT_TRUE(screen.continue_btn->disabled());
    EXPECT_EQ(screen.continue_btn->text(), "继续游戏");
    EXPECT_EQ(screen.size(), Vec2(1280, 720));

    const std::size_t built = screen.child_count();
    // remove_child hands ownership back, so the same node survives outside the tree and the
    // reference is still good after it is added again.
    std::unique_ptr<Node> taken = h.tree.root().remove_child(screen);
    h.tree.root().add_child(std::move(taken));
    h.frame();
    EXPECT_EQ(screen.child_count(), built) << "entering the tree again builds nothing more";
}

TEST_F(TitleTest, NothingBeneathTheTitleCanBeClicked) {
    auto& under = h.tree.root().add_child(UiKit::button("下面", 20, {200, 60}));
    UiKit::place(under, {20, 20}, {200, 60});
    int pressed = 0;
    under.pressed.connect([&] { ++pressed; });
    show(true, Record{{"level", 2}});
    // (120, 50) is the centre of the covered button: 20 + 200 / 2 and 20 + 60 / 2.
    h.tree.click({120, 50});
    EXPECT_EQ(pressed, 0);
}

TEST(TitleArt, WithoutTitleArtOnlyTheDarkBackgroundAndTheDimShow) {
    ServicesFixture s(fs::path(ZHUOYU_FIXTURES) / "catalogue_empty");  // a game without any art
    ASSERT_EQ(s.data.title_bg_path(), "");
    Headless h;
    auto& screen = h.tree.root().add_child<TitleScreen>(s.services);
    screen.setup(false, Record::object());
    h.frame();
    EXPECT_FALSE(screen.title_art->visible());
    // The dim covers 55 percent, so #17110D, which is (23, 17, 13), comes out near (10, 8, 6). The
    // point lies in a corner, clear of the centred column.
    EXPECT_TRUE(near(h.pixel(30, 30), over(Color::hex("#17110D"), {0, 0, 0, 0.55f})));
}

TEST(TitleArt, TheTitlePictureIsShownDarkenedOverTheWholeScreen) {
    ServicesFixture s(fs::path(ZHUOYU_FIXTURES) / "catalogue_art");
    ASSERT_NE(s.data.title_bg_path(), "");
    Headless h;
    auto& screen = h.tree.root().add_child<TitleScreen>(s.services);
    screen.setup(false, Record::object());
    h.frame();
    ASSERT_TRUE(screen.title_art->has_image());
    EXPECT_TRUE(screen.title_art->visible());
    EXPECT_EQ(screen.title_art->stretch(), Stretch::Scale) << "stretched without keeping its aspect";
    EXPECT_EQ(screen.title_art->size(), Vec2(1280, 720));
    EXPECT_FALSE(near(h.pixel(30, 30), over(Color::hex("#17110D"), {0, 0, 0, 0.55f})));
    EXPECT_EQ(h.screen.save_png(test_support::shots_dir() / "title_with_art.png"), 0);
}

// The picture is shown tinted, over the dark background where it lets it through, under
// the dim: each colour as the three layers drawn one over another would give.
TEST(TitleArt, ThePictureShowsTintedOverTheBackgroundUnderTheDim) {
    // The third picture is half transparent and the last fully so. With alpha 0 the art node is
    // still visible, but the expected colour is just the dimmed background.
    const SDL_Color colours[] = {{250, 250, 250, 255}, {200, 40, 90, 255}, {30, 90, 230, 128}, {255, 255, 0, 0}};
    for (SDL_Color art : colours) {
        SCOPED_TRACE(testing::Message() << int(art.r) << "," << int(art.g) << "," << int(art.b) << "," << int(art.a));
        TempDir dir;
        // One flat colour at 16:9, like the 1280 by 720 screen, so scaling can't alter a sampled
        // pixel.
        SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 32, 18, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(picture, nullptr, SDL_MapRGBA(picture->format, art.r, art.g, art.b, art.a));
        test_support::save_surface(picture, dir.path / "assets/sprites/backgrounds_v3/title_bg_v3.png");
        ServicesFixture s(dir.path);
        Headless h;
        auto& screen = h.tree.root().add_child<TitleScreen>(s.services);
        screen.setup(false, Record::object());
        h.frame();
        ASSERT_TRUE(screen.title_art->visible());
        // The tint multiplies the colour and leaves alpha alone: (200, 40, 90) becomes (110, 20,
        // 40.5), and the dim brings that to about (50, 9, 18).
        const Color tinted{art.r / 255.0f * 0.55f, art.g / 255.0f * 0.5f, art.b / 255.0f * 0.45f, art.a / 255.0f};
        const Color want = over(over(Color::hex("#17110D"), tinted), {0, 0, 0, 0.55f});
        EXPECT_TRUE(near(h.pixel(30, 30), want));
        EXPECT_TRUE(near(h.pixel(1250, 300), want));
    }
}

TEST_F(TitleTest, TheColumnIsCentredAndEverythingStaysOnScreen) {
    TitleScreen& screen = show(true, Record{{"level", 3}, {"day", 7}});
    struct Case {
        Button* button;
        Vec2 size;
        int font;
    };
    float last_bottom = 0;
    // The rows run from top to bottom, because each button is measured against the bottom edge of
    // the one before.
    for (Case c : {Case{screen.new_game_btn, {340, 62}, 26}, Case{screen.continue_btn, {340, 62}, 26},
                   Case{screen.quit_btn, {340, 52}, 22}}) {
        Vec2 at = c.button->to_global({0, 0});
        EXPECT_EQ(c.button->size(), c.size) << c.button->text();
        EXPECT_EQ(c.button->font_size(), c.font);
        EXPECT_FLOAT_EQ(at.x + c.size.x / 2, 640) << c.button->text();
        if (last_bottom > 0) {
            EXPECT_FLOAT_EQ(at.y - last_bottom, 14);
        }
        last_bottom = at.y + c.size.y;
    }
    // the lowest text of the column sits above the footer
    const Control* tips = dynamic_cast<const Control*>(screen.quit_btn->parent()->parent()->children().back().get());
    // The tips are found by position: two levels up from the quit button, last child. A widget
    // added after them would be measured in their place; one that is no Control gives null.
    ASSERT_NE(tips, nullptr);
    EXPECT_GT(tips->to_global({0, 0}).y, last_bottom);
    EXPECT_LT(tips->to_global(tips->size()).y, 720 - 36);
    EXPECT_GT(screen.new_game_btn->to_global({0, 0}).y, 0);
}

// The tips state the tip rule as help and pause do (a right reply is worth ×1.8), never
// a doubling.
TEST_F(TitleTest, TheTipsStateTheTipRuleOfTheGame) {
    TitleScreen& t = show(false, Record::object());
    const std::string tips = test_support::find_child_as<Label>(t, "tips").text();
    EXPECT_NE(tips.find("小费 ×1.8"), std::string::npos) << tips;
    EXPECT_EQ(tips.find("翻倍"), std::string::npos) << tips;
}

// Without a save the continue button wears its disabled look; with one it is lit and
// spells out the saved level and day.
TEST_F(TitleTest, ShotsShowTheContinueButtonOffAndOn) {
    auto look = [&](TitleScreen& t) {
        const Rect2 r = test_support::screen_rect(*t.continue_btn);
        // 6 px are cut from each side, leaving 328 by 50 of a 340 by 62 button, so that the border
        // stays out of the counts.
        const Rect2 inner{r.pos + Vec2(6, 6), r.size - Vec2(12, 12)};
        struct Look { int fill_disabled, fill_normal, drawn; };
        // Both fills are measured whatever the state, to show which look was drawn; the last value
        // is taken against the fill of the look in force.
        return Look{test_support::ink(h, inner, t.continue_btn->style(ButtonLook::Disabled).bg, 4.f / 255),
                    test_support::ink(h, inner, t.continue_btn->style(ButtonLook::Normal).bg, 4.f / 255),
                    test_support::drawn(h, inner, t.continue_btn->style(t.continue_btn->disabled()
                                                                             ? ButtonLook::Disabled
                                                                             : ButtonLook::Normal).bg)};
    };
    // Parks the mouse in the corner, since a hovered button would show a third fill.
    h.tree.move({5, 5});
    TitleScreen& off = show(false, Record::object());
    shot("title_no_save.png");
    const auto a = look(off);
    EXPECT_GT(a.fill_disabled, a.fill_normal * 4) << "the disabled look";
    // The first screen goes here, and the reference off with it; a holds plain numbers, so it can
    // still be compared below.
    h.tree.root().free_children();
    TitleScreen& on = show(true, Record{{"level", 6}, {"day", 23}});
    shot("title_with_save.png");
    const auto b = look(on);
    EXPECT_GT(b.fill_normal, b.fill_disabled * 4) << "the enabled look";
    EXPECT_GT(b.drawn, a.drawn * 2) << "the level and day follow 继续游戏";
}

}  // namespace
