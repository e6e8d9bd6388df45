// The day event card: the effects line and the boss's expression for each kind of
// event, defaults of a bare record, the placeholder without art, the sounds and the
// start button, and shots of the first day's card and of a rival event.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/color_rect.h"
#include "engine/label.h"
#include "engine/texture_rect.h"
#include "game/data_manager.h"
#include "screens/day_event_screen.h"
#include "support/game_folder.h"
#include "support/headless.h"
#include "support/nodes.h"
#include "support/services_fixture.h"
#include "support/shots.h"
#include "support/sounds.h"

namespace fs = std::filesystem;

namespace {

using test_support::centre;
using test_support::find_named;
using test_support::Headless;
using test_support::named;
using test_support::near;
using test_support::ServicesFixture;
using test_support::sounding;
using test_support::TempDir;

// A block of one colour with a lighter face on it.
void write_face(const fs::path& file, SDL_Color c, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, 255));
    // Integer division places the face: in the 42 by 48 pictures used below it is 21 by 16 pixels
    // at (10, 8).
    SDL_Rect face{w / 4, h / 6, w / 2, h / 3};
    SDL_FillRect(s, &face, SDL_MapRGBA(s->format, 240, 210, 170, 255));
    test_support::save_surface(s, file);
}

// A game folder whose art map gives the boss one picture per expression, in colours
// of their own; with the shipped sounds.
struct BossArtGame {
    // The services read from this folder's path, so a test declares the game before its
    // ServicesFixture and the folder outlives them.
    TempDir dir;
    BossArtGame() {
        // The paths are relative to the game folder and must match both the files written below
        // and the strings picture() builds.
        test_support::write_text(dir.path / "data/art_map.json", R"({"boss_expressions": {
            "angry": "assets/sprites/boss/angry.png",
            "smug": "assets/sprites/boss/smug.png",
            "worried": "assets/sprites/boss/worried.png"}})");
        // 42 by 48 is a third of the 126 by 144 the card gives the boss, so the picture scales
        // evenly, by three.
        write_face(dir.path / "assets/sprites/boss/angry.png", {200, 40, 40, 255}, 42, 48);
        write_face(dir.path / "assets/sprites/boss/smug.png", {40, 160, 60, 255}, 42, 48);
        write_face(dir.path / "assets/sprites/boss/worried.png", {60, 80, 200, 255}, 42, 48);
        test_support::link_shipped_sounds(dir.path);
    }
    static std::string picture(const char* expression) {
        return std::string("assets/sprites/boss/") + expression + ".png";
    }
};

// Opens one card in a tree of its own and counts its start signals. The fixture is held by
// reference and must outlive the rig. The signal handler captures this, so a rig must stay where
// it was built once open() has run.
struct CardRig {
    ServicesFixture& f;
    Headless h;
    // Borrowed: the tree owns the card. It is null until open() has run, so text() may not be
    // called before that.
    DayEventScreen* card = nullptr;
    int started = 0;

    explicit CardRig(ServicesFixture& fixture) : f(fixture) {}
    // The order matters: the listener is connected first, setup() runs while the card is still
    // outside the tree, and entering the tree comes last. With with_setup false the record is
    // ignored and the card enters bare.
    DayEventScreen& open(const Record& ev, bool with_setup = true) {
        auto c = std::make_unique<DayEventScreen>(f.services);
        c->start_pressed.connect([this] { ++started; });
        if (with_setup) c->setup(ev);
        card = &h.tree.root().add_child(std::move(c));
        // A single frame is enough to look up nodes and click, but the fade has barely begun:
        // opacity is still below 0.1 here.
        h.frame();
        return *card;
    }
    std::string text(const char* name) { return named<Label>(*card, name).text(); }
};

