// Whole days played on the shipped catalogue with every wait shortened: the first day
// from the new game to the next morning, payments and the closing, a level-up with its
// taunt and chapter, the catch-up of missed chapters, the ending, and what a continued
// game finds after leaving at each moment.
#include "main_screen/main_screen.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "main_screen_rig.h"
#include "ui/settings.h"
#include "screens/day_event_screen.h"
#include "screens/settlement_screen.h"
#include "screens/story_screen.h"
#include "screens/title_screen.h"
#include "screens/upgrade_screen.h"

using namespace main_rig;

namespace {

// The shipped catalogue with some of its files replaced.
class ShippedWith final {
public:
    // Builds a game directory in which the shipped data files are symlinks, except those named in
    // replaced, which are written with the given text. The loop walks the shipped files, so a key
    // that matches no shipped file name is never used and adds nothing.
    explicit ShippedWith(const std::map<std::string, std::string>& replaced) {
        const fs::path root = dir_.path;
        for (const auto& entry : fs::directory_iterator(built_game_dir() / "data")) {
            const std::string name = entry.path().filename().string();
            auto it = replaced.find(name);
            if (it == replaced.end()) {
                // Repeated for each linked file without harm: create_directories leaves a
                // directory that already exists as it is.
                fs::create_directories(root / "data");
                fs::create_symlink(entry.path(), root / "data" / name);
            } else {
                write_file(root / "data" / name, it->second);
            }
        }
        fs::create_directories(root / "assets");
        fs::create_directory_symlink(built_game_dir() / "assets/audio", root / "assets/audio");
        fs::create_directory_symlink(built_game_dir() / "assets/fonts", root / "assets/fonts");
    }
    const fs::path& path() const { return dir_.path; }

private:
    // path() returns a reference into this member, so the ShippedWith object has to outlive the
    // reference and whatever still reads files through it.
    test_support::TempDir dir_;
};

// Meets the current level's needs, so the settlement offers the level-up.
void meet_needs(GameState& st) {
    // The needs are read for the level the state has now, so a test that sets st.level must do so
    // before calling this.
    const Record& cfg = st.level_config();
    // The maxima only raise values, so a state that already has more keeps it. The extra 50 stays
    // in hand after the level-up is paid: with a cost of 300 and 20 coins, the coins become 350
    // and the upgrade leaves 50.
    st.coins = std::max(st.coins, rec::whole(cfg, "cost_next", 0) + 50);
    st.rep = std::max(st.rep, rec::whole(cfg, "rep_next", 0));
    st.served_total = std::max(st.served_total, rec::whole(cfg, "served_next", 0));
}

// Builds the story_seen map of a player who reached the level the ordinary way. Level 1 has a
// chapter but no taunt here, so seen_up_to(3) holds ch1, ch2, taunt_lv2, ch3 and taunt_lv3, and a
// level of 0 gives an empty map.
std::map<std::string, bool> seen_up_to(int level) {
    std::map<std::string, bool> seen;
    for (int i = 1; i <= level; ++i) {
        seen["ch" + std::to_string(i)] = true;
        if (i > 1) seen["taunt_lv" + std::to_string(i)] = true;
    }
    return seen;
}

// Takes the expected figure from the same catalogue the game runs on, so the tests follow a change
// of the story's rewards without being edited.
rec::Whole reward(Rig& r, const char* id, const char* what) {
    return rec::whole(rec::object(r.fx.data.story_entry(id), "reward"), what);
}

// Closes the running day at once, through the flow's own closing.
void close_day(Rig& r) {
    // The customers still to come are skipped, so a test that needs takings has to serve someone
    // before calling this. The report, the save and the settlement overlay come from the real
    // closing.
    r.m()._end_day();
    r.frame();
}

}  // namespace

// ---------------------------------------------------------------- the first day

