// Thirty days played as the soak tool plays them, by a player who stays at the second
// level with the waiter hired: with nothing new to unlock, nothing should pile up from
// one day to the next, so the tree, the pending timers and tweens and the heap after
// days 25 and 35 must stand where they stood after day 15 (the waiter hired on day 7
// brings a customer more each day, and at day 10 the caches are still filling).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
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

// Nothing is drawn: a drawn frame fills the font library's own glyph caches (bounded,
// but slowly, as new characters come up) and opens a font face for each new size, which
// the heap cannot tell from a leak. The soak tool draws and shows those.
autoplay::Options quick_player() {
    autoplay::Options opt;
    opt.seed = 11;
    opt.think_steps = 1;
    opt.draw_every = 0;
    opt.pause_every = 4;
    return opt;
}

}  // namespace

// Drawn every step through a played day, the pause and the shop included: whenever the
// marks call a frame clean, the picture on the screen is the one a fresh drawing of the
// whole tree gives (a setter that marks nothing would leave a stale picture behind).
TEST(MainSoak, EveryFrameLeftUndrawnShowsWhatAFreshDrawingWould) {
    autoplay::Options opt = quick_player();
    opt.draw_every = 1;
    opt.think_steps = 20;   // long enough for what opened to stand still
    opt.pause_every = 1;
    opt.shop_every = 1;
    int clean = 0, stale = 0;
    SoakRig* rig = nullptr;
    opt.after_drawn_step = [&] {
        if (rig->h.tree.drew()) return;
        ++clean;
        if (!rig->h.shows_fresh_drawing()) ++stale;
    };
    SoakRig r(opt);
    rig = &r;
    r.play_to(1);
    r.player->leave_settlement();
    for (int i = 0; i < 120; ++i) r.player->step();
    EXPECT_GT(clean, 100) << "the frames left undrawn are the ones checked";
    EXPECT_EQ(stale, 0) << "of " << clean << " frames left undrawn";
}

TEST(MainSoak, TwentyMoreDaysLeaveNothingBehind) {
    SoakRig r(quick_player());
    // days 15, 20, 25 and then 35, 40, 45: the heap moves by a few KB from one day to
    // the next (the texts of the day), so each stretch is judged by its lowest reading
    constexpr int N = 6;
    const int days[N] = {15, 20, 25, 35, 40, 45};
    autoplay::Sample at[N];
    int served[N] = {};
    for (int i = 0; i < N; ++i) {
        r.play_to(days[i]);
        if (HasFatalFailure()) return;
        // the day's save may still be on its way to disk, its text held until then
        r.fx.saves.finish_background(true);
        at[i] = r.player->sample(true);
        served[i] = r.player->tally().customers;
    }

    // the days were really played, with the waiter carrying dishes out
    EXPECT_EQ(r.fx.state.level, 2);
    EXPECT_EQ(r.ms->mode(), MainScreen::Mode::SETTLE);
    EXPECT_GE(served[2] - served[0], 10 * 5);
    EXPECT_GE(served[5] - served[2], 20 * 5);
    EXPECT_GT(r.player->tally().waiter_serves, 0);
    EXPECT_GT(r.player->tally().right, 0);
    EXPECT_GT(r.player->tally().wrong, 0);
    EXPECT_GT(r.player->tally().pauses, 2);
    EXPECT_GT(r.player->tally().shop_visits, 2);

    // one node, timer or tween left per customer would be hundreds here
    for (int i = 1; i < N; ++i) {
        SCOPED_TRACE("day " + std::to_string(at[i].day));
        EXPECT_LE(at[i].nodes, at[0].nodes + 4) << "day 15: " << at[0].nodes << ", now: " << at[i].nodes;
        EXPECT_LE(at[i].timers, at[0].timers + 4);
        EXPECT_LE(at[i].tweens, at[0].tweens + 4);
    }
    // a bare node left per customer adds about 80 KB in twenty days
    std::string readings;
    std::size_t early = SIZE_MAX, late = SIZE_MAX;
    for (int i = 0; i < N; ++i) {
        readings += " " + std::to_string(at[i].day) + ": " + std::to_string(at[i].bare_heap);
        (i < N / 2 ? early : late) = std::min(i < N / 2 ? early : late, at[i].bare_heap);
    }
    EXPECT_LE(static_cast<long long>(late) - static_cast<long long>(early), 8 * 1024) << "heap after days" << readings;
}
