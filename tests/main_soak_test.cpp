// Thirty days played as the soak tool plays them, by a player who stays at the second
// level with the waiter hired: with nothing new to unlock, nothing should pile up from
// one day to the next, so the tree, the pending timers and tweens and the heap (the
// drawing caches dropped) after day 30 must stand where they stood after day 10.
#include <gtest/gtest.h>

#include <string>

#include "game/game_state.h"
#include "game/save_manager.h"
#include "main_screen/main_screen.h"
#include "support/autoplay.h"
#include "support/headless.h"
#include "support/services_fixture.h"

namespace {

// The second level reached, its scenes seen and the waiter hired.
void save_second_level(test_support::ServicesFixture& fx) {
    GameState& st = fx.state;
    st.new_game();
    st.level = 2;
    st.day = 4;
    st.coins = 500;
    st.rep = 30;
    st.served_total = 20;
    st.story_seen = {{"ch1", true}, {"ch2", true}, {"taunt_lv2", true}};
    st.hired_staff = {"xiaochen"};
    ASSERT_TRUE(fx.saves.save_dict(st.to_save_dict()));
    st.new_game();
}

struct SoakRig {
    test_support::ServicesFixture fx;
    test_support::Headless h;
    MainScreen* ms = nullptr;
    std::unique_ptr<autoplay::Player> player;

    explicit SoakRig(autoplay::Options opt) {
        save_second_level(fx);
        ms = &h.tree.root().add_child<MainScreen>(fx.services);
        h.frame();
        opt.continue_save = true;
        opt.level_up = false;
        player = std::make_unique<autoplay::Player>(h.tree, h.screen.canvas(), *ms, fx.state, fx.audio, opt);
    }
    // Plays up to the settlement of the given day (counted from the first one played).
    void play_to(int days) {
        while (player->tally().days < days) {
            if (player->tally().days > 0) player->leave_settlement();
            ASSERT_TRUE(player->play_to_settlement()) << "stuck after " << player->tally().days << " days";
        }
    }
};

autoplay::Options quick_player() {
    autoplay::Options opt;
    opt.seed = 11;
    opt.think_steps = 1;
    opt.draw_every = 300;
    return opt;
}

}  // namespace

TEST(MainSoak, TwentyMoreDaysLeaveNothingBehind) {
    SoakRig r(quick_player());
    r.play_to(10);
    if (HasFatalFailure()) return;
    const autoplay::Sample at10 = r.player->sample(true);
    const int served10 = r.player->tally().customers;
    r.play_to(30);
    if (HasFatalFailure()) return;
    const autoplay::Sample at30 = r.player->sample(true);
    const int served = r.player->tally().customers - served10;

    // the days were really played, with the waiter carrying dishes out
    EXPECT_EQ(r.fx.state.level, 2);
    EXPECT_EQ(r.ms->mode, MainScreen::Mode::SETTLE);
    EXPECT_GE(served, 20 * 5);
    EXPECT_GT(r.player->tally().waiter_serves, 0);
    EXPECT_GT(r.player->tally().right, 0);
    EXPECT_GT(r.player->tally().wrong, 0);

    // one node, timer or tween left per customer would be hundreds here
    EXPECT_LE(at30.nodes, at10.nodes + 4) << "day 10: " << at10.nodes << ", day 30: " << at30.nodes;
    EXPECT_LE(at30.timers, at10.timers + 4);
    EXPECT_LE(at30.tweens, at10.tweens + 4);
    const long long grown = static_cast<long long>(at30.bare_heap) - static_cast<long long>(at10.bare_heap);
    EXPECT_LE(grown, 64 * 1024) << "heap after day 10: " << at10.bare_heap << ", after day 30: " << at30.bare_heap;
    // the caches stay inside their bounds on their own
    EXPECT_LE(at30.text_entries, 1024u);
    EXPECT_LE(at30.text_bytes, TextCache::DEFAULT_MAX_BYTES);
}
