// The day loop's own rules on a small catalogue: who comes and in which order, what
// each customer orders, who speaks which line, when an arrival happens at all, the
// reply, the request to cook and the plated dish with and without a waiter.
#include "main_screen/main_screen.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "main_screen_rig.h"

using namespace main_rig;

namespace {

constexpr const char* LEVELS = R"([
 {"stage": "A", "name": "小摊", "cost_next": 100, "rep_next": 5, "served_next": 3, "rent": 10,
  "customers_per_day": 4, "unlock_dishes": ["egg_rice", "noodles"]},
 {"stage": "A", "name": "小店", "cost_next": 200, "rep_next": 10, "served_next": 6, "rent": 20,
  "customers_per_day": 4, "unlock_dishes": ["soup"]},
 {"stage": "B", "name": "饭馆", "cost_next": 300, "rep_next": 15, "served_next": 9, "rent": 30,
  "customers_per_day": 5, "unlock_dishes": []},
 {"stage": "B", "name": "名店", "rent": 40, "customers_per_day": 5, "unlock_dishes": []}
])";

constexpr const char* DISHES = R"([
 {"id": "egg_rice", "name": "蛋炒饭", "price": 8, "cost": 3, "required": ["rice", "egg"], "cut_clicks": 0},
 {"id": "noodles", "name": "拌面", "price": 6, "cost": 2, "required": ["flour"], "cut_clicks": 0},
 {"id": "soup", "name": "热汤", "price": 5, "cost": 1, "required": ["egg"], "cut_clicks": 0},
 {"id": "secret", "name": "隐藏菜", "price": 20, "cost": 5, "required": ["egg"], "cut_clicks": 0},
 {"id": "nameless", "price": 4, "cost": 1, "required": ["rice"], "cut_clicks": 0}
])";

constexpr const char* INGREDIENTS = R"([
 {"id": "rice", "name": "米饭"}, {"id": "egg", "name": "鸡蛋"}, {"id": "flour", "name": "面粉"},
 {"id": "scallion", "name": "葱"}
])";

// "office" outweighs "regular" fifty to one, "late" outweighs everyone from level 3.
constexpr const char* CUSTOMERS = R"([
 {"id": "regular", "name": "街坊", "spawn_weight": 1, "dish_pool": ["egg_rice", "noodles"]},
 {"id": "office", "name": "上班族", "spawn_weight": 50, "dish_pool": ["noodles"], "note": "要快"},
 {"id": "late", "name": "夜猫子", "min_level": 3, "spawn_weight": 1000, "dish_pool": ["egg_rice"]},
 {"id": "linxiaoman", "name": "林小满", "spawn_weight": 0, "fixed_dish": "egg_rice"},
 {"id": "fixed", "name": "老主顾", "spawn_weight": 0, "fixed_dish": "secret", "dish_pool": ["noodles"]},
 {"id": "ghostfix", "name": "怪客", "spawn_weight": 0, "fixed_dish": "nope", "dish_pool": ["noodles"]},
 {"id": "picky", "name": "挑食", "spawn_weight": 0, "special": "no_scallion", "note": "多放辣",
  "dish_pool": ["egg_rice"]},
 {"id": "locked", "name": "尝鲜", "spawn_weight": 0, "dish_pool": ["soup"]},
 {"id": "blogger", "name": "博主", "spawn_weight": 0, "dish_pool": ["egg_rice"]},
 {"id": "mystery", "name": "神秘", "spawn_weight": 0, "dish_pool": ["egg_rice"]},
 {"id": "", "name": "无名", "spawn_weight": 1000}
])";

constexpr const char* DIALOGUES = R"([
 {"id": "rain_a", "customer_type": "any", "cooldown_group": "weather", "weight": 10, "customer_line": "下雨了",
  "options": [{"text": "擦擦", "correct": true}, {"text": "伞", "correct": false}],
  "correct_feedback": "真好", "wrong_feedback": "好吧"},
 {"id": "rain_b", "customer_type": "any", "cooldown_group": "weather", "weight": 10, "customer_line": "又下雨",
  "options": [{"text": "热汤", "correct": true}]},
 {"id": "plain", "customer_type": "any", "weight": 10, "customer_line": "饿了",
  "options": [{"text": "马上", "correct": true}]},
 {"id": "blog_1", "customer_type": "blogger", "weight": 10, "customer_line": "拍照",
  "options": [{"text": "请拍", "correct": true}]}
])";

