// The overlays opened over a running day or the settlement: what they suspend and what
// comes back when they close, arrivals and closings that fall due behind them, the
// pause's settings and save reset, the debug panel and its settlement jump.
#include "main_screen/main_screen.h"

#include <gtest/gtest.h>

#include "main_screen_rig.h"
#include "support/nodes.h"
#include "screens/debug_panel.h"
#include "screens/help_screen.h"
#include "screens/pause_screen.h"
#include "screens/settlement_screen.h"
#include "screens/shop_screen.h"
#include "screens/title_screen.h"

using namespace main_rig;

namespace {

// A running day whose first customer's dish is on the heat, with every wait at its
// own length.
void heating(Rig& r) {
    // The order matters: the kitchen's dish is read only after reply_and_order has taken the
    // order, and the heat is pressed only once ingredients and cuts are done.
    r.new_game_to_play();
    r.st().fast_mode = false;
    r.reply_and_order();
    KitchenPanel& k = r.m().kitchen();
    // The list of ingredients comes from the ordered dish itself, so the helper works for whatever
    // the first customer wants. The cuts likewise follow cut_needed, and a dish that needs none
    // skips that loop.
    for (const std::string& id : rec::text_list(rec::list(k.dish, "required"))) k.press_ingredient(id);
    while (k.cut_count < k.cut_needed) k.press_cut();
    k.press_heat();
    // A short run that gets the bar moving without finishing the heat: the first test asserts
    // right after it that the step is still HEAT.
    r.run(0.2);
}

// Asks the backend, at index PLAYER_COUNT, whether the music's player is really running.
// current_bgm could not answer that, as it only names a track.
bool music_playing(Rig& r) { return r.fx.audio.backend().is_playing(AudioManager::PLAYER_COUNT); }

}  // namespace

// ---------------------------------------------------------------- what an overlay holds

TEST(MainOverlays, AnOverlayOverTheHeatStopsTheBarTheSoundsAndThePatience) {
    // One row for each overlay, with its own pair of calls to open and close it. A row with
    // loops_on false checks that closing does not start loops the player has switched off.
    struct Row {
        const char* overlay;
        std::function<void(MainScreen&)> open, close;
        bool loops_on;
    };
    const Row rows[] = {
        {"shop", [](MainScreen& m) { m._open_shop(); }, [](MainScreen& m) { m._close_shop(); }, true},
        {"pause", [](MainScreen& m) { m._open_pause(); }, [](MainScreen& m) { m._close_pause(); }, true},
        {"help", [](MainScreen& m) { m._open_help(); }, [](MainScreen& m) { m._close_help(); }, true},
        {"shop, ambience off", [](MainScreen& m) { m._open_shop(); }, [](MainScreen& m) { m._close_shop(); },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.overlay);
        // A fresh game for each row, so heat progress, patience and sound levels never carry over
        // from the overlay before.
        Rig r;
        heating(r);
        MainScreen& m = r.m();
        ASSERT_EQ(m.kitchen().step, KitchenPanel::Step::HEAT);
        // The level of a sizzle that has not been interrupted. After the overlay it is compared
        // with -9.0, so this line fixes the starting point.
        ASSERT_EQ(r.loop_db("sizzle"), -3.0);
        ASSERT_TRUE(r.loop_db("street").has_value());
        // The loops are switched off only after the asserts above have heard them, so the row
        // covers a change made while they were sounding.
        if (!row.loops_on) {
            r.fx.settings.ambience_volume = 0;
            r.fx.audio.loops_enabled = false;
        }
        // Taken before opening, as the reference for both later checks: nearly unchanged behind
        // the overlay, clearly lower after it.
        const double patience = m.lobby().patience_left;

        row.open(m);
        // Read after opening, so that the comparison below can be exact: not even one frame of the
        // following second may move the bar.
        const double progress = m.kitchen().heat_progress;
        r.run(1.0);
        EXPECT_TRUE(m.kitchen().is_paused());
        EXPECT_EQ(m.kitchen().heat_progress, progress) << "the heat bar stands still";
        EXPECT_EQ(m.kitchen().step, KitchenPanel::Step::HEAT) << "and stops nothing by itself";
        EXPECT_FALSE(r.loop_db("sizzle").has_value());
        EXPECT_FALSE(r.loop_db("street").has_value());
        EXPECT_FALSE(m.lobby().patience_counting());
        // The tolerance is well below the 1.0 s just run. Patience falls by more than 0.2 in the
        // 0.3 s after closing, so one that kept counting here would drop by far more than 0.25.
        EXPECT_NEAR(m.lobby().patience_left, patience, 0.25);

        row.close(m);
        r.run(0.3);
        EXPECT_EQ(m.mode(), Mode::PLAY);
        EXPECT_EQ(r.fx.audio.current_bgm, "day");
        EXPECT_FALSE(m.kitchen().is_paused());
        // The bar goes on from where it stood: the progress is above the held value, and the
        // kitchen needed no new press to resume.
        EXPECT_GT(m.kitchen().heat_progress, progress);
        EXPECT_TRUE(m.lobby().patience_counting());
        EXPECT_LT(m.lobby().patience_left, patience - 0.2);
        if (row.loops_on) {
            EXPECT_EQ(r.loop_db("sizzle"), -9.0) << "the sizzle comes back quieter";
            EXPECT_TRUE(r.loop_db("street").has_value());
        } else {
            EXPECT_FALSE(r.loop_db("sizzle").has_value());
            EXPECT_FALSE(r.loop_db("street").has_value());
        }
    }
}

