// The widget kit: font loading, factories with their defaults, the Bar's pixels, the
// floating text's timing, and the dimming layer.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/font.h"
#include "engine/image.h"
#include "support/headless.h"
#include "ui/ui_kit.h"

namespace {

using test_support::Headless;
using test_support::near;
using test_support::over;

const std::filesystem::path SHIPPED = ZHUOYU_BUILD_GAME_DIR;
// ctest runs each test in a process of its own, side by side: a folder per test
std::filesystem::path scratch() {
    // The name comes from the running test, so call this only from inside a test; outside one
    // current_test_info() is null.
    return std::filesystem::path(ZHUOYU_BUILD_DIR) / "ui_kit_test" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// The game directory is state shared by the whole kit. It is set before each test and put back
// after, so a test that points it at a scratch folder can't affect the next.
struct KitTest : ::testing::Test {
    void SetUp() override { UiKit::set_game_dir(SHIPPED); }
    void TearDown() override { UiKit::set_game_dir(SHIPPED); }
};

// The data files write colours as hex; a malformed one is refused rather than read as black.
TEST(ColorParse, HexWithOrWithoutTheHashAndNothingMalformed) {
    EXPECT_EQ(Color::parse("#F0C060")->to_sdl().g, 0xC0);
    EXPECT_EQ(Color::parse("8A6A45")->to_sdl().r, 0x8A) << "the data files may leave out the #";
    for (const char* bad : {"#12345", "#GG0000", "", "#", "#1234567"}) EXPECT_FALSE(Color::parse(bad).has_value()) << bad;
}

TEST_F(KitTest, TheGameFontLoadsOnceFromTheGameDirectory) {
    auto font = UiKit::get_font();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->family(), "Noto Sans CJK SC");
    EXPECT_EQ(UiKit::get_font(), font) << "the same font every call";
    Theme t = UiKit::make_theme(20);
    EXPECT_EQ(t.font, font);
    EXPECT_EQ(t.font_size, 20);
    EXPECT_EQ(UiKit::make_theme(26).font_size, 26);
}

// An installed game ships the OpenType cut under its own extension.
TEST_F(KitTest, TheFontIsFoundUnderItsOpenTypeNameToo) {
    const std::filesystem::path SCRATCH = scratch();
    // Clears what an earlier run may have left, since a failed ASSERT returns before the removal
    // at the end.
    std::filesystem::remove_all(SCRATCH);
    std::filesystem::create_directories(SCRATCH / "assets/fonts");
    // The shipped font is copied under the OpenType name alone, so it can load only if that second
    // path is tried.
    std::filesystem::copy_file(SHIPPED / UiKit::FONT_PATH, SCRATCH / UiKit::OPENTYPE_FONT_PATH);
    UiKit::set_game_dir(SCRATCH);
    auto font = UiKit::get_font();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->family(), "Noto Sans CJK SC");
    std::filesystem::remove_all(SCRATCH);
}

TEST_F(KitTest, WithoutAFontFileTheThemeKeepsThePlatformFontAndTheFileIsNotLookedForAgain) {
    const std::filesystem::path SCRATCH = scratch();
    std::filesystem::remove_all(SCRATCH);
    std::filesystem::create_directories(SCRATCH / "assets/fonts");
    UiKit::set_game_dir(SCRATCH);
    EXPECT_EQ(UiKit::get_font(), nullptr);
    Theme t = UiKit::make_theme();
    EXPECT_EQ(t.font, Font::system_default());
    EXPECT_EQ(t.font_size, 20);

    // The font now exists where it was looked for, and the answer is still null: the first result,
    // found or not, is kept.
    std::filesystem::copy_file(SHIPPED / UiKit::FONT_PATH, SCRATCH / UiKit::FONT_PATH);
    EXPECT_EQ(UiKit::get_font(), nullptr) << "a failed load is not retried";
    std::filesystem::remove_all(SCRATCH);
}

