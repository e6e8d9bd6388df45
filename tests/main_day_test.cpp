// The day loop on the screen over a small catalogue (fixtures/day_flow): when an arrival
// happens at all, what the hint says, the reply, the request to cook and the plated dish
// with and without a waiter. Who comes, what they order and say: day_flow_test.
#include "main_screen/main_screen.h"

#include <gtest/gtest.h>


#include "main_screen_rig.h"
#include "support/nodes.h"

using namespace main_rig;

namespace {

// A catalogue of its own, with the shipped sounds and font.
class MiniGame final {
public:
    // Builds a game folder out of links: the data comes from the fixture, audio and fonts from the
    // built game. No sprites are linked, which matters to the tests where somebody carries a dish.
    // The assets folder is made first because the links are placed inside it.
    MiniGame() {
        const fs::path root = dir_.path;
        fs::create_directories(root / "assets");
        fs::create_directory_symlink(fs::path(ZHUOYU_FIXTURES) / "day_flow/data", root / "data");
        fs::create_directory_symlink(built_game_dir() / "assets/audio", root / "assets/audio");
        fs::create_directory_symlink(built_game_dir() / "assets/fonts", root / "assets/fonts");
    }
    const fs::path& path() const { return dir_.path; }

private:
    // The rig is given this folder's path, so the MiniGame has to live at least as long as the Rig
    // that reads it.
    test_support::TempDir dir_;
};

// The order of the members counts. They are initialised from top to bottom, so the game folder is
// there before the Rig gets its path, and the Rig before m and st are bound to what it returns.
// Moving r above game would use an unbuilt folder.
struct DayRig {
    MiniGame game;
    Rig r{{}, game.path()};
    MainScreen& m = r.m();
    GameState& st = r.st();

    // Enters ch1 to ch4 as seen after new_game(), so that a test of arrivals does not start with
    // those chapters still to be told.
    DayRig() {
        st.new_game();
        st.story_seen = {{"ch1", true}, {"ch2", true}, {"ch3", true}, {"ch4", true}};
    }
    // A running day with its sequence set by hand, before the first arrival.
    void play(std::vector<std::string> sequence) {
        // The mode is staged before the flow is written, so the values set here are the ones the
        // next _spawn_next_customer() finds. The customer is emptied too, because nobody arrives
        // while someone is there.
        m.stage_mode(Mode::PLAY);
        MainScreenProbe(m).flow().day_sequence = std::move(sequence);
        MainScreenProbe(m).flow().customer_index = 0;
        MainScreenProbe(m).flow().current_customer = Record::object();
    }
};

}  // namespace

// ---------------------------------------------------------------- arrivals

TEST(MainDayArrival, ACustomerComesOnlyWhileADayRunsOrIsSuspended) {
    // Each row puts a mode on top of another. The two SHOP rows show that the lower one decides
    // for an overlay: over SETTLE nobody comes, over PLAY the customer does. TITLE over PLAY shows
    // that PLAY beneath is not enough by itself.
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
        d.m.stage_mode(row.mode);
        // Set after stage_mode(), so that the row's own value is what lies beneath when the
        // customer is asked for.
        MainScreenProbe(d.m).set_beneath(row.prev);
        d.m._spawn_next_customer();
        EXPECT_EQ(!rec::is_empty(d.m.day_flow().current_customer), row.arrives) << static_cast<int>(row.mode);
        // A refused arrival must not use up the sequence: the index stays 0 and "office" is still
        // the next to come.
        EXPECT_EQ(d.m.day_flow().customer_index, row.arrives ? 1u : 0u);
        EXPECT_EQ(d.m.mode(), row.mode);
    }
}