TEST(MainFlowFirstDay, FromTheNewGameToTheNextMorning) {
    Rig r;
    MainScreen& m = r.m();
    GameState& st = r.st();
    r.press("新游戏");
    st.fast_mode = true;
    ASSERT_EQ(m.mode(), Mode::STORY);
    r.skip_stories();

    // the first chapter paid and saved, then the rival's card for the first day
    EXPECT_EQ(st.coins, reward(r, "ch1", "coins"));
    EXPECT_EQ(st.rep, reward(r, "ch1", "rep"));
    EXPECT_TRUE(st.story_seen.contains("ch1"));
    // The chapter was owed while it played, and its end clears the debt in the save too. Otherwise
    // a continued game would play the chapter and pay its reward again.
    EXPECT_EQ(rec::text(r.save_doc(), "pending_story"), "");
    EXPECT_EQ(rec::whole(r.save_doc(), "coins"), st.coins);
    ASSERT_EQ(m.mode(), Mode::EVENT);
    EXPECT_EQ(r.fx.audio.current_bgm, "tension");
    EXPECT_EQ(r.hint(), "开门第一天，隔壁满嘴香就来砸场子了。");
    auto* card = r.overlay_screen<DayEventScreen>();
    ASSERT_NE(card, nullptr);
    const Record& taunt = r.fx.data.rival_taunt(1);
    // The whole record is compared, so an extra key on the card fails as well. The empty effects
    // show that the first day's taunt is a scene and not an event that changes the day, which is
    // also why st.day_event stays empty below.
    EXPECT_EQ(card->event_data, (Record{{"id", "taunt_lv1"},
                                        {"title", rec::text(taunt, "event_title")},
                                        {"text", rec::text(taunt, "event_text")},
                                        {"effects", Record::object()}}));
    EXPECT_TRUE(rec::is_empty(st.day_event));

    // the opening's wait at its own length, so the hint can be read before the first arrival
    st.fast_mode = false;
    r.press("开门营业 ▶");
    EXPECT_EQ(m.mode(), Mode::PLAY);
    EXPECT_EQ(r.overlay_count(), 0u);
    EXPECT_EQ(r.fx.audio.current_bgm, "day");
    EXPECT_EQ(r.loop_db("street"), -14.0);
    // Converted to an unsigned type once, because it is compared with the size of the day's
    // sequence below.
    const auto target = static_cast<std::size_t>(st.today_target());
    EXPECT_EQ(r.hint(), "第 1 天开张！今天有 " + std::to_string(target) + " 位顾客。目标：升到 Lv.2");
    ASSERT_EQ(m.day_flow().day_sequence.size(), target);
    // The first day's queue has fixed ends, whatever stands between them: it opens with "regular"
    // and closes with "linxiaoman".
    EXPECT_EQ(m.day_flow().day_sequence.front(), "regular");
    EXPECT_EQ(m.day_flow().day_sequence.back(), "linxiaoman");
    // the opened day is on disk before its first customer
    EXPECT_EQ(r.save_doc(), MainScreenProbe(m).day_start_save());
    EXPECT_TRUE(rec::is_empty(m.day_flow().current_customer));

    // Half a second at the normal pace is enough for the first arrival. Fast mode comes back only
    // after that, so the check for an empty slot above could not be overtaken by a customer.
    r.run(0.5);
    ASSERT_FALSE(rec::is_empty(m.day_flow().current_customer));
    st.fast_mode = true;
    EXPECT_EQ(m.day_flow().current_customer_id, "regular");
    EXPECT_TRUE(m.day_flow().dialogue_triggered) << "the first customer of a game speaks";

    r.serve_day();
    ASSERT_EQ(m.mode(), Mode::SETTLE);
    EXPECT_TRUE(r.sounded("closing"));
    EXPECT_EQ(r.fx.audio.current_bgm, "night");
    EXPECT_FALSE(r.loop_db("street").has_value());
    EXPECT_EQ(st.served_today, st.today_target());
    EXPECT_EQ(r.hint(), "打烊了。今天的账本在这里，看看离升级还差多少。");
    auto* settlement = r.overlay_screen<SettlementScreen>();
    ASSERT_NE(settlement, nullptr);
    EXPECT_EQ(settlement->report, m.day_flow().last_report);
    EXPECT_EQ(rec::whole(m.day_flow().last_report, "day"), 1);
    EXPECT_EQ(rec::whole(m.day_flow().last_report, "served_today"), st.served_today);
    EXPECT_EQ(rec::text(m.day_flow().last_report, "date_text"), "今日账本 · 社区早餐档");
    // The net is worked out again from the state and the report's own rent and salary. With
    // revenue 100, tips 10, cost 40, rent 20 and salary 0 it would be 50.
    EXPECT_EQ(rec::whole(m.day_flow().last_report, "net"),
              st.day_revenue + st.day_tips - st.day_cost - rec::whole(m.day_flow().last_report, "rent") -
                  rec::whole(m.day_flow().last_report, "salary"));
    // the closed day is stored as the start of the next one; the state keeps its day
    EXPECT_EQ(st.day, 1);
    EXPECT_EQ(rec::whole(r.save_doc(), "day"), 2);
    EXPECT_EQ(rec::whole(r.save_doc(), "coins"), st.coins);

    // This press moves only the state from day 1 to day 2. The save has held day 2 since the
    // closing, so it must read the same before and after, or a day would be skipped on continuing.
    r.press("继续下一天 ▶");
    EXPECT_EQ(st.day, 2);
    EXPECT_FALSE(MainScreenProbe(m).day_settled());
    EXPECT_EQ(rec::whole(r.save_doc(), "day"), 2);
    // from the second day on the rival's move is drawn and shown on the card
    ASSERT_FALSE(r.fx.data.rival_candidates(st.level).empty());
    ASSERT_EQ(m.mode(), Mode::EVENT);
    ASSERT_NE(r.overlay_screen<DayEventScreen>(), nullptr);
    EXPECT_EQ(r.overlay_screen<DayEventScreen>()->event_data, st.day_event);
    EXPECT_FALSE(rec::is_empty(st.day_event));
    EXPECT_EQ(r.fx.audio.current_bgm, "tension");
    {
        const std::string title = rec::text(st.day_event, "title");
        EXPECT_EQ(r.hint(), "今日事件：" + title + "（影响已计入今天的客流/小费/成本）");
        // Slowed down again so that the opening's hint is still on the line when it is read.
        st.fast_mode = false;
        r.press("开门营业 ▶");
        // rfind with position 0 can match only at the very start, so a result of 0 means "begins
        // with". The tests below use the same form wherever the rest of the hint may vary.
        EXPECT_EQ(r.hint().rfind("【" + title + "】第 2 天开张！", 0), 0u) << r.hint();
        st.fast_mode = true;
    }
    EXPECT_EQ(m.mode(), Mode::PLAY);
}

TEST(MainFlowFirstDay, EveryWaitOfTheDepartureFollowsTheClock) {
    Rig r;
    r.new_game_to_play();
    MainScreen& m = r.m();
    // The normal pace has to be set before the dish is served, since the waits measured here begin
    // with the serving.
    r.st().fast_mode = false;
    r.reply_and_order();
    r.cook_and_plate();
    m.kitchen().press_serve();
    EXPECT_TRUE(rec::is_empty(m.day_flow().current_customer)) << "the slot is free at once";
    const std::size_t index = m.day_flow().customer_index;
    // The two waits add up to 1.75 s. At 1.7 s the next customer must not have come yet, and the
    // 0.1 s after it brings the clock to 1.8 s, just past the sum, so a wait that was shortened or
    // dropped shows up here.
    r.run(1.7);
    EXPECT_EQ(m.day_flow().customer_index, index) << "1.2 s and 0.55 s must pass first";
    r.run(0.1);
    EXPECT_EQ(m.day_flow().customer_index, index + 1);
    EXPECT_FALSE(rec::is_empty(m.day_flow().current_customer));
}