TEST(MainOverlays, TheDebugPanelHoldsTheDayButNotItsSounds) {
    Rig r;
    heating(r);
    MainScreen& m = r.m();
    // The key goes through the input and takes effect with the next frame, unlike the direct calls
    // in the table above, so this also covers the F2 binding in both directions.
    r.input().key(Key::F2);
    r.frame();
    ASSERT_EQ(m.mode(), Mode::DEBUG);
    EXPECT_NE(r.overlay_screen<DebugPanel>(), nullptr);
    EXPECT_TRUE(m.kitchen().is_paused());
    EXPECT_FALSE(m.lobby().patience_counting());
    // Here the kitchen is paused while its sizzle still has a level. Shop, pause and help silence
    // the loops as well, so holding the day and silencing it have to stay separate decisions.
    EXPECT_TRUE(r.loop_db("sizzle").has_value());
    EXPECT_EQ(r.fx.audio.current_bgm, "day");
    r.input().key(Key::F2);
    r.frame();
    EXPECT_EQ(m.mode(), Mode::PLAY);
    EXPECT_EQ(r.overlay_screen<DebugPanel>(), nullptr);
    EXPECT_TRUE(m.lobby().patience_counting());
    EXPECT_FALSE(m.kitchen().is_paused());
}

TEST(MainOverlays, MusicFollowsTheModeBeneath) {
    Rig r;
    r.new_game_to_play();
    MainScreen& m = r.m();
    m._open_pause();
    EXPECT_EQ(r.fx.audio.current_bgm, "day") << "pause during play keeps the day track";
    m._close_pause();
    // The shop brings its own track even over a running day, while the pause keeps whatever
    // belongs to the mode beneath.
    m._open_shop();
    EXPECT_EQ(r.fx.audio.current_bgm, "night");
    m._close_shop();
    EXPECT_EQ(r.fx.audio.current_bgm, "day");
    m._end_day();
    m._open_pause();
    EXPECT_EQ(r.fx.audio.current_bgm, "night") << "pause at the settlement keeps the night track";
}

TEST(MainOverlays, OneOverlayAtATimeAndNoneOutsidePlayOrTheSettlement) {
    Rig r;
    r.new_game_to_card();
    MainScreen& m = r.m();
    // the status bar's buttons on the day's card
    m._open_shop();
    // None of these calls may do anything while the day's card is up. The mode has to stay EVENT,
    // or the card would be covered before the day has opened.
    m._open_pause();
    m._open_help();
    m._toggle_debug();
    EXPECT_EQ(m.mode(), Mode::EVENT);
    EXPECT_EQ(r.overlay_screen<ShopScreen>(), nullptr);

    r.open_day();
    m._open_shop();
    // The pointer is kept to show that later calls neither replace nor rebuild the open shop.
    ShopScreen* shop = r.overlay_screen<ShopScreen>();
    m._open_shop();
    m._open_pause();
    m._open_help();
    EXPECT_EQ(m.mode(), Mode::SHOP);
    EXPECT_EQ(r.overlay_screen<ShopScreen>(), shop);
    // Counted over the whole layer, because a lookup that returns one screen would not reveal a
    // second shop stacked with the first.
    EXPECT_EQ(r.all<ShopScreen>(m.overlay()).size(), 1u);
    // A refused open must not touch the remembered mode either. Had the second call stored SHOP as
    // the mode beneath, closing would lead back to the shop and not to the day.
    EXPECT_EQ(MainScreenProbe(m).beneath(), Mode::PLAY);
}