// The fallback has to reach the id, the customer record and the order alike, or the order would
// belong to a type the catalogue does not have.
TEST(MainDayArrival, OneCustomerAtATimeAndUnknownTypesBecomeRegulars) {
    DayRig d;
    d.play({"no_such_type", "office"});
    d.m._spawn_next_customer();
    EXPECT_EQ(d.m.day_flow().current_customer_id, "regular");
    EXPECT_EQ(d.m.day_flow().current_customer, d.r.fx.data.customer("regular"));
    EXPECT_EQ(rec::text(d.m.day_flow().current_order, "customer_id"), "regular");
    // while someone is there nobody else comes
    d.m._spawn_next_customer();
    // The index still at 1 shows that the second call did not take "office" out of the sequence
    // and lose that customer.
    EXPECT_EQ(d.m.day_flow().customer_index, 1u);
    EXPECT_EQ(d.m.day_flow().current_customer_id, "regular");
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
        // Away from 0, because the first customer of a game speaks, and that would decide the rows
        // by itself.
        d.st.served_total = 5;
        // every line recently used: nobody can speak
        if (!row.speaks) d.st.recent_dialogues = {"rain_a", "rain_b", "plain", "blog_1"};
        // The streak is the same in every row, so the two office rows differ only in the recently
        // used lines. With all of them used, even a streak of 2 brings no dialogue.
        MainScreenProbe(d.m).flow().missed_dialogue_streak = 2;
        d.play({row.customer});
        d.m._spawn_next_customer();
        EXPECT_EQ(d.m.day_flow().dialogue_triggered, row.speaks);
        EXPECT_FALSE(d.m.day_flow().dialogue_correct);
        EXPECT_EQ(d.r.hint(), row.hint);
        // The lobby must show the very order and dialogue the day flow holds, since the player
        // replies to the one and is judged by the other.
        EXPECT_EQ(d.m.lobby().current_order, d.m.day_flow().current_order);
        EXPECT_EQ(d.m.lobby().current_dialogue, d.m.day_flow().current_dialogue);
        // the dish is named: a press in the kitchen points at 开始做菜, not at an order to come
        test_support::find_child_as<Button>(d.m.kitchen(), "cut_button").activate();
        EXPECT_EQ(test_support::find_child_as<Label>(d.m.kitchen(), "status").text(), "客人点好了，先点「开始做菜」～");
    }
}

// A sequence is used up when the index reaches its size: 0 of 0, or 1 of 1. In PLAY the day is
// settled at once. Under an overlay the mode stays and only pending_end_day is raised, so the
// player is not thrown out of the pause or the shop.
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
        // Has to come after play(), which puts the index back to 0.
        MainScreenProbe(d.m).flow().customer_index = row.index;
        d.m.stage_mode(row.mode);
        MainScreenProbe(d.m).set_beneath(Mode::PLAY);
        d.m._spawn_next_customer();
        EXPECT_EQ(d.m.mode(), row.after) << static_cast<int>(row.mode);
        EXPECT_EQ(MainScreenProbe(d.m).pending_end_day(), row.pending);
        EXPECT_TRUE(rec::is_empty(d.m.day_flow().current_customer));
    }
    // the day's target reached counts as no one left, whatever the sequence holds
    DayRig d;
    // Six customers are waiting at index 0, so only the target can be what ends this day.
    d.play({"office", "office", "office", "office", "office", "office"});
    d.st.served_today = d.st.today_target();
    d.m._spawn_next_customer();
    EXPECT_EQ(d.m.mode(), Mode::SETTLE);
}

// ---------------------------------------------------------------- reply, cooking, plating

TEST(MainDayReply, OnlyDuringPlayAndAWrongOneKeepsTheOrder) {
    // A null hint marks a row whose reply must be ignored. Those rows send a correct reply on
    // purpose: if it were accepted, dialogue_correct would turn true and the test would notice.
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
        ASSERT_TRUE(d.m.day_flow().dialogue_triggered);
        // Taken before the mode is staged, so the comparison covers the staging as well as the
        // reply.
        const std::string before = d.r.hint();
        d.m.stage_mode(row.mode);
        d.m._on_reply_selected(0, row.correct);
        if (!row.hint) {
            EXPECT_FALSE(d.m.day_flow().dialogue_correct);
            EXPECT_EQ(d.r.hint(), before);
            continue;
        }
        EXPECT_EQ(d.m.day_flow().dialogue_correct, row.correct);
        EXPECT_EQ(d.r.hint(), row.hint);
        EXPECT_FALSE(rec::is_empty(d.m.day_flow().current_order));
    }
}

