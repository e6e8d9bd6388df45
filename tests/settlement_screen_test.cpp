// The settlement screen: the account rows with and without wages, the net result's
// sign and colour, the one progress line for each situation with its figures, the
// endless layout, the four buttons with their sounds and events, and shots.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/color_rect.h"
#include "engine/label.h"
#include "engine/panel.h"
#include "game/game_state.h"
#include "screens/settlement_screen.h"
#include "support/headless.h"
#include "support/nodes.h"
#include "support/pixels.h"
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

// A closed day as the main screen reports it: wages, an event, upgrade not yet reached.
Record day_report() {
    // The figures agree: 960 + 240 - 150 - 80 - 60 = 910. Coins are the one need not met (1200 of
    // 1500), reputation is exactly at its need, and a served_need of 0 stands for no need. The
    // screen shows net as given and does not add up the rows, so a test that edits one amount must
    // edit net too if the two are to agree.
    return {{"day", 4},
            {"date_text", "今日账本 · 街角小馆"},
            {"revenue", 960},
            {"tips", 240},
            {"cost", 150},
            {"rent", 80},
            {"salary", 60},
            {"net", 910},
            {"rep", 18},
            {"served_total", 41},
            {"served_today", 8},
            {"can_upgrade", false},
            {"upgrade_progress",
             {{"is_max", false},
              {"coins", 1200},
              {"coins_need", 1500},
              {"rep", 18},
              {"rep_need", 18},
              {"served", 41},
              {"served_need", 0},
              {"next_title", "人气小店"}}},
            {"event_title", "满嘴香的大喇叭"},
            {"endless", false},
            {"records", {{"best_day_revenue", 1460}, {"best_combo", 6}, {"best_days", 12}}}};
}

// Member order matters: h is destroyed before f, so the tree and the screen in it go while the
// services the screen was built with still exist. The screen pointer does not own; the tree does.
struct Rig {
    ServicesFixture f;
    Headless h;
    SettlementScreen* screen = nullptr;
    std::vector<std::string> events;
    std::vector<std::string> heard;   // what was sounding when the last event came

    // Connects the handlers, fills the screen, then moves it into the tree and runs one frame so
    // that positions are laid out before a test reads or clicks them. The handlers hold this, so a
    // Rig must stay where it is once opened.
    SettlementScreen& open(const Record& report) {
        auto s = std::make_unique<SettlementScreen>(f.services);
        // Makes one handler per event name. The inner lambda copies this and the name, so it stays
        // valid after open() returns and the outer one is gone. It records the sounds at the
        // moment of the event, which is how a test can tell that the sound came first.
        auto on = [this](const char* name) {
            return [this, name] {
                events.push_back(name);
                heard = sounding(f.audio);
            };
        };
        s->upgrade_pressed.connect(on("upgrade"));
        s->shop_pressed.connect(on("shop"));
        s->next_day_pressed.connect(on("next_day"));
        s->back_to_title_pressed.connect(on("back_to_title"));
        s->setup(report);
        screen = &h.tree.root().add_child(std::move(s));
        h.frame();
        return *screen;
    }
    Label& label(const std::string& name) { return named<Label>(*screen, name); }
    Button& button(const char* name) { return named<Button>(*screen, name); }
    // Sends the press through the tree at the button's centre instead of raising the signal
    // directly, so a disabled button or something lying on top has its effect.
    void click(const char* name) {
        Button& b = button(name);
        h.tree.click(centre(b));
    }
};