// A catalogue of its own, with the shipped sounds and font.
class MiniGame final {
public:
    MiniGame() {
        const fs::path root = dir_.path;
        write_file(root / "data/levels.json", LEVELS);
        write_file(root / "data/dishes.json", DISHES);
        write_file(root / "data/ingredients.json", INGREDIENTS);
        write_file(root / "data/customers.json", CUSTOMERS);
        write_file(root / "data/dialogues.json", DIALOGUES);
        write_file(root / "data/staff.json",
                   R"([{"id": "xiaochen", "name": "小陈", "role": "waiter", "character": "waitress",
                        "salary": 60, "hire_cost": 800}])");
        fs::create_directories(root / "assets");
        fs::create_directory_symlink(built_game_dir() / "assets/audio", root / "assets/audio");
        fs::create_directory_symlink(built_game_dir() / "assets/fonts", root / "assets/fonts");
    }
    const fs::path& path() const { return dir_.path; }

private:
    test_support::TempDir dir_;
};

struct DayRig {
    MiniGame game;
    Rig r{{}, game.path()};
    MainScreen& m = r.m();
    GameState& st = r.st();

    DayRig() {
        st.new_game();
        st.story_seen = {{"ch1", true}, {"ch2", true}, {"ch3", true}, {"ch4", true}};
    }
    // A running day with its sequence set by hand, before the first arrival.
    void play(std::vector<std::string> sequence) {
        m.mode = Mode::PLAY;
        m.day_sequence = std::move(sequence);
        m.customer_index = 0;
        m.current_customer = Record::object();
    }
};

std::size_t count_of(const std::vector<std::string>& v, const std::string& id) {
    return static_cast<std::size_t>(std::count(v.begin(), v.end(), id));
}

}  // namespace

// ---------------------------------------------------------------- the day's sequence

TEST(MainDaySequence, TheFirstDayOfAGameOpensWithARegularAndEndsWithLinXiaoman) {
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        DayRig d;
        d.st.rng.seed(seed);
        d.m._build_day_sequence();
        ASSERT_EQ(d.m.day_sequence.size(), static_cast<std::size_t>(d.st.today_target())) << seed;
        EXPECT_EQ(d.m.day_sequence.front(), "regular") << seed;
        EXPECT_EQ(d.m.day_sequence.back(), "linxiaoman") << seed;
        // between them the heavy "office"; never the nameless or the level-3 customer
        for (std::size_t i = 1; i + 1 < d.m.day_sequence.size(); ++i)
            EXPECT_TRUE(d.m.day_sequence[i] == "office" || d.m.day_sequence[i] == "regular") << d.m.day_sequence[i];
    }
}

TEST(MainDaySequence, TheFirstRegularIsOnlyForAGameThatHasServedNobody) {
    DayRig d;
    d.st.served_total = 1;
    std::size_t regular_first = 0;
    for (int i = 0; i < 100; ++i) {
        d.m._build_day_sequence();
        regular_first += d.m.day_sequence.front() == "regular";
    }
    // "regular" weighs 1 against 50: almost never drawn first
    EXPECT_LT(regular_first, 10u);
}

TEST(MainDaySequence, LinXiaomanClosesSixDaysInTenBelowLevelFourOrInEndlessMode) {
    struct Row {
        rec::Whole level;
        bool endless;
        double low, high;
    };
    const Row rows[] = {{2, false, 0.52, 0.68}, {3, false, 0.52, 0.68}, {4, false, 0.0, 0.0}, {4, true, 0.52, 0.68}};
    for (const Row& row : rows) {
        DayRig d;
        d.st.level = row.level;
        d.st.endless = row.endless;
        d.st.day = 2;
        d.st.served_total = 30;
        d.st.rng.seed(99);
        int last = 0;
        const int days = 600;
        for (int i = 0; i < days; ++i) {
            d.m._build_day_sequence();
            last += d.m.day_sequence.back() == "linxiaoman";
            // she only ever comes last: the weighted draw never brings her
            EXPECT_LE(count_of(d.m.day_sequence, "linxiaoman"), 1u);
        }
        double share = static_cast<double>(last) / days;
        EXPECT_GE(share, row.low) << row.level << (row.endless ? " endless" : "");
        EXPECT_LE(share, row.high) << row.level << (row.endless ? " endless" : "");
    }
}