TEST_F(KitTest, AMissingPictureIsNoneAndLogsNothing) {
    // SDL takes a plain function pointer, so the lambda can't capture, and a static is reachable
    // without that. The reset below matters if the test is repeated in one process.
    static int logged = 0;
    logged = 0;
    SDL_LogOutputFunction old_fn;
    void* old_data;
    SDL_LogGetOutputFunction(&old_fn, &old_data);
    SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) { ++logged; }, nullptr);
    testing::internal::CaptureStderr();
    auto img = UiKit::texture("assets/sprites/nothing_here.png");
    auto rect = UiKit::tex_rect("assets/sprites/nothing_here.png", {130, 130});
    std::string err = testing::internal::GetCapturedStderr();
    SDL_LogSetOutputFunction(old_fn, old_data);
    EXPECT_EQ(img, nullptr);
    EXPECT_TRUE(err.empty()) << err;
    EXPECT_EQ(logged, 0);
    // texture() answers null, while tex_rect() still gives a widget of the size asked for, only
    // without an image, so a layout keeps its space.
    EXPECT_FALSE(rect->has_image());
    EXPECT_EQ(rect->size(), Vec2(130, 130));
    EXPECT_EQ(rect->minimum_size(), Vec2(130, 130));
    EXPECT_EQ(rect->mouse_filter(), MouseFilter::Ignore);
}

TEST_F(KitTest, PlaceholdersCarryACaptionOnlyWhenGivenOne) {
    auto bare = UiKit::placeholder({72, 72}, Color::hex("#6B4A2F"));
    EXPECT_EQ(bare->find_child("caption"), nullptr);
    EXPECT_EQ(bare->minimum_size(), Vec2(72, 72));
    EXPECT_EQ(bare->mouse_filter(), MouseFilter::Ignore);

    auto named = UiKit::placeholder({130, 130}, Color::hex("#4A3524"), "炒");
    auto* caption = dynamic_cast<Label*>(named->find_child("caption"));
    // A missing child and a child that is no Label both end up as null, so this one check covers
    // both.
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "炒");
    EXPECT_EQ(caption->font_size(), 14);
    EXPECT_EQ(caption->color(), UiKit::C_TEXT_DIM);
    EXPECT_EQ(caption->h_align(), TextAlign::Center);
    EXPECT_EQ(caption->v_align(), VAlign::Center);
}

// What the factories must get right for the screens built on them: rich text wraps, a spacer
// lets clicks through to what lies under it, and place() puts a widget where it is asked.
TEST_F(KitTest, FactoriesGiveWhatTheScreensRelyOn) {
    EXPECT_FALSE(UiKit::label("你好")->autowrap());
    EXPECT_TRUE(UiKit::rich("你好")->autowrap());

    auto sp = UiKit::spacer({0, 18});
    EXPECT_EQ(sp->minimum_size(), Vec2(0, 18));
    EXPECT_EQ(sp->mouse_filter(), MouseFilter::Ignore);

    auto placed = UiKit::place(UiKit::label("x"), {16, 684}, {1040, 28});
    EXPECT_EQ(placed->rect(), Rect2(16, 684, 1040, 28));
}

// Each look of a kit button shows its fill and border from the table.
TEST_F(KitTest, AButtonShowsEachOfItsFourLooks) {
    struct Case {
        const char* name;
        Color fill, border;
    };
    const Case cases[] = {{"normal", Color::hex("#5C4030"), Color::hex("#8A6A45")},
                          {"hover", Color::hex("#6E4E39"), UiKit::C_GOLD},
                          {"pressed", Color::hex("#4A3323"), UiKit::C_GOLD_LIGHT},
                          {"disabled", Color::hex("#3A2C22"), Color::hex("#5A4A3A")}};
    for (const Case& c : cases) {
        Headless h;
        auto& b = h.tree.root().add_child(UiKit::button("", 20, {180, 52}));
        b.set_position({100, 100});
        std::string name = c.name;
        // The button has to be laid out before the mouse is aimed at it, and a second frame draws
        // the look that results.
        h.frame();
        if (name == "hover") h.tree.move({190, 126});
        if (name == "pressed") h.tree.press({190, 126});
        if (name == "disabled") b.set_disabled(true);
        h.frame();
        // (190, 126) is the middle of a 180 by 52 button at (100, 100), with no caption to cover
        // the fill; (190, 100) is its top row, where the border lies.
        EXPECT_TRUE(near(h.pixel(190, 126), c.fill)) << c.name;
        EXPECT_TRUE(near(h.pixel(190, 100), c.border)) << c.name;
        EXPECT_GE(b.size().x, 180);
    }
}

// The bar's pixels along its middle row (clear of the 2 px outline).
struct BarShot {
    // The tree owns the bar, so the pointer is good as long as h is. The bar sits at the origin,
    // so a screen x is also a pixel of the bar.
    Headless h;
    Bar* bar;
    BarShot(float ratio, Vec2 zone) {
        bar = &h.tree.root().add_child(UiKit::bar(UiKit::C_ORANGE, UiKit::C_BG));
        UiKit::place(*bar, {0, 0}, {340, 20});
        bar->set_ratio(ratio);
        bar->set_zone(zone.x, zone.y);
        h.frame();
    }
    Color at(int x) { return h.pixel(x, 10); }
};