// The effects may be a Record of another kind than an object, which lets a case pass a plain
// string there.
Record event(const char* id, Record effects, const char* title = "满嘴香的大喇叭") {
    return {{"id", id}, {"title", title}, {"text", "隔壁的大喇叭从早喊到晚。"}, {"effects", std::move(effects)}};
}

// The id can decide the expression before the effects do. The taunt is angry with no effects at
// all, the busted kitchen is worried whether its effects help or hurt, and for "e" a single bad
// effect is enough for angry.
TEST(DayEventScreen, EffectsLineAndBossExpressionFollowTheEvent) {
    struct Case {
        const char* name;
        Record ev;
        const char* effects;
        const char* expression;
    };
    // The line and the expression judge the same numbers differently. Tips of 0.995 are too close
    // to 1 to be printed, yet they still count as bad and make the boss angry. A cost of 1.011 is
    // just far enough to be printed, rounded to ×1.01. The printed order is customers, tips, cost,
    // word of mouth, rent, however the record lists them.
    const std::vector<Case> cases = {
        {"the first day's taunt", event("taunt_lv1", Record::object()), "影响：先专心做菜，别理他", "angry"},
        {"within 0.01 of neutral, tips on the bad side",
         event("e", {{"tips_mult", 0.995}, {"cost_mult", 1.0}, {"customer_delta", 0}}), "影响：先专心做菜，别理他",
         "angry"},
        {"within 0.01 of neutral, costs on the bad side", event("e", {{"cost_mult", 1.01}}),
         "影响：先专心做菜，别理他", "angry"},
        {"within 0.01 of neutral, both on the good side", event("e", {{"tips_mult", 1.01}, {"cost_mult", 0.99}}),
         "影响：先专心做菜，别理他", "smug"},
        {"more customers at a higher cost", event("e", {{"customer_delta", 1}, {"cost_mult", 1.011}}),
         "影响：客流 +1 位\u3000食材成本 ×1.01", "angry"},
        {"only good effects", event("e", {{"tips_mult", 1.2}}), "影响：小费 ×1.20", "smug"},
        {"every effect, in their order",
         event("e", {{"rent_delta", 40}, {"rep_delta", -1}, {"cost_mult", 1.3}, {"tips_mult", 0.9},
                     {"customer_delta", -2}}),
         "影响：客流 -2 位\u3000小费 ×0.90\u3000食材成本 ×1.30\u3000口碑 -1\u3000房租 +40", "angry"},
        {"a rent cut and better word of mouth", event("e", {{"rent_delta", -20}, {"rep_delta", 2}}),
         "影响：口碑 +2\u3000房租 -20", "smug"},
        {"the rival's kitchen busted", event("rival-kitchen-busted", {{"customer_delta", 3}, {"tips_mult", 1.2}}),
         "影响：客流 +3 位\u3000小费 ×1.20", "worried"},
        {"busted whatever its effects", event("rival-kitchen-busted", {{"customer_delta", -3}}), "影响：客流 -3 位",
         "worried"},
        {"effects of the wrong types", event("e", {{"customer_delta", "3"}, {"tips_mult", Record::array()}}),
         "影响：先专心做菜，别理他", "smug"},
        {"effects that are not a record", event("e", "快跑"), "影响：先专心做菜，别理他", "smug"},
    };
    BossArtGame game;
    ServicesFixture f(game.dir.path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh tree for each case, so a card from an earlier case can't be found by name.
        CardRig rig(f);
        rig.open(c.ev);
        EXPECT_EQ(rig.text("effects"), c.effects);
        auto* boss = find_named<TextureRect>(*rig.card, "boss");
        ASSERT_NE(boss, nullptr);
        // This compares textures, not paths: it relies on UiKit::texture giving the card and the
        // test the same image for the same path.
        EXPECT_EQ(boss->image(), UiKit::texture(BossArtGame::picture(c.expression)));
        EXPECT_EQ(boss->size(), Vec2(126, 144));
        EXPECT_EQ(find_named<Control>(*rig.card, "boss_placeholder"), nullptr);
    }
}