TEST(SettlementScreen, AccountRowsShowWagesOnlyWhenThereAreAny) {
    struct Case {
        rec::Whole salary;
        std::vector<std::string> rows;
    };
    // A negative wage is treated like none: -5 gives the same four rows as 0.
    for (const Case& c : {Case{60, {"营业收入", "小费收入", "食材成本", "房租", "员工工资"}},
                          Case{0, {"营业收入", "小费收入", "食材成本", "房租"}},
                          Case{-5, {"营业收入", "小费收入", "食材成本", "房租"}}}) {
        SCOPED_TRACE(c.salary);
        Rig rig;
        Record report = day_report();
        report["salary"] = c.salary;
        rig.open(report);
        EXPECT_EQ(find_named<Label>(*rig.screen, "row:员工工资") != nullptr, c.salary > 0);
        const Label& last = rig.label("row:" + c.rows.back());
        // The rule sits one row height, 38, below the last row, so it moves up when the wages row
        // is left out.
        EXPECT_NEAR(named<ColorRect>(*rig.screen, "rule").position().y, last.position().y + 38, 0.5)
            << "the rule follows the last row";
        // Starts at 1 because each step compares a row with the one before it.
        for (std::size_t i = 1; i < c.rows.size(); ++i)
            EXPECT_FLOAT_EQ(rig.label("row:" + c.rows[i]).position().y - rig.label("row:" + c.rows[i - 1]).position().y,
                            38);
    }
    Rig rig;
    rig.open(day_report());
    struct Row {
        const char* name;
        const char* value;
        Color colour;
    };
    // The report carries costs as positive numbers and the row supplies the sign, so a cost of 150
    // reads "-150" in red.
    for (const Row& r : {Row{"营业收入", "+960", UiKit::C_GOLD}, Row{"小费收入", "+240", UiKit::C_GREEN},
                         Row{"食材成本", "-150", UiKit::C_RED}, Row{"房租", "-80", UiKit::C_RED},
                         Row{"员工工资", "-60", UiKit::C_RED}}) {
        Label& value = rig.label(std::string("row:") + r.name);
        EXPECT_EQ(value.text(), r.value) << r.name;
        EXPECT_TRUE(near(value.color(), r.colour)) << r.name;
        EXPECT_EQ(value.h_align(), TextAlign::Right);
    }
}

TEST(SettlementScreen, TheNetResultCarriesItsSignAndColour) {
    struct Case {
        rec::Whole net;
        const char* text;
        Color colour;
    };
    // Zero counts as a gain, with a plus sign and green. The pair 0 and -1 pins the border between
    // the two colours.
    for (const Case& c : {Case{-35, "-35", UiKit::C_RED}, Case{0, "+0", UiKit::C_GREEN}, Case{910, "+910", UiKit::C_GREEN},
                          Case{-1, "-1", UiKit::C_RED}}) {
        Rig rig;
        Record report = day_report();
        report["net"] = c.net;
        rig.open(report);
        EXPECT_EQ(rig.label("net").text(), c.text);
        EXPECT_TRUE(near(rig.label("net").color(), c.colour)) << c.net;
    }
}