TEST_F(KitTest, A340PixelBarHighlightsExactlyPixels153To254ForTheZone) {
    BarShot s(1.0f, {0.45f, 0.75f});
    Color zone = over(UiKit::C_ORANGE, Bar().zone_color);
    // The window runs from 340 × 0.45 = 153 up to, not including, 340 × 0.75 = 255. Two pixels at
    // each end are marks, which hide the zone tint, and the loop skips the outline on both sides.
    for (int x = 3; x < 337; ++x) {
        bool mark = x == 153 || x == 154 || x == 253 || x == 254;
        bool in = x >= 153 && x < 255;
        Color want = mark ? Bar::MARK_COLOR : in ? zone : UiKit::C_ORANGE;
        EXPECT_TRUE(near(s.at(x), want)) << "x " << x;
    }
}

// The window reads without telling green from olive: on the empty bar it is plainly
// green, its edges are bright marks over the fill too, and the fill changes look (a
// brighter colour with a white end) exactly while its end is inside the window.
TEST_F(KitTest, HeatWindowReadsOnTheEmptyBarAndUnderTheFill) {
    struct Case {
        float ratio;
        bool hot;
    };
    // A fill that ends exactly on either edge counts as inside, hence 0.45 and 0.75 are hot.
    for (Case c : {Case{0.3f, false}, Case{0.45f, true}, Case{0.6f, true}, Case{0.75f, true}, Case{0.9f, false}}) {
        BarShot s(c.ratio, {0.45f, 0.75f});
        EXPECT_EQ(s.bar->fill_in_zone(), c.hot) << c.ratio;
        const Color fill = c.hot ? s.bar->hot_fill_color : UiKit::C_ORANGE;
        EXPECT_TRUE(near(s.at(20), fill)) << c.ratio << ": the fill left of the window";
        for (int x : {153, 154, 253, 254}) EXPECT_TRUE(near(s.at(x), Bar::MARK_COLOR)) << c.ratio << " mark at " << x;
        const int end = static_cast<int>(340 * c.ratio);
        // At 0.6 the fill ends at 204, so 203 is white and 200 shows the tinted fill. At 0.45 it
        // ends at 153, where no window pixel is filled yet, and is left out. At 0.75 pixel 254 is
        // both mark and white end, so the two colours must agree within near().
        if (c.hot && end > 160) {
            EXPECT_TRUE(near(s.at(end - 1), Bar::EDGE_COLOR)) << c.ratio << ": the fill's white end";
            EXPECT_TRUE(near(s.at(end - 4), over(fill, s.bar->zone_color))) << c.ratio;
        }
        if (c.ratio < 0.45f) {
            // the empty part of the window: green well ahead of red and blue
            Color g = s.at(200);
            // The fill ends at 102 here, so x 200 is bare window over the empty bar.
            EXPECT_GT(g.g, g.r + 0.2f) << c.ratio;
            EXPECT_GT(g.g, g.b + 0.2f) << c.ratio;
            EXPECT_GT(g.g, 0.4f) << c.ratio;
        }
    }
    // a bar without a window (patience) never turns hot
    BarShot plain(0.6f, {-1, -1});
    EXPECT_FALSE(plain.bar->fill_in_zone());
    EXPECT_TRUE(near(plain.at(150), UiKit::C_ORANGE));
}

TEST_F(KitTest, RatioIsLimitedToFullAndEmpty) {
    BarShot full(1.3f, {-1, -1});
    EXPECT_EQ(full.bar->ratio, 1.0f);
    EXPECT_TRUE(near(full.at(335), UiKit::C_ORANGE));
    BarShot empty(-0.2f, {-1, -1});
    EXPECT_EQ(empty.bar->ratio, 0.0f);
    EXPECT_TRUE(near(empty.at(4), UiKit::C_BG));
    BarShot half(0.5f, {-1, -1});
    // Half of 340 is 170, so 169 is the last filled pixel and 170 the first empty one.
    EXPECT_TRUE(near(half.at(169), UiKit::C_ORANGE));
    EXPECT_TRUE(near(half.at(170), UiKit::C_BG));
}