TEST(DayEventScreen, ShowsTheTitleAndTextWithTheirDefaults) {
    ServicesFixture f;
    struct Case {
        Record ev;
        const char* title;
        const char* text;
    };
    // The first row has both fields, the second neither. In the third a number is read as its
    // digits, "12", while an array can't be read as text and gives the empty default. The last is
    // no object at all and behaves like an empty one.
    for (const Case& c : {Case{event("e", Record::object(), "阴阳怪气的差评"), "阴阳怪气的差评", "隔壁的大喇叭从早喊到晚。"},
                          Case{Record{{"id", "e"}}, "风平浪静", ""},
                          Case{Record{{"title", 12}, {"text", Record::array()}}, "12", ""},
                          Case{Record("不是记录"), "风平浪静", ""}}) {
        CardRig rig(f);
        rig.open(c.ev);
        EXPECT_EQ(rig.text("title"), c.title);
        EXPECT_EQ(rig.text("text"), c.text);
        EXPECT_EQ(rig.text("tag"), "今日事件 · 满嘴香");
        EXPECT_EQ(rig.text("cheer"), "店长，今天也要好好做菜。");
    }
}

TEST(DayEventScreen, WithoutAnyBossArtTheBrownPlaceholderStandsIn) {
    ServicesFixture f(fs::path(ZHUOYU_FIXTURES) / "catalogue_empty");  // a game without any art
    // The rest of the test means something only if the lookup finds no picture, so it stops here
    // otherwise.
    ASSERT_EQ(f.data.boss_expression_path("angry"), "");
    CardRig rig(f);
    rig.open(event("taunt_lv1", Record::object()));
    EXPECT_EQ(find_named<TextureRect>(*rig.card, "boss"), nullptr);
    Control& stand_in = named<Control>(*rig.card, "boss_placeholder");
    EXPECT_EQ(stand_in.size(), Vec2(126, 144));
    EXPECT_TRUE(near(named<ColorRect>(stand_in, "block").color(), Color::hex("#6B4A2F")));
    EXPECT_EQ(named<Label>(stand_in, "caption").text(), "满嘴香");

    // 0.3 seconds is past the end of the fade. Read earlier, the pixel would be a blend of brown
    // and whatever lies behind the card.
    rig.h.run(0.3);
    // pixel() takes screen coordinates, so the point four pixels inside the placeholder's corner
    // is converted first.
    Vec2 corner = stand_in.to_global({4, 4});
    EXPECT_TRUE(near(rig.h.pixel(static_cast<int>(corner.x), static_cast<int>(corner.y)), Color::hex("#6B4A2F")));
}

TEST(DayEventScreen, SetupFlipsTheCardAndTheButtonClicksBeforeStarting) {
    ServicesFixture f;
    ASSERT_TRUE(f.audio.streams.count("card_flip")) << "the sounds are generated by the build (target sounds)";
    CardRig rig(f);
    rig.open(event("e", {{"tips_mult", 1.2}}));
    // The flip comes from opening the card with setup; nothing has been clicked yet.
    EXPECT_EQ(sounding(f.audio), std::vector<std::string>{"card_flip"});

    Button& start = named<Button>(*rig.card, "start");
    EXPECT_EQ(start.text(), "开门营业 ▶");
    EXPECT_EQ(start.size(), Vec2(220, 56));
    rig.h.tree.click(centre(start));
    EXPECT_EQ(rig.started, 1);
    EXPECT_EQ(sounding(f.audio), (std::vector<std::string>{"card_flip", "click"}));
    // A frame passes after the click so that a card that removed itself would show it. The card
    // only reports start_pressed and stays in the tree.
    rig.h.frame();
    EXPECT_FALSE(rig.card->is_queued_for_deletion()) << "the main screen takes the card down";
}