TEST(MainDaySequence, ACustomerAboveTheLevelNeverComes) {
    for (rec::Whole level : {1, 2, 3}) {
        DayRig d;
        d.st.level = level;
        d.st.day = 4;
        d.st.served_total = 30;
        std::size_t late = 0;
        for (int i = 0; i < 30; ++i) {
            d.m._build_day_sequence();
            late += count_of(d.m.day_sequence, "late");
        }
        if (level < 3) {
            EXPECT_EQ(late, 0u) << level;
        } else {
            EXPECT_GT(late, 0u) << level;
        }
    }
}

TEST(MainDaySequence, WeightedPickByTheRunningSum) {
    DayRig d;
    struct Row {
        const char* what;
        MainScreen::Pool pool;
        std::set<std::string> allowed;
    };
    const Row rows[] = {
        {"no weight at all", {{"a", 0}, {"b", 0}}, {"a"}},
        {"negative total", {{"a", -3}, {"b", 1}}, {"a"}},
        {"a missing id", {{"", 5}}, {"regular"}},
        {"only the weighted", {{"a", 0}, {"b", 4}, {"c", 0}}, {"b"}},
        {"empty pool", {}, {"regular"}},
    };
    for (const Row& row : rows) {
        for (int i = 0; i < 20; ++i)
            EXPECT_TRUE(row.allowed.contains(d.m._weighted_pick(row.pool))) << row.what;
    }
    // one to three
    int b = 0;
    for (int i = 0; i < 4000; ++i) b += d.m._weighted_pick({{"a", 1}, {"b", 3}}) == "b";
    EXPECT_NEAR(b / 4000.0, 0.75, 0.03);
}

// ---------------------------------------------------------------- orders

TEST(MainDayOrder, WhatEachCustomerOrders) {
    struct Row {
        const char* customer;
        std::vector<std::string> unlocked;
        std::set<std::string> dishes;
        const char* note;
    };
    const Row rows[] = {
        {"regular", {"egg_rice", "noodles"}, {"egg_rice", "noodles"}, ""},
        {"regular", {"noodles", "soup"}, {"noodles"}, ""},
        {"fixed", {"egg_rice"}, {"secret"}, ""},          // a fixed dish need not be unlocked
        {"ghostfix", {"noodles"}, {"noodles"}, ""},       // a fixed dish the catalogue lacks
        {"picky", {"egg_rice"}, {"egg_rice"}, "不要葱"},  // the wish wins over the note
        {"office", {"noodles"}, {"noodles"}, "要快"},
        {"locked", {"egg_rice", "noodles"}, {"egg_rice", "noodles"}, ""},   // none of its own unlocked
        {"locked", {}, {"egg_rice"}, ""},
    };
    for (const Row& row : rows) {
        DayRig d;
        d.st.unlocked = row.unlocked;
        std::set<std::string> seen;
        for (int i = 0; i < 40; ++i) {
            Record order = d.m._make_order(row.customer, d.r.fx.data.customer(row.customer));
            std::string id = rec::text(order, "dish_id");
            seen.insert(id);
            EXPECT_EQ(rec::text(order, "customer_id"), row.customer);
            EXPECT_EQ(rec::text(order, "note"), row.note) << row.customer;
            EXPECT_EQ(rec::text(order, "dish_name"), d.r.fx.data.dish_name(id));
            EXPECT_EQ(rec::object(order, "dish"), d.r.fx.data.dish(id));
        }
        EXPECT_EQ(seen, row.dishes) << row.customer;
    }
}

TEST(MainDayOrder, ADishOutsideTheCatalogueStillMakesAnOrder) {
    DayRig d;
    d.st.unlocked = {"ghost_dish", "nameless"};
    std::map<std::string, std::string> names;
    for (int i = 0; i < 40; ++i) {
        Record order = d.m._make_order("locked", d.r.fx.data.customer("locked"));
        names[rec::text(order, "dish_id")] = rec::text(order, "dish_name");
        if (rec::text(order, "dish_id") == "ghost_dish") {
            EXPECT_TRUE(rec::is_empty(rec::object(order, "dish")));
        }
    }
    EXPECT_EQ(names, (std::map<std::string, std::string>{{"ghost_dish", "ghost_dish"}, {"nameless", "nameless"}}));
}

// ---------------------------------------------------------------- lines