// ---------------------------------------------------------------- the day goes on behind

TEST(MainOverlays, ACustomerWhoseTimeHasComeArrivesBehindThePause) {
    Rig r;
    r.new_game_to_card();
    MainScreen& m = r.m();
    // With fast mode off the first arrival takes its own time, which leaves room to open the pause
    // before the customer is there.
    r.st().fast_mode = false;
    r.press("开门营业 ▶");
    m._open_pause();
    r.run(0.6);
    EXPECT_EQ(m.mode(), Mode::PAUSE);
    EXPECT_FALSE(rec::is_empty(m.day_flow().current_customer));
    EXPECT_NE(r.overlay_screen<PauseScreen>(), nullptr);
    m._close_pause();
    EXPECT_EQ(m.mode(), Mode::PLAY);
    EXPECT_FALSE(rec::is_empty(m.day_flow().current_customer)) << "closing leaves the customer present";
}

TEST(MainOverlays, TheShopBetweenTwoCustomersLetsTheNextOneIn) {
    Rig r;
    r.new_game_to_play();
    MainScreen& m = r.m();
    r.st().fast_mode = false;
    r.reply_and_order();
    r.cook_and_plate();
    m.kitchen().press_serve();
    // Read after serving but before the next customer arrives, so the expected change is exactly
    // one.
    const std::size_t index = m.day_flow().customer_index;
    m._open_shop();
    // Long enough for the departure after 1.2 s and the arrival 0.55 s later, 1.75 s together, all
    // of it with the shop open.
    r.run(2.0);
    EXPECT_EQ(m.mode(), Mode::SHOP);
    EXPECT_EQ(m.day_flow().customer_index, index + 1);
    EXPECT_FALSE(rec::is_empty(m.day_flow().current_customer));
}