TEST(DayEventScreen, EnteringWithoutSetupBuildsAQuietCalmCard) {
    ServicesFixture f;
    CardRig rig(f);
    rig.open(Record::object(), false);
    EXPECT_EQ(rig.text("title"), "风平浪静");
    EXPECT_EQ(rig.text("effects"), "影响：先专心做菜，别理他");
    EXPECT_TRUE(sounding(f.audio).empty()) << "no card_flip without setup";
}

TEST(DayEventScreen, TheCardTakesEveryPressAndFadesIn) {
    ServicesFixture f;
    CardRig rig(f);
    // The button is added before the card, which makes the card the later sibling, lying on top of
    // it.
    auto& beneath = rig.h.tree.root().add_child(UiKit::button("下面的按钮", 20, {200, 60}));
    UiKit::place(beneath, {20, 20}, {200, 60});
    int pressed = 0;
    beneath.pressed.connect([&] { ++pressed; });
    rig.open(event("e", Record::object()));
    // The fade is sampled three times: just begun after the first frame, about halfway 0.12
    // seconds later, and complete at 0.27 seconds.
    EXPECT_LT(rig.card->opacity(), 0.1f);
    rig.h.run(0.12);
    EXPECT_GT(rig.card->opacity(), 0.3f);
    EXPECT_LT(rig.card->opacity(), 0.7f);
    rig.h.run(0.15);
    EXPECT_FLOAT_EQ(rig.card->opacity(), 1.0f);
    // (120, 50) is the middle of the button beneath, which covers x 20 to 220 and y 20 to 80.
    rig.h.tree.click({120, 50});
    EXPECT_EQ(pressed, 0);
}

TEST(DayEventScreen, ShotsOfTheFirstDaysCardAndOfRivalEvents) {
    const fs::path shots = test_support::shots_dir();
    // An id that isn't in the catalogue gives an empty record, which the assertions after each
    // lookup turn into a failure instead of a shot of a bare card.
    auto shipped_event = [](const DataManager& data, const char* id) {
        for (const Record& e : data.rival_events)
            if (rec::text(e, "id") == id) return e;
        return Record::object();
    };
    {
        // The inner block ends this fixture and both its rigs before the one with the boss art is
        // built.
        ServicesFixture f;
        const Record& taunt = f.data.rival_taunt(1);
        // The first day's card is put together from the level 1 taunt, with its own id and no
        // effects. That id is what gives the angry boss.
        Record first_day = {{"id", "taunt_lv1"},
                            {"title", rec::text(taunt, "event_title", "满嘴香上门挑衅")},
                            {"text", rec::text(taunt, "event_text", "")},
                            {"effects", Record::object()}};
        CardRig rig(f);
        rig.open(first_day);
        rig.h.run(0.3);
        EXPECT_EQ(rig.h.screen.save_png(shots / "event_day1_taunt.png"), 0);

        Record fee = shipped_event(f.data, "rival-bad-review");
        ASSERT_FALSE(rec::is_empty(fee));
        CardRig second(f);
        second.open(fee);
        second.h.run(0.3);
        EXPECT_EQ(second.h.screen.save_png(shots / "event_bad_review.png"), 0);
    }
    // Takes what the catalogue writes to its two streams, and is declared first so that it
    // outlives it.
    std::ostringstream sink;
    DataManager shipped(test_support::shipped_game_dir(), sink, sink);
    // The record comes from the shipped catalogue because the BossArtGame folder gets only an art
    // map, pictures and sounds. The card is then shown with that folder's services.
    Record busted = shipped_event(shipped, "rival-kitchen-busted");
    ASSERT_FALSE(rec::is_empty(busted));
    BossArtGame game;
    ServicesFixture f(game.dir.path);
    CardRig rig(f);
    rig.open(busted);
    rig.h.run(0.3);
    EXPECT_EQ(rig.h.screen.save_png(shots / "event_kitchen_busted.png"), 0);
}

}  // namespace