TEST(SettlementScreen, OneProgressLineForEachSituation) {
    // edit changes a fresh copy of day_report(), so a row states just what differs from that day.
    // The other fields are what the screen must then show.
    struct Case {
        const char* name;
        std::function<void(Record&)> edit;
        const char* title;
        const char* progress;
        Color colour;
        bool upgrade_enabled;
        Vec2 panel;
    };
    // Takes the record by value and copies it into the returned lambda, since the argument is gone
    // when the edit finally runs. It replaces the whole upgrade_progress, so keys such as is_max
    // are absent in that case.
    auto progress = [](Record p) { return [p](Record& r) { r["upgrade_progress"] = p; }; };
    // A figure with a positive need reads "have/need", with （达标） added once it is reached: 18/18
    // and 2000/1500 get it, 1200/1500 and 9/10 do not. With a need of 0 or -1 the figure stands
    // alone, as in 顾客 41 and 口碑 3.
    const std::vector<Case> cases = {
        {"figures short, at and without a need", [](Record&) {}, "第 4 天 · 打烊结算",
         "升级还需：金币 1200/1500 · 口碑 18/18（达标） · 顾客 41", UiKit::C_TEXT_DIM, false, {680, 628}},
        {"figures past their need",
         progress({{"coins", 2000}, {"coins_need", 1500}, {"rep", 3}, {"rep_need", -1}, {"served", 9}, {"served_need", 10}}),
         "第 4 天 · 打烊结算", "升级还需：金币 2000/1500（达标） · 口碑 3 · 顾客 9/10", UiKit::C_TEXT_DIM, false, {680, 628}},
        {"ready to level up",
         [](Record& r) {
             // The shop named in the line comes from next_title in the report's progress record,
             // which this edit leaves in place.
             r["can_upgrade"] = true;
         },
         "第 4 天 · 打烊结算", "升级条件已满足！可升级：人气小店", UiKit::C_GREEN, true, {680, 628}},
        {"the top level",
         [](Record& r) {
             r["upgrade_progress"]["is_max"] = true;
             r["can_upgrade"] = false;
         },
         "第 4 天 · 打烊结算", "已达最高等级（Lv.10）", UiKit::C_GREEN, false, {680, 628}},
        {"the top level wins over a stray can_upgrade",
         [](Record& r) {
             // The two outputs follow different fields. The line goes by is_max, while the button
             // goes by can_upgrade and so stays enabled.
             r["upgrade_progress"]["is_max"] = true;
             r["can_upgrade"] = true;
         },
         "第 4 天 · 打烊结算", "已达最高等级（Lv.10）", UiKit::C_GREEN, true, {680, 628}},
        {"endless mode, even when an upgrade would be possible",
         [](Record& r) {
             // Endless mode overrides can_upgrade: the button is disabled, the line shows the
             // figures under records instead of the progress, and the panel grows from 680 by 628
             // to 720 by 660.
             r["endless"] = true;
             r["can_upgrade"] = true;
             r["day"] = 37;
         },
         "无尽经营 · 第 37 天", "最高日营收 1460 · 最高连击 6 · 最长营业 12 天", UiKit::C_GOLD_LIGHT, false, {720, 660}},
        {"an empty report", [](Record& r) { r = Record::object(); }, "第 1 天 · 打烊结算",
         "升级还需：金币 0 · 口碑 0 · 顾客 0", UiKit::C_TEXT_DIM, false, {680, 628}},
        {"a report of the wrong kind", [](Record& r) { r = Record::array(); }, "第 1 天 · 打烊结算",
         "升级还需：金币 0 · 口碑 0 · 顾客 0", UiKit::C_TEXT_DIM, false, {680, 628}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        Record report = day_report();
        c.edit(report);
        rig.open(report);
        EXPECT_EQ(rig.label("title").text(), c.title);
        EXPECT_EQ(rig.label("progress").text(), c.progress);
        EXPECT_TRUE(near(rig.label("progress").color(), c.colour));
        EXPECT_EQ(!rig.button("upgrade").disabled(), c.upgrade_enabled);
        EXPECT_EQ(named<Panel>(*rig.screen, "panel").size(), c.panel);
        // These three stay usable in all the cases, the empty and the malformed report included,
        // so the player can always leave the screen.
        EXPECT_FALSE(rig.button("shop").disabled());
        EXPECT_FALSE(rig.button("next_day").disabled());
        EXPECT_FALSE(rig.button("back_to_title").disabled());
    }
}

TEST(SettlementScreen, AnEmptyReportReadsAsADayOneOfZeros) {
    Rig rig;
    rig.open(Record::object());
    EXPECT_EQ(rig.label("date").text(), "");
    for (const char* row : {"row:营业收入", "row:小费收入"}) EXPECT_EQ(rig.label(row).text(), "+0");
    // The minus sign belongs to the row and not to the value, so a cost of zero reads "-0".
    for (const char* row : {"row:食材成本", "row:房租"}) EXPECT_EQ(rig.label(row).text(), "-0");
    EXPECT_EQ(find_named<Label>(*rig.screen, "row:员工工资"), nullptr);
    EXPECT_EQ(rig.label("net").text(), "+0");
    EXPECT_TRUE(near(rig.label("net").color(), UiKit::C_GREEN));
    EXPECT_EQ(rig.label("info").text(), "口碑 0 · 累计服务 0 位顾客 · 今日 0 位");
    // With no event title the label is not created at all, as opposed to being present and empty.
    EXPECT_EQ(find_named<Label>(*rig.screen, "event"), nullptr);
}

TEST(SettlementScreen, InfoAndEventLines) {
    Rig rig;
    rig.open(day_report());
    EXPECT_EQ(rig.label("date").text(), "今日账本 · 街角小馆");
    EXPECT_EQ(rig.label("info").text(), "口碑 18 · 累计服务 41 位顾客 · 今日 8 位");
    EXPECT_EQ(rig.label("event").text(), "今日事件：满嘴香的大喇叭（客流/小费已计入）");
    EXPECT_TRUE(near(rig.label("event").color(), UiKit::C_ORANGE));
    EXPECT_TRUE(rig.screen->has_shop_button());

    // A second screen without an event is built next to the first, so that the heights of the two
    // progress lines can be compared without fixing a number.
    Rig quiet;
    Record report = day_report();
    report["event_title"] = "";
    quiet.open(report);
    EXPECT_EQ(find_named<Label>(*quiet.screen, "event"), nullptr);
    EXPECT_LT(quiet.label("progress").position().y, rig.label("progress").position().y)
        << "the progress line moves up into the event line's place";
}

TEST(SettlementScreen, EachButtonPlaysItsSoundThenRaisesItsEvent) {
    // button serves twice: it is the node name to click and also the event name expected from the
    // handler in Rig::open, so the two must stay the same.
    struct Case {
        const char* button;
        const char* text;
        const char* sound;
        int font_size;   // "回标题" reads as large as its neighbours
    };
    for (const Case& c : {Case{"upgrade", "升级店铺 ▶", "success", 21}, Case{"shop", "店铺", "click", 20},
                          Case{"next_day", "继续下一天 ▶", "click", 20}, Case{"back_to_title", "回标题", "click", 20}}) {
        SCOPED_TRACE(c.button);
        Rig rig;
        // Stops here with a hint when the sound files are absent; otherwise the failure would show
        // up below as a missing sound with no cause given.
        ASSERT_TRUE(rig.f.audio.streams.count(c.sound)) << "the sounds are generated by the build (target sounds)";
        Record report = day_report();
        // Without this the upgrade button would be disabled and its row of the table could not
        // raise an event.
        report["can_upgrade"] = true;
        rig.open(report);
        EXPECT_EQ(rig.button(c.button).text(), c.text);
        EXPECT_EQ(rig.button(c.button).font_size(), c.font_size);
        rig.click(c.button);
        EXPECT_EQ(rig.events, std::vector<std::string>{c.button});
        // heard was taken inside the handler, so a sound started after the event would be missing
        // from it. The next check looks again after the click and shows that no second sound
        // followed.
        EXPECT_EQ(rig.heard, std::vector<std::string>{c.sound}) << "the sound comes before the event";
        EXPECT_EQ(sounding(rig.f.audio), std::vector<std::string>{c.sound});
    }
}

TEST(SettlementScreen, ADisabledUpgradeButtonDoesNothingAndTheDimmedPlayScreenTakesNoPress) {
    Rig rig;
    // Added before the settlement screen, so it lies under it. The press at {60, 40} falls inside
    // its area of 10 to 130 by 10 to 70 and would raise pressed to 1 if the screen let it through.
    auto& beneath = rig.h.tree.root().add_child(UiKit::button("下面", 20, {120, 60}));
    UiKit::place(beneath, {10, 10}, {120, 60});
    int pressed = 0;
    beneath.pressed.connect([&] { ++pressed; });
    rig.open(day_report());
    ASSERT_TRUE(rig.button("upgrade").disabled());
    rig.click("upgrade");
    rig.h.tree.click({60, 40});
    EXPECT_TRUE(rig.events.empty());
    EXPECT_TRUE(sounding(rig.f.audio).empty());
    EXPECT_EQ(pressed, 0);
}

// open() has already run a frame, so the first check allows a little opacity instead of exactly 0.
// At 0.12 s the fade is about halfway, with wide bounds for its curve; 0.27 s in total is past its
// end.
TEST(SettlementScreen, FadesInOverAQuarterSecond) {
    Rig rig;
    rig.open(day_report());
    EXPECT_LT(rig.screen->opacity(), 0.1f);
    rig.h.run(0.12);
    EXPECT_GT(rig.screen->opacity(), 0.3f);
    EXPECT_LT(rig.screen->opacity(), 0.7f);
    rig.h.run(0.15);
    EXPECT_FLOAT_EQ(rig.screen->opacity(), 1.0f);
}

// Each picture shows what it is for: the net figure green for a gain and red for a loss,
// and the upgrade button lit only when the upgrade is ready.
TEST(SettlementScreen, ShotsShowTheNetsColourAndTheUpgradeButtonsState) {
    const fs::path shots = test_support::shots_dir();
    // edit may change both the report and the game state; loss and upgrade_lit choose which
    // colours the pixel checks below expect.
    struct Shot {
        const char* file;
        std::function<void(Record&, GameState&)> edit;
        bool loss = false;
        bool upgrade_lit = false;
    };
    const std::vector<Shot> list = {
        {"settlement_not_ready.png",
         [](Record& r, GameState& s) {
             // Sets the state first and then takes the progress record from it, so this picture
             // shows needs computed by the game and not the fixed ones of day_report().
             s.coins = 620;
             s.rep = 12;
             s.served_total = 13;
             r["upgrade_progress"] = s.upgrade_progress();
         }, false, false},
        {"settlement_upgrade.png",
         [](Record& r, GameState&) {
             r["can_upgrade"] = true;
             r["event_title"] = "";
         }, false, true},
        {"settlement_endless.png",
         [](Record& r, GameState&) {
             r["endless"] = true;
             r["day"] = 37;
             r["date_text"] = "今日账本 · 城市名店";
         }, false, false},
        {"settlement_loss.png",
         [](Record& r, GameState&) {
             // The wages of 60 stay from day_report(), so the loss adds up: 120 + 0 - 95 - 120 -
             // 60 = -155.
             r["revenue"] = 120;
             r["tips"] = 0;
             r["cost"] = 95;
             r["rent"] = 120;
             r["net"] = -155;
             r["event_title"] = "联名涨租";
         }, true, false},
    };
    for (const Shot& shot : list) {
        Rig rig;
        Record report = day_report();
        shot.edit(report, rig.f.state);
        rig.open(report);
        // Moves the pointer into the corner, away from the buttons, so that a hover look does not
        // change the fill measured below.
        rig.h.tree.move({5, 5});
        // Longer than the quarter-second fade. At partial opacity the colours would be mixed with
        // the background and not match.
        rig.h.run(0.3);
        EXPECT_EQ(rig.h.screen.save_png(shots / shot.file), 0);
        const Rect2 net = test_support::screen_rect(rig.label("net"));
        // Counts the pixels of both colours in the net label's area. The right one must exceed 30
        // and the other must be exactly 0, so a label drawn in the wrong colour cannot pass.
        const int red = test_support::ink(rig.h, net, UiKit::C_RED), green = test_support::ink(rig.h, net, UiKit::C_GREEN);
        if (shot.loss) {
            EXPECT_GT(red, 30) << shot.file;
            EXPECT_EQ(green, 0) << shot.file;
        } else {
            EXPECT_GT(green, 30) << shot.file;
            EXPECT_EQ(red, 0) << shot.file;
        }
        Button& up = rig.button("upgrade");
        const Rect2 r = test_support::screen_rect(up);
        // Leaves out 6 pixels on each side, so the border does not enter the count of fill pixels.
        const Rect2 inner{r.pos + Vec2(6, 6), r.size - Vec2(12, 12)};
        // The tolerance is 4 steps of 255, narrow enough to tell the two fills apart. The caption
        // covers part of the area, so the checks compare the counts with a factor of 4 and do not
        // ask for a full area.
        const int lit = test_support::ink(rig.h, inner, up.style(ButtonLook::Normal).bg, 4.f / 255);
        const int dark = test_support::ink(rig.h, inner, up.style(ButtonLook::Disabled).bg, 4.f / 255);
        if (shot.upgrade_lit)
            EXPECT_GT(lit, dark * 4) << shot.file;
        else
            EXPECT_GT(dark, lit * 4) << shot.file;
    }
}

}  // namespace