TEST(MainDayDialogue, ANewGamesFirstCustomerAndTheTalkativeOnesAlwaysSpeak) {
    struct Row {
        const char* customer;
        rec::Whole served_total;
    };
    const Row rows[] = {{"regular", 0}, {"blogger", 40}, {"mystery", 40}, {"linxiaoman", 40}};
    for (const Row& row : rows) {
        DayRig d;
        d.st.served_total = row.served_total;
        for (int i = 0; i < 30; ++i) {
            d.st.recent_dialogues.clear();
            EXPECT_FALSE(rec::is_empty(d.m._pick_dialogue(row.customer))) << row.customer;
            EXPECT_EQ(d.m.missed_dialogue_streak, 0);
        }
    }
}

TEST(MainDayDialogue, NeverThreeSilentCustomersInARow) {
    DayRig d;
    d.st.served_total = 10;
    int silent_run = 0, longest = 0, silent = 0;
    for (int i = 0; i < 400; ++i) {
        d.st.recent_dialogues.clear();
        Record line = d.m._pick_dialogue("regular");
        if (rec::is_empty(line)) {
            ++silent;
            longest = std::max(longest, ++silent_run);
            EXPECT_EQ(d.m.missed_dialogue_streak, silent_run);
        } else {
            silent_run = 0;
            EXPECT_EQ(d.st.recent_dialogues.back(), rec::text(line, "id"));
        }
    }
    EXPECT_EQ(longest, 2);
    EXPECT_NEAR(silent / 400.0, 0.25, 0.08);
}

TEST(MainDayDialogue, ARecentGroupIsPassedOverUnlessNothingElseIsLeft) {
    struct Row {
        std::vector<std::string> recent;
        std::set<std::string> allowed;
    };
    const Row rows[] = {
        {{"rain_a"}, {"plain"}},                       // rain_b shares the weather group
        {{"plain"}, {"rain_a", "rain_b"}},
        {{"rain_a", "plain"}, {"rain_b"}},             // the group rule yields
        {{}, {"rain_a", "rain_b", "plain"}},
    };
    for (const Row& row : rows) {
        DayRig d;
        std::set<std::string> seen;
        for (int i = 0; i < 60; ++i) {
            d.st.recent_dialogues = row.recent;
            d.m.missed_dialogue_streak = 2;   // forced, so every call picks
            seen.insert(rec::text(d.m._pick_dialogue("regular"), "id"));
        }
        EXPECT_EQ(seen, row.allowed);
    }
}

TEST(MainDayDialogue, NoLineLeftMakesEvenAForcedCustomerSilent) {
    DayRig d;
    d.st.recent_dialogues = {"rain_a", "rain_b", "plain", "blog_1"};
    d.m.missed_dialogue_streak = 2;
    EXPECT_TRUE(rec::is_empty(d.m._pick_dialogue("blogger")));
    EXPECT_EQ(d.m.missed_dialogue_streak, 3);
}

// ---------------------------------------------------------------- arrivals

TEST(MainDayArrival, ACustomerComesOnlyWhileADayRunsOrIsSuspended) {
    struct Row {
        Mode mode;
        Mode prev;
        bool arrives;
    };
    const Row rows[] = {
        {Mode::TITLE, Mode::PLAY, false},  {Mode::STORY, Mode::PLAY, false}, {Mode::SETTLE, Mode::PLAY, false},
        {Mode::UPGRADE, Mode::PLAY, false}, {Mode::EVENT, Mode::PLAY, false}, {Mode::SHOP, Mode::SETTLE, false},
        {Mode::PLAY, Mode::PLAY, true},    {Mode::PAUSE, Mode::PLAY, true},  {Mode::DEBUG, Mode::PLAY, true},
        {Mode::SHOP, Mode::PLAY, true},
    };
    for (const Row& row : rows) {
        DayRig d;
        d.play({"office", "regular"});
        d.m.mode = row.mode;
        d.m._prev_mode = row.prev;
        d.m._spawn_next_customer();
        EXPECT_EQ(!rec::is_empty(d.m.current_customer), row.arrives) << static_cast<int>(row.mode);
        EXPECT_EQ(d.m.customer_index, row.arrives ? 1u : 0u);
        EXPECT_EQ(d.m.mode, row.mode);
    }
}

TEST(MainDayArrival, OneCustomerAtATimeAndUnknownTypesBecomeRegulars) {
    DayRig d;
    d.play({"no_such_type", "office"});
    d.m._spawn_next_customer();
    EXPECT_EQ(d.m.current_customer_id, "regular");
    EXPECT_EQ(d.m.current_customer, d.r.fx.data.customer("regular"));
    EXPECT_EQ(rec::text(d.m.current_order, "customer_id"), "regular");
    // while someone is there nobody else comes
    d.m._spawn_next_customer();
    EXPECT_EQ(d.m.customer_index, 1u);
    EXPECT_EQ(d.m.current_customer_id, "regular");
}