// ---------------------------------------------------------------- payments

TEST(MainFlowPayment, WaitingTooLongCostsTheTipOnly) {
    struct Row {
        const char* what;
        bool right_reply;
        bool waited;
        const char* notice;
    };
    // The middle row has both faults. The wrong reply has already cost the tip, so the wait has
    // nothing left to take: the hint names the reply and the lobby shows no notice about waiting.
    const Row rows[] = {
        {"waited too long", true, true, "等太久了，小费没了"},
        {"a wrong reply and waited", false, true, nullptr},
        {"on time", true, false, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Rig r;
        r.new_game_to_play();
        MainScreen& m = r.m();
        ASSERT_TRUE(m.day_flow().dialogue_triggered);
        r.reply_and_order(row.right_reply);
        if (row.waited) {
            r.run(0.02);
            // Patience is set to its end by hand instead of being waited out, and before the
            // cooking, so the dish is served to a customer whose patience has run out.
            m.lobby().patience_left = 0;
        }
        r.cook_and_plate();
        const rec::Whole coins = r.st().coins;
        m.kitchen().press_serve();
        const rec::Whole tips = r.st().day_tips;
        // This is the first customer of the day, so day_tips and day_revenue hold this one payment
        // and can be compared with the gain in coins directly.
        const rec::Whole paid = r.st().coins - coins;
        if (row.waited) {
            EXPECT_EQ(tips, 0);
            EXPECT_EQ(paid, r.st().day_revenue);
            // a good dish, but not a pleased customer: the hint says why the tip went
            EXPECT_EQ(r.hint(), (row.right_reply ? "顾客不太满意（等太久了，小费没了）：+"
                                                 : "顾客不太满意（没接住话，没有小费）：+") +
                                    std::to_string(paid) + " 金币（小费 0） 完美出餐！");
        } else {
            EXPECT_GT(tips, 0);
        }
        // The flag gathers over the lobby's labels. It is compared for equality below, so a notice
        // that appears in a row without one fails just as a missing notice does.
        bool notice = false;
        for (Label* l : r.all<Label>(m.lobby())) notice |= l->text() == "等太久了，小费没了";
        EXPECT_EQ(notice, row.notice != nullptr);
    }
}

// What the payment shows is what the coins gain: the float's price and tip add up to the
// coins booked, the hint names the same figures, and a dish missing an ingredient says
// so in red with the money and on the hint line.
TEST(MainFlowPayment, ThePaymentShowsTheMoneyBookedAndTheDishsFaults) {
    for (bool forget : {false, true}) {
        SCOPED_TRACE(forget ? "an ingredient forgotten" : "the recipe");
        Rig r;
        r.new_game_to_play();
        MainScreen& m = r.m();
        r.reply_and_order(true);
        KitchenPanel& k = m.kitchen();
        std::vector<std::string> req = rec::text_list(rec::list(k.dish, "required"));
        // With at least two ingredients required, leaving one out still puts something in the
        // dish, so the case tested is an incomplete dish and not an empty one.
        ASSERT_GE(req.size(), 2u);
        // Copied before the pop_back below, which destroys the element that back() refers to.
        const std::string left_out = req.back();
        if (forget) req.pop_back();
        for (const std::string& id : req) k.press_ingredient(id);
        while (k.cut_count < k.cut_needed) k.press_cut();
        k.press_heat();
        // The middle of the window is set directly and no frame runs before the stop, so the heat
        // is right in both cases and the forgotten ingredient is the only difference between them.
        k.heat_progress = (k.heat_zone.first + k.heat_zone.second) / 2;
        k.press_stop();
        k.press_plate();
        const rec::Whole coins = r.st().coins;
        k.press_serve();
        // day_tips started at zero, so it is this customer's tip, and the price is the rest of the
        // gain. With 12 coins gained and a tip of 3, the floats must read +9 金币 and +3 小费 while
        // the hint reads +12 金币（小费 3）.
        const rec::Whole gained = r.st().coins - coins, tips = r.st().day_tips, price = gained - tips;
        ASSERT_GT(tips, 0);
        const std::string note = "少了：" + r.fx.data.ingredient_name(left_out);
        std::vector<std::string> floats;
        // The z index picks the payment's floats out from the lobby's other labels, so text that
        // stands elsewhere in the room cannot satisfy the checks.
        for (Label* l : r.all<Label>(m.lobby()))
            if (l->z_index() == 50) floats.push_back(l->text());
        auto has = [&](const std::string& t) { return std::find(floats.begin(), floats.end(), t) != floats.end(); };
        EXPECT_TRUE(has("+" + std::to_string(price) + " 金币"));
        EXPECT_TRUE(has("+" + std::to_string(tips) + " 小费"));
        // Compared with forget and not just expected to be true, so a correct dish that is blamed
        // for a missing ingredient fails too.
        EXPECT_EQ(has(note), forget);
        const std::string hint = r.hint();
        // "满意" only for the dish as the recipe asks; a forgotten ingredient is named instead
        const std::string money = "：+" + std::to_string(gained) + " 金币（小费 " + std::to_string(tips) + "）";
        EXPECT_EQ(hint.rfind(forget ? "顾客不太满意（" + note + "）" + money : "顾客满意" + money, 0), 0u) << hint;
        EXPECT_EQ(hint.find(note) != std::string::npos, forget) << hint;
    }
}

TEST(MainFlowPayment, APerfectDishThatCompletesACombo) {
    Rig r;
    r.new_game_to_play();
    MainScreen& m = r.m();
    // One short of the combo: the perfect dish served below makes it 3, which is the count that
    // brings the ×1.5 text.
    r.st().combo = 2;
    r.reply_and_order(true);
    r.cook_and_plate(true);
    m.kitchen().press_serve();
    const std::string hint = r.hint();
    const std::string tail = " 完美出餐！ 金句连击×1.5！";
    // The sizes are unsigned. Without this check a shorter hint would make the subtraction wrap to
    // a huge position, and substr would throw instead of the test failing with a readable message.
    ASSERT_GE(hint.size(), tail.size());
    EXPECT_EQ(hint.substr(hint.size() - tail.size()), tail);
    EXPECT_EQ(r.st().combo, 3);
}

TEST(MainFlowPayment, ALosingDayHasANegativeNet) {
    Rig r;
    r.new_game_to_play();
    // No dish is sold in this test, so the cost meets no income. Setting it before the closing
    // matters, because the report is worked out there.
    r.st().day_cost = 900;
    close_day(r);
    EXPECT_LT(rec::whole(r.m().day_flow().last_report, "net"), 0);
    EXPECT_EQ(rec::whole(r.m().day_flow().last_report, "cost"), 900);
}

TEST(MainFlowPayment, ADayIsClosedOnce) {
    Rig r;
    r.new_game_to_play();
    close_day(r);
    // A copy, not a reference, so that a second closing which rewrote the report could not change
    // both sides of the comparison.
    const Record report = r.m().day_flow().last_report;
    const std::string saved = r.save_text();
    const rec::Whole coins = r.st().coins;
    // The second call goes straight to the flow while the day is already settled. It must leave
    // the report, the file and the coins alone.
    r.m()._end_day();
    EXPECT_EQ(r.m().day_flow().last_report, report);
    EXPECT_EQ(r.save_text(), saved);
    EXPECT_EQ(r.st().coins, coins) << "rent is charged once";
}

// ---------------------------------------------------------------- the settlement and the shop

TEST(MainFlowSettlement, BuyingAtTheSettlementRebuildsItWithTheSameAccount) {
    Rig r;
    r.new_game_to_play();
    r.serve_one();
    close_day(r);
    MainScreen& m = r.m();
    const Record closed = m.day_flow().last_report;
    // Level and coins are raised after the closing, so the hiring can succeed while the stored
    // report still describes the day as it was closed.
    r.st().level = 2;
    r.st().coins = 5000;
    r.press("店铺");
    ASSERT_EQ(m.mode(), Mode::SHOP);
    EXPECT_EQ(r.overlay_screen<SettlementScreen>(), nullptr) << "the shop takes the whole layer";
    ASSERT_TRUE(r.st().hire_staff("xiaochen")["ok"].get<bool>());
    // The reputation changes while the shop is open, which lets the checks below tell the figures
    // taken from the present state from those kept from the closing.
    r.st().rep += 7;
    r.press("关闭 ▶");
    EXPECT_EQ(m.mode(), Mode::SETTLE);
    auto* settlement = r.overlay_screen<SettlementScreen>();
    ASSERT_NE(settlement, nullptr);
    // These keys belong to the closed day and must not move, although coins were spent since. The
    // reputation and the upgrade progress checked after them follow the state as it is now.
    for (const char* key : {"day", "date_text", "revenue", "tips", "cost", "rent", "salary", "net", "served_today",
                            "event_title"})
        EXPECT_EQ(settlement->report[key], closed[key]) << key;
    EXPECT_EQ(rec::whole(settlement->report, "rep"), rec::whole(closed, "rep") + 7);
    EXPECT_EQ(settlement->report["upgrade_progress"], r.st().upgrade_progress());
    // the hired waiter stands in the room at once
    bool named = false;
    for (Label* l : r.all<Label>(m.lobby())) named |= l->text() == "小陈";
    EXPECT_TRUE(named);
}

// ---------------------------------------------------------------- leaving and continuing

TEST(MainFlowLeaving, WhatAContinuedGameFindsAfterLeaving) {
    struct Row {
        const char* moment;
        std::function<void(Rig&)> reach;
        rec::Whole day;   // the day the continued game starts
        bool kept;        // what was earned or bought at that moment stays
    };
    // Each row starts on day 3. Leaving before the closing gives back the start of day 3 without
    // its earnings, whichever overlay is open. After the closing the save holds day 4, and later
    // changes to the coins are kept.
    const Row rows[] = {
        {"a running day", [](Rig& r) { r.serve_one(); }, 3, false},
        {"the shop over a running day",
         [](Rig& r) {
             r.serve_one();
             r.m()._open_shop();
         },
         3, false},
        {"the pause over a running day",
         [](Rig& r) {
             r.serve_one();
             r.m()._open_pause();
         },
         3, false},
        {"the settlement",
         [](Rig& r) {
             r.serve_one();
             close_day(r);
         },
         4, true},
        {"the shop at the settlement",
         [](Rig& r) {
             close_day(r);
             r.m()._open_shop();
             r.st().coins += 1;   // what was bought there stays
         },
         4, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.moment);
        Rig r;
        r.new_game_to_play();
        GameState& st = r.st();
        // Jumps from the first day to the third without closing anything: the old overlay goes
        // first, and the day is set before _start_day, which opens whatever day the state holds.
        r.m()._clear_overlay();
        st.day = 3;
        r.m()._start_day();
        if (r.m().mode() == Mode::EVENT) r.press("开门营业 ▶");
        r.run(0.05);
        // Taken once day 3 is open but before the row does anything, so this is the amount an
        // unfinished day has to fall back to.
        const rec::Whole opening_coins = st.coins;
        row.reach(r);
        const rec::Whole left_with = st.coins;
        if (row.kept) {
            // If the coins had not moved, keeping them and losing them would look the same at the
            // end, and the row would prove nothing.
            ASSERT_NE(left_with, opening_coins);
        }
        r.m()._on_back_to_title();
        ASSERT_EQ(r.m().mode(), Mode::TITLE);
        // the title's summary shows the day a continue starts
        EXPECT_EQ(rec::whole(r.overlay_screen<TitleScreen>()->save_info, "day"), row.day);

        // Wipes the state in memory, so the day and the coins found after continuing can have come
        // only from the save.
        st.new_game();
        r.m()._on_continue();
        r.frame();
        EXPECT_EQ(st.day, row.day);
        EXPECT_EQ(st.coins, row.kept ? left_with : opening_coins);
        // Whether the day opens with a card or straight away depends on its event, so either mode
        // is accepted.
        EXPECT_TRUE(r.m().mode() == Mode::EVENT || r.m().mode() == Mode::PLAY);
    }
}

TEST(MainFlowLeaving, ADayEventCardComesAgain) {
    Rig r;
    r.new_game_to_card();
    ASSERT_EQ(r.m().mode(), Mode::EVENT);
    r.m()._on_back_to_title();
    r.st().new_game();
    r.m()._on_continue();
    EXPECT_EQ(r.m().mode(), Mode::EVENT);
    EXPECT_EQ(r.st().day, 1);
    EXPECT_NE(r.overlay_screen<DayEventScreen>(), nullptr);
}

TEST(MainFlowLeaving, TheFirstChapterComesAgainIfLeftDuringIt) {
    Rig r;
    r.press("新游戏");
    ASSERT_EQ(r.m().mode(), Mode::STORY);
    // Leaves by the window's close request rather than the way back to the title. The save must
    // then name the chapter that was interrupted, so that continuing can play it from the start.
    r.h.tree.close_requested.emit();
    Record doc = r.save_doc();
    EXPECT_EQ(rec::text(doc, "pending_story"), "ch1");
    r.st().new_game();
    r.m()._on_continue();
    ASSERT_EQ(r.m().mode(), Mode::STORY);
    EXPECT_EQ(rec::text(r.overlay_screen<StoryScreen>()->entry, "id"), "ch1");
}

// ---------------------------------------------------------------- level-up and chapters

// The closing's hint says the upgrade is ready instead of asking to look at the gap.
TEST(MainFlowUpgrade, TheClosingHintSaysWhenTheUpgradeIsReady) {
    for (bool ready : {false, true}) {
        SCOPED_TRACE(ready ? "ready" : "not ready");
        Rig r;
        r.new_game_to_play();
        if (ready) {
            // The needs are met before the closing here, because the hint is chosen at that moment
            // and not when the upgrade is pressed.
            meet_needs(r.st());
            r.st().coins += 1000;   // the day's costs and rent still leave enough
        }
        close_day(r);
        ASSERT_EQ(r.m().mode(), Mode::SETTLE);
        EXPECT_EQ(r.hint(), ready ? "打烊了。升级条件已满足：点「升级店铺 ▶」开张新店面！"
                                  : "打烊了。今天的账本在这里，看看离升级还差多少。");
    }
}

TEST(MainFlowUpgrade, FromLevelOneThroughTheTauntAndTheChapterToTheNextDay) {
    Rig r;
    r.new_game_to_play();
    MainScreen& m = r.m();
    GameState& st = r.st();
    close_day(r);
    meet_needs(st);
    // The settlement was built while the needs were still unmet. It has to be rebuilt after
    // meet_needs, so that its upgrade button answers the press below.
    m._refresh_settlement();
    r.frame();
    const rec::Whole coins = st.coins;
    // Read before the upgrade: afterwards level_config() describes level 2 and its cost would be a
    // different one.
    const rec::Whole cost = rec::whole(st.level_config(), "cost_next");
    r.quiet();

    r.press("升级店铺 ▶");
    ASSERT_EQ(m.mode(), Mode::UPGRADE);
    EXPECT_EQ(st.level, 2);
    EXPECT_EQ(st.coins, coins - cost);
    EXPECT_TRUE(r.sounded("levelup"));
    EXPECT_EQ(st.pending_story, "ch2");
    Record doc = r.save_doc();
    EXPECT_EQ(rec::whole(doc, "level"), 2);
    EXPECT_EQ(rec::whole(doc, "day"), 2);
    EXPECT_EQ(rec::text(doc, "pending_story"), "ch2");
    auto* up = r.overlay_screen<UpgradeScreen>();
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(rec::whole(up->info, "old_level"), 1);
    EXPECT_EQ(rec::whole(up->info, "new_level"), 2);

    r.press("继续经营 ▶");
    ASSERT_EQ(m.mode(), Mode::STORY);
    EXPECT_EQ(rec::text(r.overlay_screen<StoryScreen>()->entry, "id"), "taunt_lv2");
    EXPECT_EQ(r.fx.audio.current_bgm, "tension");
    // The save's whole text is kept across the taunt. The taunt is marked as seen in memory only,
    // while the chapter after it is what the save still owes.
    const std::string before_taunt = r.save_text();
    r.input().key(Key::Escape);
    r.frame();
    EXPECT_TRUE(st.story_seen.contains("taunt_lv2"));
    EXPECT_EQ(r.save_text(), before_taunt) << "the taunt scene writes nothing";
    ASSERT_EQ(m.mode(), Mode::STORY);
    EXPECT_EQ(rec::text(r.overlay_screen<StoryScreen>()->entry, "id"), "ch2");
    EXPECT_EQ(r.fx.audio.current_bgm, "night");

    // Taken after the taunt and before the chapter ends, so the difference is the chapter's reward
    // alone, paid once.
    const rec::Whole before_reward = st.coins;
    r.input().key(Key::Escape);
    r.frame();
    EXPECT_EQ(st.coins, before_reward + reward(r, "ch2", "coins"));
    EXPECT_EQ(st.pending_story, "");
    EXPECT_EQ(st.day, 2);
    EXPECT_FALSE(MainScreenProbe(m).day_settled());
    EXPECT_TRUE(m.mode() == Mode::EVENT || m.mode() == Mode::PLAY);
    doc = r.save_doc();
    EXPECT_EQ(rec::whole(doc, "day"), 2);
    EXPECT_TRUE(rec::object(doc, "story_seen").contains("ch2"));
}

TEST(MainFlowUpgrade, LeavingDuringTheTauntPlaysTheChapterButNotTheTauntAgain) {
    Rig r;
    r.new_game_to_play();
    close_day(r);
    meet_needs(r.st());
    r.m()._on_upgrade();
    r.m()._after_upgrade();
    ASSERT_EQ(rec::text(r.overlay_screen<StoryScreen>()->entry, "id"), "taunt_lv2");
    r.h.tree.close_requested.emit();

    // The save was written with ch2 owed and day 2 already set. Continuing therefore goes to the
    // chapter directly, without passing through the taunt that comes before it after a level-up.
    r.st().new_game();
    r.m()._show_title();
    r.m()._on_continue();
    ASSERT_EQ(r.m().mode(), Mode::STORY);
    EXPECT_EQ(rec::text(r.overlay_screen<StoryScreen>()->entry, "id"), "ch2");
    EXPECT_EQ(r.st().day, 2);
    r.skip_stories();
    EXPECT_EQ(r.st().day, 2) << "the saved day is already the next one";
    EXPECT_TRUE(r.m().mode() == Mode::EVENT || r.m().mode() == Mode::PLAY);
}

TEST(MainFlowUpgrade, TheBarKeepsTheClosedDaysCountUntilTheNextDay) {
    Rig r;
    r.new_game_to_play();
    GameState& st = r.st();
    const rec::Whole target = st.today_target();
    // Fills the count by hand, so the bar reads full, as after a day in which everyone was served.
    st.served_today = target;
    close_day(r);
    const std::string closed = r.m().hud().customer_label->text();
    ASSERT_EQ(closed, "今日顾客 " + std::to_string(target) + "/" + std::to_string(target));
    meet_needs(st);
    r.m()._on_upgrade();
    ASSERT_EQ(st.level, 2);
    // The upgrade changes today_target() at once. If both levels had the same target, a bar that
    // wrongly followed the new level would show the same text and go unnoticed.
    ASSERT_NE(st.today_target(), target) << "the fixture needs a level whose crowd differs";
    EXPECT_EQ(r.m().hud().customer_label->text(), closed);

    r.press("继续经营 ▶");
    r.skip_stories();
    EXPECT_EQ(r.m().hud().customer_label->text(), "今日顾客 0/" + std::to_string(st.today_target()));
}

TEST(MainFlowUpgrade, AChapterAlreadySeenIsNotOwed) {
    Rig r;
    r.new_game_to_play();
    close_day(r);
    // Marked before the upgrade, because that is where the owed chapter is put into pending_story.
    r.st().story_seen["ch2"] = true;
    meet_needs(r.st());
    r.m()._on_upgrade();
    EXPECT_EQ(r.st().pending_story, "");
    r.press("继续经营 ▶");
    r.skip_stories();   // the taunt only
    EXPECT_EQ(r.st().day, 2);
    EXPECT_TRUE(r.m().mode() == Mode::EVENT || r.m().mode() == Mode::PLAY);
}

TEST(MainFlowUpgrade, AnUpgradePressWhenTheNeedsAreNotMetDoesNothing) {
    Rig r;
    r.new_game_to_play();
    close_day(r);
    const std::string saved = r.save_text();
    // Calls the handler itself instead of pressing a button, so the refusal has to come from the
    // handler's own check of the needs.
    r.m()._on_upgrade();
    EXPECT_EQ(r.m().mode(), Mode::SETTLE);
    EXPECT_EQ(r.st().level, 1);
    EXPECT_EQ(r.save_text(), saved);
}

TEST(MainFlowEnding, TheLastLevelUpEndsTheStoryWithTheRecords) {
    Rig r;
    r.new_game_to_play();
    GameState& st = r.st();
    MainScreen& m = r.m();
    st.level = 9;
    // Chapters and taunts up to level 9 count as seen, which leaves just the level-10 taunt and
    // ch10 to play after the upgrade.
    st.story_seen = seen_up_to(9);
    // No dish is sold in this test, so the closing has nothing that could beat these two records,
    // and the ending must show them unchanged.
    st.records["best_day_revenue"] = 4321;
    st.records["best_combo"] = 7;
    close_day(r);
    meet_needs(st);
    m._on_upgrade();
    r.press("继续经营 ▶");
    r.skip_stories();   // the level-10 taunt, then "ch10"

    ASSERT_NE(r.dialog("info_dialog"), nullptr);
    // With the stories gone the ending's dialog stands over the upgrade screen, whereas in the
    // catch-up test below it stands in the story mode.
    EXPECT_EQ(m.mode(), Mode::UPGRADE);
    EXPECT_TRUE(st.endless);
    EXPECT_TRUE(st.demo_finished);
    EXPECT_EQ(r.dialog_text("info_dialog", "title"), "大结局 · 城市名店");
    const std::string body = r.dialog_text("info_dialog", "text");
    const std::string records = "当前纪录：最高日营收 4321 · 最高连击 7 · 最长营业 " +
                                std::to_string(st.records["best_days"]) + " 天";
    EXPECT_NE(body.find("【无尽经营解锁】：每天随机对手事件，冲击最高纪录。\n" + records), std::string::npos) << body;
    EXPECT_EQ(body.substr(body.size() - records.size()), records);
    for (const char* who : {"· 林小满", "· 王阿姨", "· 贺子谦"}) EXPECT_NE(body.find(who), std::string::npos);
    EXPECT_TRUE(rec::flag(r.save_doc(), "endless"));

    r.press("继续经营 ▶");
    EXPECT_EQ(st.day, 2);
    EXPECT_TRUE(m.mode() == Mode::EVENT || m.mode() == Mode::PLAY);
    EXPECT_TRUE(st.endless);
}

TEST(MainFlowCatchUp, MissedChaptersPlayInOrderBeforeTheDay) {
    Rig r({}, built_game_dir(), [](Rig& rig) {
        GameState& st = rig.st();
        st.new_game();
        st.level = 3;
        st.day = 9;
        st.coins = 10;
        // Level 3 with only the first chapter seen, so ch2 and ch3 are missing. Their taunts are
        // missing as well, but the expected list below shows that a catch-up does not play them.
        st.story_seen = {{"ch1", true}};
        ASSERT_TRUE(rig.fx.saves.save_dict(st.to_save_dict()));
        // Clears the state again after the save is written, so the continue has to load what it
        // needs from the file.
        st.new_game();
    });
    MainScreen& m = r.m();
    r.st().fast_mode = true;
    m._on_continue();
    std::vector<std::string> played;
    // The bound of five ends the loop if a chapter kept coming back, and the test then fails on
    // the list instead of hanging.
    for (int i = 0; i < 5 && m.mode() == Mode::STORY; ++i) {
        played.push_back(rec::text(r.overlay_screen<StoryScreen>()->entry, "id"));
        const std::string before = r.save_text();
        r.input().key(Key::Escape);
        r.frame();
        EXPECT_NE(r.save_text(), before) << "each caught-up chapter is saved";
    }
    EXPECT_EQ(played, (std::vector<std::string>{"ch2", "ch3"}));
    // Starts from the 10 saved coins and adds both rewards, so a chapter that was paid twice or
    // not at all shows in the sum.
    EXPECT_EQ(r.st().coins, 10 + reward(r, "ch2", "coins") + reward(r, "ch3", "coins"));
    EXPECT_EQ(r.st().day, 9);
    EXPECT_FALSE(MainScreenProbe(m).catchup_running());
    EXPECT_TRUE(m.mode() == Mode::EVENT || m.mode() == Mode::PLAY);
}

TEST(MainFlowCatchUp, CatchingUpTheLastChapterShowsTheShortEnding) {
    Rig r({}, built_game_dir(), [](Rig& rig) {
        GameState& st = rig.st();
        st.new_game();
        st.level = 10;
        st.day = 40;
        // Leaves ch10 as the one chapter to catch up. The level-10 taunt is unseen too, yet the
        // first story expected after continuing is the chapter.
        st.story_seen = seen_up_to(9);
        ASSERT_TRUE(rig.fx.saves.save_dict(st.to_save_dict()));
        st.new_game();
    });
    MainScreen& m = r.m();
    m._on_continue();
    ASSERT_EQ(rec::text(r.overlay_screen<StoryScreen>()->entry, "id"), "ch10");
    r.skip_stories();
    ASSERT_NE(r.dialog("info_dialog"), nullptr);
    EXPECT_EQ(m.mode(), Mode::STORY);
    EXPECT_EQ(r.dialog("info_dialog")->find_child("background"), nullptr);
    const std::string body = r.dialog_text("info_dialog", "text");
    // The records line belongs to the ending reached by a level-up. Here the text must stop after
    // the line about endless play, which the comparison of the tail checks.
    EXPECT_EQ(body.find("当前纪录"), std::string::npos);
    const std::string tail = "\n\n【无尽经营解锁】：每天随机对手事件，冲击最高纪录。";
    EXPECT_EQ(body.substr(body.size() - tail.size()), tail);
    EXPECT_TRUE(r.st().endless);
    r.press("继续经营 ▶");
    // The catch-up lasts until the dialog is dismissed, and only then does the saved day 40 open.
    EXPECT_FALSE(MainScreenProbe(m).catchup_running());
    EXPECT_EQ(r.st().day, 40);
    EXPECT_TRUE(m.mode() == Mode::EVENT || m.mode() == Mode::PLAY);
}

TEST(MainFlowCatchUp, AnEndingFlagEndsTheStoryAfterALevelUpButNotInACatchUp) {
    // "ch3" marked as an ending; "ch2" has no entry at all
    Record story = Record::array();
    for (const char* id : {"ch1", "ch3"}) {
        Record entry = {{"id", id},
                        {"title", id},
                        {"lines", Record::array({{{"speaker", "旁白"}, {"text", "……"}}})},
                        {"reward", {{"coins", 5}}}};
        if (std::string(id) == "ch3") entry["ending"] = true;
        story.push_back(entry);
    }
    // Declared outside both blocks, so the directory lasts through the two rigs that load their
    // catalogue from it.
    ShippedWith game({{"story.json", story.dump()}});
    {
        Rig r({}, game.path());
        r.new_game_to_play();
        // Level 2 is set before the needs are met, so the upgrade leads to level 3 and its chapter
        // is ch3, the one that carries the ending flag.
        r.st().level = 2;
        r.st().story_seen = seen_up_to(2);
        close_day(r);
        meet_needs(r.st());
        r.m()._on_upgrade();
        r.press("继续经营 ▶");
        r.skip_stories();
        EXPECT_NE(r.dialog("info_dialog"), nullptr);
        EXPECT_TRUE(r.st().endless);
    }
    {
        Rig r({}, game.path(), [](Rig& rig) {
            GameState& st = rig.st();
            st.new_game();
            st.level = 3;
            st.story_seen = {{"ch1", true}};
            ASSERT_TRUE(rig.fx.saves.save_dict(st.to_save_dict()));
            st.new_game();
        });
        r.m()._on_continue();
        // ch2 has no entry: counted as seen without a scene; ch3 plays and opens the day
        EXPECT_TRUE(r.st().story_seen.contains("ch2"));
        ASSERT_EQ(rec::text(r.overlay_screen<StoryScreen>()->entry, "id"), "ch3");
        r.skip_stories();
        // The same flagged chapter that ended the story above must only play here: no dialog, no
        // endless mode, and the day opens after it. The previous test shows that ch10 does end the
        // story when it is caught up.
        EXPECT_EQ(r.dialog("info_dialog"), nullptr);
        EXPECT_FALSE(r.st().endless);
        EXPECT_TRUE(r.m().mode() == Mode::EVENT || r.m().mode() == Mode::PLAY);
    }
}

// "顾客满意" only for a good dish; a burnt one says what went wrong and what it cost,
// and the first burnt dish of a player says where the window was instead, once.
TEST(MainFlowPayment, TheHintSaysWhatWentWrongWithTheDish) {
    // Empties the list of explanations already given, so that the first-time texts can appear.
    // Tests that leave it alone expect the ordinary hints.
    Rig r({}, main_rig::built_game_dir(), [](Rig& rig) { rig.fx.settings.firsts_seen.clear(); });
    r.new_game_to_play();
    std::string window;
    auto serve = [&](bool perfect) {
        // Waits for the next customer for at most 100 frames, so a customer who never comes leads
        // to a failure and not to an endless loop.
        for (int i = 0; i < 100 && rec::is_empty(r.m().day_flow().current_customer); ++i) r.frame();
        const rec::Whole coins = r.st().coins;
        r.reply_and_order(true);
        const KitchenPanel& k = r.m().kitchen();
        // Written as the hint writes it: a window from 0.55 to 0.75 becomes 55%–75%. lround
        // matters because a product such as 0.29 * 100 falls just below 29 in floating point and
        // would be cut to 28. It is read before the cooking, while this order's window is still in
        // place.
        window = std::to_string(std::lround(k.heat_zone.first * 100)) + "%–" +
                 std::to_string(std::lround(k.heat_zone.second * 100)) + "%";
        r.cook_and_plate(perfect);
        r.m().kitchen().press_serve();
        return std::to_string(r.st().coins - coins);
    };
    std::string gained = serve(true);
    EXPECT_EQ(r.hint().rfind("顾客满意：+" + gained + " 金币", 0), 0u) << r.hint();
    serve(false);
    EXPECT_EQ(r.hint().rfind("第一次烧糊：", 0), 0u) << r.hint();
    EXPECT_NE(r.hint().find("（" + window + "）"), std::string::npos) << r.hint();
    // A new Settings object reads the user directory again, so this proves that the explanation
    // was stored on disk and not just remembered by the running game.
    const std::vector<std::string> seen = Settings(r.fx.user_dir.path).firsts_seen;
    EXPECT_NE(std::find(seen.begin(), seen.end(), "burnt"), seen.end());
    gained = serve(false);
    EXPECT_EQ(r.hint().rfind("顾客不太满意（火候过了，小费减半）：+" + gained + " 金币", 0), 0u) << r.hint();
    // stopped before the window: it sells, but the customer is not called pleased
    for (int i = 0; i < 100 && rec::is_empty(r.m().day_flow().current_customer); ++i) r.frame();
    const rec::Whole coins = r.st().coins;
    r.reply_and_order(true);
    KitchenPanel& k = r.m().kitchen();
    for (const std::string& id : rec::text_list(rec::list(k.dish, "required"))) k.press_ingredient(id);
    while (k.cut_count < k.cut_needed) k.press_cut();
    k.press_heat();
    // Half of the window's start lies before the window wherever it begins above zero: a start of
    // 0.6 gives 0.3. The dish is otherwise made to the recipe, so the early stop is the only thing
    // the hint can name.
    k.heat_progress = k.heat_zone.first * 0.5;
    k.press_stop();
    k.press_plate();
    k.press_serve();
    gained = std::to_string(r.st().coins - coins);
    EXPECT_EQ(r.hint().rfind("顾客不太满意（出锅早了，没有火候加成）：+" + gained + " 金币", 0), 0u) << r.hint();
}

// The rival's first taunt and the first event card are explained once per player.
TEST(MainFlowFirsts, TheFirstTauntAndTheFirstEventCardSayWhatTheyAreOnce) {
    Rig r({}, main_rig::built_game_dir(), [](Rig& rig) { rig.fx.settings.firsts_seen.clear(); });
    r.new_game_to_card();
    ASSERT_EQ(r.m().mode(), Mode::EVENT);
    EXPECT_EQ(r.hint().rfind("第一次碰上满嘴香：", 0), 0u) << r.hint();
    // Starts a second new game for the same player. The explanation must not return, because it is
    // counted by player and not by game.
    r.m()._show_title();
    r.new_game_to_card();
    EXPECT_EQ(r.hint(), "开门第一天，隔壁满嘴香就来砸场子了。");

    GameState& st = r.st();
    std::vector<std::string> hints;
    // Begins at day 2, since day 1 has the fixed taunt card. Days that open without a card add
    // nothing, so the loop goes on until two cards were seen, and day 39 is the last one tried.
    for (int day = 2; day < 40 && hints.size() < 2; ++day) {
        r.m()._clear_overlay();
        st.day = day;
        r.m()._start_day();
        if (r.m().mode() == Mode::EVENT) hints.push_back(r.hint());
    }
    ASSERT_EQ(hints.size(), 2u);
    EXPECT_EQ(hints[0].rfind("第一张事件卡「", 0), 0u) << hints[0];
    EXPECT_EQ(hints[1].rfind("今日事件：", 0), 0u) << hints[1];
}