namespace {

// A ready upgrade stands out: its own colours and one short pulse (none with 减少动画);
// one that is not ready keeps the kit's look.
TEST(SettlementScreen, AReadyUpgradeStandsOutWithAColourAndAShortPulse) {
    // reduce_motion removes the pulse but not the colours: the second row expects READY_FILL with
    // no pulse.
    struct Case {
        const char* what;
        bool ready, reduce_motion, pulses;
    } cases[] = {{"ready", true, false, true}, {"ready, fewer animations", true, true, false},
                 {"not ready", false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        // Set before open(), so the screen finds the setting in place when it is built.
        rig.f.settings.reduce_motion = c.reduce_motion;
        Record report = day_report();
        report["can_upgrade"] = c.ready;
        rig.open(report);
        Button& up = rig.button("upgrade");
        EXPECT_EQ(up.style(ButtonLook::Normal).bg == SettlementScreen::READY_FILL, c.ready);
        float widest = 1.0f;
        // Runs one second in steps of a sixtieth and keeps the largest scale seen. The pulse is
        // back at 1 by the end, so one look after the loop would miss it.
        for (int i = 0; i < 60; ++i) {
            rig.h.run(1.0 / 60);
            widest = std::max(widest, up.scale().x);
        }
        EXPECT_EQ(widest > 1.04f, c.pulses) << widest;
        // within 0.6 s of its start, and at rest after
        EXPECT_FLOAT_EQ(up.scale().x, 1.0f);
    }
}

}  // namespace