TEST(MainDayArrival, TheHintSaysWhetherTheCustomerSpeaksAndWhatTheyWant) {
    struct Row {
        const char* customer;
        bool speaks;
        const char* hint;
    };
    const Row rows[] = {
        {"office", true, "顾客开口了：3 选 1，挑最「灼语」的那句接住，小费更高。"},
        {"office", false, "顾客点单：拌面（要快）。点「开始做菜」。"},
        {"fixed", false, "顾客点单：隐藏菜。点「开始做菜」。"},
    };
    for (const Row& row : rows) {
        DayRig d;
        d.st.served_total = 5;
        // every line recently used: nobody can speak
        if (!row.speaks) d.st.recent_dialogues = {"rain_a", "rain_b", "plain", "blog_1"};
        d.m.missed_dialogue_streak = 2;
        d.play({row.customer});
        d.m._spawn_next_customer();
        EXPECT_EQ(d.m.dialogue_triggered, row.speaks);
        EXPECT_FALSE(d.m.dialogue_correct);
        EXPECT_EQ(d.r.hint(), row.hint);
        EXPECT_EQ(d.m.lobby.current_order, d.m.current_order);
        EXPECT_EQ(d.m.lobby.current_dialogue, d.m.current_dialogue);
    }
}

TEST(MainDayArrival, NoOneLeftClosesTheDayOrDefersItBehindAnOverlay) {
    struct Row {
        std::vector<std::string> sequence;
        std::size_t index;
        Mode mode;
        Mode after;
        bool pending;
    };
    const Row rows[] = {
        {{}, 0, Mode::PLAY, Mode::SETTLE, false},
        {{"office"}, 1, Mode::PLAY, Mode::SETTLE, false},
        {{"office"}, 1, Mode::PAUSE, Mode::PAUSE, true},
        {{"office"}, 1, Mode::DEBUG, Mode::DEBUG, true},
        {{"office"}, 1, Mode::SHOP, Mode::SHOP, true},
    };
    for (const Row& row : rows) {
        DayRig d;
        d.play(row.sequence);
        d.m.customer_index = row.index;
        d.m.mode = row.mode;
        d.m._prev_mode = Mode::PLAY;
        d.m._spawn_next_customer();
        EXPECT_EQ(d.m.mode, row.after) << static_cast<int>(row.mode);
        EXPECT_EQ(d.m._pending_end_day, row.pending);
        EXPECT_TRUE(rec::is_empty(d.m.current_customer));
    }
    // the day's target reached counts as no one left, whatever the sequence holds
    DayRig d;
    d.play({"office", "office", "office", "office", "office", "office"});
    d.st.served_today = d.st.today_target();
    d.m._spawn_next_customer();
    EXPECT_EQ(d.m.mode, Mode::SETTLE);
}

// ---------------------------------------------------------------- reply, cooking, plating

TEST(MainDayReply, OnlyDuringPlayAndAWrongOneKeepsTheOrder) {
    struct Row {
        Mode mode;
        bool correct;
        const char* hint;
    };
    const Row rows[] = {
        {Mode::PLAY, true, "接住了！点「开始做菜」。"},
        {Mode::PLAY, false, "没接住……这单没小费，但订单继续。点「开始做菜」。"},
        {Mode::PAUSE, true, nullptr}, {Mode::SETTLE, true, nullptr}, {Mode::SHOP, true, nullptr},
    };
    for (const Row& row : rows) {
        DayRig d;
        d.st.served_total = 0;   // the first customer of a game speaks
        d.play({"office"});
        d.m._spawn_next_customer();
        ASSERT_TRUE(d.m.dialogue_triggered);
        const std::string before = d.r.hint();
        d.m.mode = row.mode;
        d.m._on_reply_selected(0, row.correct);
        if (!row.hint) {
            EXPECT_FALSE(d.m.dialogue_correct);
            EXPECT_EQ(d.r.hint(), before);
            continue;
        }
        EXPECT_EQ(d.m.dialogue_correct, row.correct);
        EXPECT_EQ(d.r.hint(), row.hint);
        EXPECT_FALSE(rec::is_empty(d.m.current_order));
    }
}