// All lines are marked as used, so the customer does not speak and the action button leads
// straight to cooking, with no reply in between. The two rounds differ only in the hired waiter,
// and so only in the end of the hint.
TEST(MainDayCooking, TheKitchenGetsTheOrderAndTheHintNamesTheWaiter) {
    for (bool waiter : {false, true}) {
        DayRig d;
        d.st.served_total = 5;
        d.st.recent_dialogues = {"rain_a", "rain_b", "plain", "blog_1"};
        if (waiter) d.st.hired_staff = {"xiaochen"};
        d.play({"office"});
        d.m._spawn_next_customer();
        MainScreenProbe(d.m).flow().current_order.erase("note");   // the kitchen still gets a text note
        d.m.lobby().press_action();
        EXPECT_EQ(d.m.kitchen().step, KitchenPanel::Step::SELECT);
        EXPECT_EQ(rec::text(d.m.kitchen().order, "dish_id"), "noodles");
        ASSERT_TRUE(d.m.kitchen().order.contains("note"));
        EXPECT_TRUE(d.m.kitchen().order["note"].is_string());
        EXPECT_TRUE(d.m.lobby().patience_running);
        EXPECT_EQ(d.r.hint(), std::string("做菜：点食材 →（需要切的先切）→ 下锅 → 绿区出锅 → 装盘 → 上菜。做坏了可以【倒掉】重做。") +
                                  (waiter ? "（服务员会自动上菜）" : ""));
        // a second request, or one outside play, starts nothing again
        d.m.stage_mode(Mode::PAUSE);
        // The flour serves as a marker. If the request during the pause began the order afresh,
        // the selection would not be exactly this one ingredient.
        d.m.kitchen().press_ingredient("flour");
        d.m._on_cooking_requested();
        EXPECT_EQ(d.m.kitchen().selected, std::vector<std::string>{"flour"});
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
    // Longer than the 1.1 within which a hired waiter delivers in the tests further down, so a
    // dish still ready here is not just one on its way.
    d.r.run(2.0);
    EXPECT_TRUE(d.m.kitchen().is_ready()) << "nobody serves for the player";
}

// Whoever carries dishes is named from the staff record: a role the code does not
// know, made by data, is the one the hints speak of.
TEST(MainDayPlated, TheHintsNameWhoCarriesTheDishFromTheRecord) {
    DayRig d;
    d.st.served_total = 5;
    d.st.hired_staff = {"lin"};
    d.m.lobby().refresh_staff();
    d.play({"office"});
    d.m._spawn_next_customer();
    d.r.reply_and_order();
    EXPECT_EQ(d.r.hint(),
              "做菜：点食材 →（需要切的先切）→ 下锅 → 绿区出锅 → 装盘 → 上菜。做坏了可以【倒掉】重做。（迎宾会自动上菜）");
    // No run() is needed before the check: without sprites in the small catalogue there is no walk
    // to wait for.
    d.r.cook_and_plate();
    EXPECT_FALSE(d.m.kitchen().is_ready()) << "she carried it out";
}

TEST(MainDayPlated, TheWaiterServesOnlyIfPlayAndTheDishAreStillThere) {
    // the shipped catalogue and a picture for the waiter, so the walk takes its time
    ArtGameDir art({"assets/sprites/characters/char_waitress_front.png"});
    // The action in meanwhile happens while she is walking, and served_by_waiter tells whether
    // that same trip still ends in a served dish.
    struct Row {
        const char* what;
        std::function<void(Rig&)> meanwhile;
        bool served_by_waiter;
    };
    const Row rows[] = {
        {"nothing", [](Rig&) {}, true},
        {"the pause opened", [](Rig& r) { r.m()._open_pause(); }, false},
        {"the dish thrown away",   // a plated dish goes on the second press
         [](Rig& r) {
             r.m().kitchen().press_discard();
             r.m().kitchen().press_discard();
         },
         false},
        {"served by hand", [](Rig& r) { r.m().kitchen().press_serve(); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Rig r({}, art.path());
        r.new_game_to_play();
        r.st().hired_staff = {"xiaochen"};
        r.m().lobby().refresh_staff();
        // The 0.5 and 0.6 below are measured for the walk with fast_mode off: she is still under
        // way after the first and done after both.
        r.st().fast_mode = false;
        const rec::Whole served = r.st().served_today;
        r.reply_and_order();
        r.cook_and_plate();
        EXPECT_EQ(r.hint(), "服务员小陈去上菜了……");
        r.run(0.5);
        EXPECT_TRUE(r.m().kitchen().is_ready()) << "the waiter is still walking";
        row.meanwhile(r);
        // Counted again after the interruption, because serving by hand may itself raise the
        // number. From then on the waiter must add nothing, or one dish would be counted twice.
        const rec::Whole after_meanwhile = r.st().served_today;
        r.run(0.6);
        EXPECT_EQ(r.st().served_today, row.served_by_waiter ? served + 1 : after_meanwhile);
        // The std::string makes this compare the text. Two bare character pointers would be
        // compared by address.
        if (row.what == std::string("the dish thrown away")) {
            EXPECT_EQ(r.m().kitchen().step, KitchenPanel::Step::SELECT);
            EXPECT_EQ(r.hint(), "做菜：点食材 →（需要切的先切）→ 下锅 → 绿区出锅 → 装盘 → 上菜。做坏了可以【倒掉】重做。（服务员会自动上菜）")
                << "she came back empty-handed: the order is being cooked again";
        }
        if (row.what == std::string("the pause opened")) {
            // the dish waits on the pass until the pause closes; then she takes it out
            EXPECT_TRUE(r.m().kitchen().is_ready());
            r.m()._close_pause();
            EXPECT_EQ(r.hint(), "服务员小陈去上菜了……");
            // A full trip's time rather than the rest of the old one, because she sets out anew
            // when the pause closes.
            r.run(1.0);
            EXPECT_EQ(r.st().served_today, served + 1);
        }
    }
}

// The shop opened and closed while she walks calls her home; the trip starts again and
// her name tag walks with her.
TEST(MainDayPlated, AnOverlayOverTheWaitersTripSendsHerOutAgain) {
    ArtGameDir art({"assets/sprites/characters/char_waitress_front.png"});
    // The last two stay open for 0.8. With the 0.3 walked before, that makes 1.1, enough to
    // deliver if the trip went on under the overlay, so a dish still ready afterwards shows that
    // it did not.
    const std::function<void(Rig&)> open_and_close[] = {
        [](Rig& r) { r.m()._open_shop(); r.run(0.2); r.m()._close_shop(); },
        [](Rig& r) { r.m()._open_pause(); r.run(0.8); r.m()._close_pause(); },
        [](Rig& r) { r.m()._on_focus_lost(); r.run(0.8); r.m()._close_pause(); },
    };
    for (std::size_t i = 0; i < std::size(open_and_close); ++i) {
        SCOPED_TRACE(i);
        Rig r({}, art.path());
        r.new_game_to_play();
        r.st().hired_staff = {"xiaochen"};
        r.m().lobby().refresh_staff();
        r.st().fast_mode = false;
        const rec::Whole served = r.st().served_today;
        r.reply_and_order();
        r.cook_and_plate();
        // Both references are kept across the overlay, so the test also relies on the lobby
        // keeping these two nodes rather than building new ones.
        Control& waiter = test_support::find_child_as<Control>(r.m().lobby(), "waiter_picture");
        Control& tag = test_support::find_child_as<Control>(r.m().lobby(), "waiter_name");
        const Vec2 home = LobbyPanel::WAITER_POS;
        // The tag has no position of its own to check during the walk. Only its distance from the
        // picture is fixed, so that is compared on the way out, on the second trip and at home.
        const Vec2 tag_offset = LobbyPanel::WAITER_NAME_POS - LobbyPanel::WAITER_POS;
        r.run(0.3);
        ASSERT_NE(waiter.position().x, home.x) << "she is on her way";
        EXPECT_EQ(tag.position() - waiter.position(), tag_offset) << "the tag stayed behind";
        open_and_close[i](r);
        ASSERT_EQ(r.m().mode(), Mode::PLAY);
        EXPECT_TRUE(r.m().kitchen().is_ready());
        EXPECT_EQ(r.hint(), "服务员小陈去上菜了……");
        // A stop in the middle of the new trip to look at the tag. The 0.6 after it completes the
        // 1.1 she needs to serve and be back at home.
        r.run(0.5);
        EXPECT_EQ(tag.position() - waiter.position(), tag_offset);
        r.run(0.6);
        EXPECT_EQ(r.st().served_today, served + 1) << "the dish was never served";
        EXPECT_EQ(waiter.position(), home);
        EXPECT_EQ(tag.position() - waiter.position(), tag_offset);
    }
}