TEST_F(KitTest, AZoneThatEndsBeforeItStartsOrStartsBelowZeroIsNotDrawn) {
    // The reversed zone spans 102 to 237 and the negative one reaches up to 169, so some of the
    // sampled points lie where a tint would show if either were drawn.
    for (Vec2 zone : {Vec2{0.6f, 0.6f}, Vec2{0.7f, 0.3f}, Vec2{-0.1f, 0.5f}}) {
        BarShot s(1.0f, zone);
        for (int x : {5, 100, 170, 220, 330}) EXPECT_TRUE(near(s.at(x), UiKit::C_ORANGE)) << zone.x << "," << zone.y;
    }
}

TEST_F(KitTest, TheBarHasItsTranslucentOutline) {
    BarShot s(1.0f, {-1, -1});
    // The outline lies inside the bar and is blended over the fill: rows 0 and 1 are tinted, row 2
    // is plain fill.
    Color edge = over(UiKit::C_ORANGE, Bar::OUTLINE_COLOR);
    EXPECT_TRUE(near(s.h.pixel(100, 0), edge));
    EXPECT_TRUE(near(s.h.pixel(100, 1), edge));
    EXPECT_TRUE(near(s.h.pixel(0, 10), edge));
    EXPECT_TRUE(near(s.h.pixel(100, 2), UiKit::C_ORANGE));
}

TEST_F(KitTest, AFloatingTextStaysOpaqueRisesFadesAndRemovesItself) {
    Headless h;
    auto& room = h.tree.root().add_child<Control>();
    room.set_size({768, 612});
    UiKit::float_text(room, "+12 金币", {250, 300}, UiKit::C_GOLD, 30);
    ASSERT_EQ(room.child_count(), 1u);
    auto& label = static_cast<Label&>(*room.children()[0]);
    // A weak pointer watches the label without keeping it alive; after the removal the label
    // reference must not be touched.
    std::weak_ptr<void> life = label.life();
    EXPECT_EQ(label.z_index(), 50);
    EXPECT_EQ(label.font_size(), 30);

    h.run(0.55);
    EXPECT_FLOAT_EQ(label.opacity(), 1.0f);
    // The text rises 52 px in 1.3 s at an even pace: after 0.55 s that is 22 px, so y is 278.
    EXPECT_NEAR(label.position().y, 300 - 52 * 0.55 / 1.3, 0.01);
    h.run(0.75);   // 1.3 s: risen all the way, fading
    EXPECT_NEAR(label.position().y, 248, 0.01);
    EXPECT_LT(label.opacity(), 0.2f);
    EXPECT_GT(label.opacity(), 0.0f);
    // The removal is pinned to one short step: still there at 1.44 s, gone at 1.45 s.
    h.run(0.14);   // 1.44 s
    EXPECT_FALSE(life.expired());
    h.run(0.01);   // 1.45 s
    EXPECT_TRUE(life.expired());
    EXPECT_EQ(room.child_count(), 0u);
}

TEST_F(KitTest, AFloatingTextGoesWithItsParent) {
    Headless h;
    auto& room = h.tree.root().add_child<Control>();
    UiKit::float_text(room, "完美出餐！", {0, 0});
    std::weak_ptr<void> life = room.children()[0]->life();
    h.run(0.3);
    room.queue_free();
    // Two seconds go well past 1.45 s, when the text would have removed itself, so any step still
    // due for it must cope with its being gone.
    h.run(2.0);
    EXPECT_TRUE(life.expired());
}

TEST_F(KitTest, ADimLayerUnderAnOverlayKeepsClicksFromThePlayScreen) {
    Headless h;
    auto& play = h.tree.root().add_child<Control>();
    play.set_full();
    auto& shop = play.add_child(UiKit::button("店铺", 17));
    UiKit::place(shop, {948, 6}, {86, 30});
    int pressed = 0;
    shop.pressed.connect([&] { ++pressed; });
    auto& overlay = h.tree.root().add_child<Control>();
    overlay.set_full();
    // The overlay itself lets the mouse through, so only the dim inside it can stop the click.
    overlay.set_mouse_filter(MouseFilter::Ignore);
    auto& d = overlay.add_child(UiKit::dim(0.74f));
    h.frame();
    h.tree.click({990, 20});
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(d.size(), Vec2(1280, 720));
    EXPECT_TRUE(near(h.pixel(500, 500), over(Color{0, 0, 0, 1}, Color{0, 0, 0, 0.74f})));
    d.queue_free();
    // The frame completes the queued removal; a click sent before it could still meet the dim.
    h.frame();
    h.tree.click({990, 20});
    EXPECT_EQ(pressed, 1);
}

}  // namespace