TEST(MainDayCooking, TheKitchenGetsTheOrderAndTheHintNamesTheWaiter) {
    for (bool waiter : {false, true}) {
        DayRig d;
        d.st.served_total = 5;
        d.st.recent_dialogues = {"rain_a", "rain_b", "plain", "blog_1"};
        if (waiter) d.st.hired_staff = {"xiaochen"};
        d.play({"office"});
        d.m._spawn_next_customer();
        d.m.current_order.erase("note");   // the kitchen still gets a text note
        d.m.lobby._on_action_pressed();
        EXPECT_EQ(d.m.kitchen.step, KitchenPanel::Step::SELECT);
        EXPECT_EQ(rec::text(d.m.kitchen.order, "dish_id"), "noodles");
        ASSERT_TRUE(d.m.kitchen.order.contains("note"));
        EXPECT_TRUE(d.m.kitchen.order["note"].is_string());
        EXPECT_TRUE(d.m.lobby.patience_running);
        EXPECT_EQ(d.r.hint(), std::string("做菜：点食材 →（需要切的先切）→ 下锅 → 绿区出锅 → 装盘 → 上菜。做坏了可以【倒掉】重做。") +
                                  (waiter ? "（服务员会自动上菜）" : ""));
        // a second request, or one outside play, starts nothing again
        d.m.mode = Mode::PAUSE;
        d.m.kitchen._on_ingredient_pressed("flour");
        d.m._on_cooking_requested();
        EXPECT_EQ(d.m.kitchen.selected, std::vector<std::string>{"flour"});
    }
}

TEST(MainDayPlated, WithoutAWaiterThePlayerServes) {
    DayRig d;
    d.st.served_total = 5;
    d.play({"office"});
    d.m._spawn_next_customer();
    d.r.reply_and_order();
    d.r.cook_and_plate();
    EXPECT_EQ(d.r.hint(), "已装盘，点【上菜】端给顾客。");
    d.r.run(2.0);
    EXPECT_TRUE(d.m.kitchen.is_ready()) << "nobody serves for the player";
}

TEST(MainDayPlated, TheWaiterServesOnlyIfPlayAndTheDishAreStillThere) {
    // the shipped catalogue and a picture for the waiter, so the walk takes its time
    ArtGameDir art({"assets/sprites/characters/char_waitress_front.png"});
    struct Row {
        const char* what;
        std::function<void(Rig&)> meanwhile;
        bool served_by_waiter;
    };
    const Row rows[] = {
        {"nothing", [](Rig&) {}, true},
        {"the pause opened", [](Rig& r) { r.m()._open_pause(); }, false},
        {"the dish thrown away", [](Rig& r) { r.m().kitchen._on_discard_pressed(); }, false},
        {"served by hand", [](Rig& r) { r.m().kitchen._on_serve_pressed(); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Rig r({}, art.path());
        r.new_game_to_play();
        r.st().hired_staff = {"xiaochen"};
        r.m().lobby.refresh_staff();
        r.st().fast_mode = false;
        const rec::Whole served = r.st().served_today;
        r.reply_and_order();
        r.cook_and_plate();
        EXPECT_EQ(r.hint(), "服务员小陈去上菜了……");
        r.run(0.5);
        EXPECT_TRUE(r.m().kitchen.is_ready()) << "the waiter is still walking";
        row.meanwhile(r);
        const rec::Whole after_meanwhile = r.st().served_today;
        r.run(0.6);
        EXPECT_EQ(r.st().served_today, row.served_by_waiter ? served + 1 : after_meanwhile);
        if (row.what == std::string("the dish thrown away")) {
            EXPECT_EQ(r.m().kitchen.step, KitchenPanel::Step::SELECT);
            EXPECT_EQ(r.hint(), "做菜：点食材 →（需要切的先切）→ 下锅 → 绿区出锅 → 装盘 → 上菜。做坏了可以【倒掉】重做。（服务员会自动上菜）")
                << "she came back empty-handed: the order is being cooked again";
        }
        if (row.what == std::string("the pause opened")) {
            // the dish waits on the pass and the kitchen's button serves it after resuming
            EXPECT_TRUE(r.m().kitchen.is_ready());
            r.m()._close_pause();
            EXPECT_EQ(r.hint(), "已装盘，点【上菜】端给顾客。") << "the waiter is back without serving: no more waiting for her";
            r.m().kitchen._on_serve_pressed();
            EXPECT_EQ(r.st().served_today, served + 1);
        }
    }
}