// The closing must not replace an open overlay. It is noted in pending_end_day and carried out
// when the overlay closes, whichever overlay that is.
TEST(MainOverlays, TheLastCustomerDoneBehindAnOverlayClosesTheDayWhenItCloses) {
    struct Row {
        const char* overlay;
        std::function<void(MainScreen&)> open, close;
    };
    const Row rows[] = {
        {"shop", [](MainScreen& m) { m._open_shop(); }, [](MainScreen& m) { m._close_shop(); }},
        {"pause", [](MainScreen& m) { m._open_pause(); }, [](MainScreen& m) { m._close_pause(); }},
        {"help", [](MainScreen& m) { m._open_help(); }, [](MainScreen& m) { m._close_help(); }},
        {"debug", [](MainScreen& m) { m._toggle_debug(); }, [](MainScreen& m) { m._toggle_debug(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.overlay);
        Rig r;
        r.new_game_to_play();
        MainScreen& m = r.m();
        // only the current customer is left
        MainScreenProbe(m).flow().day_sequence.resize(m.day_flow().customer_index);
        // Set before serving, so the departure is still running when the overlay opens and the
        // day's end falls due behind it.
        r.st().fast_mode = false;
        r.reply_and_order();
        r.cook_and_plate();
        m.kitchen().press_serve();
        row.open(m);
        r.run(2.0);
        EXPECT_NE(m.mode(), Mode::SETTLE);
        // The flag shows that the end of the day was reached and put off. Without this check, a
        // day that had simply not finished yet would pass the two lines around it.
        EXPECT_TRUE(MainScreenProbe(m).pending_end_day());
        EXPECT_EQ(r.overlay_screen<SettlementScreen>(), nullptr);
        row.close(m);
        r.frame();
        EXPECT_EQ(m.mode(), Mode::SETTLE);
        EXPECT_FALSE(MainScreenProbe(m).pending_end_day());
        EXPECT_NE(r.overlay_screen<SettlementScreen>(), nullptr);
    }
}

// ---------------------------------------------------------------- at the settlement

TEST(MainOverlays, ThePauseLiesOverTheSettlementAndLeavesItAsItWas) {
    Rig r;
    r.new_game_to_play();
    MainScreen& m = r.m();
    m._end_day();
    r.frame();
    // The later comparisons use this pointer, so they prove that the same settlement screen stays
    // in place under the pause and is not built again.
    SettlementScreen* settlement = r.overlay_screen<SettlementScreen>();
    ASSERT_NE(settlement, nullptr);
    r.input().key(Key::Escape);
    r.frame();
    EXPECT_EQ(m.mode(), Mode::PAUSE);
    EXPECT_EQ(r.overlay_screen<SettlementScreen>(), settlement);
    EXPECT_NE(r.overlay_screen<PauseScreen>(), nullptr);
    r.press("继续游戏");
    EXPECT_EQ(m.mode(), Mode::SETTLE);
    EXPECT_EQ(r.overlay_screen<SettlementScreen>(), settlement);
    EXPECT_EQ(r.overlay_screen<PauseScreen>(), nullptr);
}

TEST(MainOverlays, HelpAtTheSettlementGivesTheReportBackWhenClosed) {
    Rig r;
    r.new_game_to_play();
    MainScreen& m = r.m();
    m._end_day();
    m._open_help();
    r.frame();
    // Help has no mode of its own here: it runs under PAUSE. Unlike the pause, it takes the
    // settlement screen away while it is open, so closing it has to build the report again from
    // last_report.
    EXPECT_EQ(m.mode(), Mode::PAUSE);
    EXPECT_EQ(r.overlay_screen<SettlementScreen>(), nullptr);
    r.press("知道了 ▶");
    EXPECT_EQ(m.mode(), Mode::SETTLE);
    ASSERT_NE(r.overlay_screen<SettlementScreen>(), nullptr);
    EXPECT_EQ(r.overlay_screen<SettlementScreen>()->report, m.day_flow().last_report);
}

TEST(MainOverlays, TheDebugPanelsSettlementJump) {
    {
        Rig r;
        r.new_game_to_play();
        MainScreen& m = r.m();
        m._toggle_debug();
        r.press("跳到本日结算");
        EXPECT_EQ(m.mode(), Mode::SETTLE);
        EXPECT_NE(r.overlay_screen<SettlementScreen>(), nullptr);
        EXPECT_EQ(r.overlay_screen<DebugPanel>(), nullptr);
        // The jump runs the real closing, so a report for day 1 exists afterwards.
        EXPECT_EQ(rec::whole(m.day_flow().last_report, "day"), 1);
    }
    {
        Rig r;
        r.new_game_to_play();
        MainScreen& m = r.m();
        m._end_day();
        r.frame();
        // Taken after the closing, so the sum expected on the status bar contains only the panel's
        // 1000.
        const rec::Whole coins = r.st().coins;
        m._toggle_debug();
        r.press("+1000 金币");
        EXPECT_EQ(r.m().hud().coin_label->text(), std::to_string(coins + 1000));
        r.press("跳到本日结算");
        EXPECT_EQ(m.mode(), Mode::SETTLE);
        EXPECT_EQ(r.st().day, 1) << "no second closing";
        auto* settlement = r.overlay_screen<SettlementScreen>();
        ASSERT_NE(settlement, nullptr);
        // The day is already closed, so the jump only shows the settlement again. Its report must
        // carry the upgrade progress as it is now, with the added coins, and not the one from the
        // closing.
        EXPECT_EQ(settlement->report["upgrade_progress"], r.st().upgrade_progress());
        EXPECT_EQ(r.all<SettlementScreen>(m.overlay()).size(), 1u);
    }
}

TEST(MainOverlays, ThePausesDebugButtonOpensThePanelFromThere) {
    for (bool at_settlement : {false, true}) {
        Rig r;
        r.new_game_to_play();
        MainScreen& m = r.m();
        if (at_settlement) m._end_day();
        m._open_pause();
        r.press("调试面板（游戏自带）");
        EXPECT_EQ(m.mode(), Mode::DEBUG);
        // The panel takes over the mode that lay beneath the pause. If PAUSE were remembered,
        // closing the panel would return to a pause whose screen is already gone.
        EXPECT_EQ(MainScreenProbe(m).beneath(), at_settlement ? Mode::SETTLE : Mode::PLAY);
        EXPECT_EQ(r.overlay_screen<PauseScreen>(), nullptr);
        EXPECT_NE(r.overlay_screen<DebugPanel>(), nullptr);
        EXPECT_EQ(r.overlay_screen<SettlementScreen>() != nullptr, at_settlement);
    }
}

// ---------------------------------------------------------------- the pause's settings

TEST(MainOverlays, MusicOffFadesOutAndOnAgainPlaysTheTrackBeneath) {
    Rig r;
    r.new_game_to_play();
    MainScreen& m = r.m();
    r.run(1.0);
    ASSERT_TRUE(music_playing(r));
    m._open_pause();
    // The click position is computed from the slider's place on screen, so the freshly opened
    // pause needs a layout first.
    r.h.tree.layout();
    r.input().click(test_support::track_point(*r.overlay_screen<PauseScreen>()->music_slider, 0));
    r.frame();
    EXPECT_EQ(r.fx.settings.music_volume, 0);
    EXPECT_FALSE(r.st().music_on);
    // The two runs bracket the fade: music is still heard after 0.2 s and gone after 0.35 s in
    // total.
    r.run(0.2);
    EXPECT_TRUE(music_playing(r)) << "still fading";
    r.run(0.15);
    EXPECT_FALSE(music_playing(r));
    r.input().click(test_support::track_point(*r.overlay_screen<PauseScreen>()->music_slider, 50));
    r.frame();
    EXPECT_EQ(r.fx.settings.music_volume, 50);
    EXPECT_TRUE(r.st().music_on);
    EXPECT_EQ(r.fx.audio.current_bgm, "day");
    EXPECT_TRUE(music_playing(r));
}

TEST(MainOverlays, SwitchesChangedDuringADayAreKeptWhenLeavingIt) {
    Rig r;
    r.new_game_to_play();
    MainScreen& m = r.m();
    // Gives the day some takings, so that there is something to undo when it is left.
    r.serve_one();
    m._open_pause();
    r.click(*r.overlay_screen<PauseScreen>()->assist_btn);
    r.input().click(test_support::track_point(*r.overlay_screen<PauseScreen>()->sfx_slider, 0));
    r.frame();
    ASSERT_TRUE(r.st().assist);
    EXPECT_FALSE(r.fx.audio.enabled);
    // Leaving mid-day brings back the day's opening, so a switch has to be written into that
    // record as well as into the running game. The default of true for sfx_on makes a missing key
    // fail the next check.
    EXPECT_TRUE(rec::flag(MainScreenProbe(m).day_start_save(), "assist"));
    EXPECT_FALSE(rec::flag(MainScreenProbe(m).day_start_save(), "sfx_on", true));
    r.press("存档并返回标题");
    r.press("返回标题");   // the question of a running day
    EXPECT_EQ(m.mode(), Mode::TITLE);
    Record doc = r.save_doc();
    EXPECT_TRUE(rec::flag(doc, "assist"));
    EXPECT_FALSE(rec::flag(doc, "sfx_on", true));
    // the day's takings are undone: the coins are those of the opening, the first chapter's reward
    EXPECT_EQ(rec::whole(doc, "coins"), rec::whole(rec::object(r.fx.data.story_entry("ch1"), "reward"), "coins"));
    // Only the saved document goes back to the opening. The state in memory still holds the coins
    // earned, which proves that the day had takings to lose.
    EXPECT_GT(r.st().coins, rec::whole(doc, "coins"));
}

TEST(MainOverlays, AConfirmedResetReturnsToATitleWithoutContinue) {
    Rig r;
    r.new_game_to_play();
    MainScreen& m = r.m();
    m._open_pause();
    ASSERT_TRUE(r.fx.saves.has_save());
    r.click(*r.overlay_screen<PauseScreen>()->reset_btn);
    r.frame();
    EXPECT_TRUE(r.fx.saves.has_save()) << "one press deletes nothing";
    EXPECT_EQ(m.mode(), Mode::PAUSE);
    r.click(*r.overlay_screen<PauseScreen>()->reset_btn);
    r.frame();
    EXPECT_EQ(m.mode(), Mode::TITLE);
    EXPECT_FALSE(r.fx.saves.has_save());
    ASSERT_NE(r.overlay_screen<TitleScreen>(), nullptr);
    EXPECT_TRUE(r.overlay_screen<TitleScreen>()->continue_btn->disabled());
    // The opening record has to go together with the file, so that nothing of the deleted game is
    // left there to be written again.
    EXPECT_TRUE(rec::is_empty(MainScreenProbe(m).day_start_save()));
    EXPECT_EQ(r.st().pending_story, "");
    // nothing left to delete is no error
    m._on_reset_and_title();
    EXPECT_EQ(m.mode(), Mode::TITLE);
}
