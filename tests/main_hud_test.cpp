// The status bar over a real day: what it says the closing will take, and the way up it
// counts from that, against what the settlement then books.
#include <gtest/gtest.h>

#include <string>

#include "main_screen_rig.h"
#include "ui/text_format.h"

using main_rig::Rig;
using Mode = MainScreen::Mode;

namespace {

TEST(StatusBarThroughADay, TheCoinsAfterClosingItShowsAreTheCoinsTheSettlementLeaves) {
    Rig r;
    r.new_game_to_play();
    HudBar& hud = r.m().hud();
    GameState& st = r.st();
    const std::string coins_need = std::to_string(rec::whole(st.level_config(), "cost_next"));
    std::string need_before_closing, pending_before_closing;
    rec::Whole booked_before_closing = -1;
    int served_seen = 0;
    for (int i = 0; i < 400 && r.m().mode() == Mode::PLAY; ++i) {
        if (rec::is_empty(r.m().day_flow().current_customer)) {
            r.run(0.05);
            continue;
        }
        r.reply_and_order();
        r.cook_and_plate();
        r.m().kitchen().press_serve();
        // as the bar reads the moment the dish is paid for (the shortened waits may close
        // the day within the next frames)
        ++served_seen;
        need_before_closing = hud.need_labels[0]->text();
        pending_before_closing = hud.pending_label->visible() ? hud.pending_label->text() : "";
        booked_before_closing = st.coins;
        // the bar's count lands on the coins booked
        r.run(HudBar::PAY_TIME + 0.02);
        EXPECT_EQ(hud.coin_label->text(), short_number(st.coins));
    }
    r.run(3.0);
    ASSERT_EQ(r.m().mode(), Mode::SETTLE);
    ASSERT_GT(served_seen, 1);
    const Record& report = r.m().day_flow().last_report;
    const rec::Whole charged = rec::whole(report, "cost") + rec::whole(report, "rent") + rec::whole(report, "salary");
    ASSERT_GT(charged, 0);
    EXPECT_EQ(pending_before_closing, "待结\n-" + std::to_string(charged)) << "the last serving's pending part";
    EXPECT_EQ(need_before_closing, "金币 " + std::to_string(st.coins) + "/" + coins_need)
        << "what the bar counted before the closing is what the closing left";
    EXPECT_EQ(st.coins, std::max<rec::Whole>(booked_before_closing - charged, 0));
    // booked: the figure is the settled coins, nothing pending, the way up unchanged
    EXPECT_EQ(hud.coin_label->text(), short_number(st.coins));
    EXPECT_FALSE(hud.pending_label->visible());
    EXPECT_EQ(hud.need_labels[0]->text(), need_before_closing);
    // the next day owes its rent again from its opening on
    r.press("继续下一天 ▶");
    r.open_day();
    if (r.m().mode() == Mode::PLAY) {
        EXPECT_TRUE(hud.pending_label->visible());
        EXPECT_EQ(hud.pending_label->text(), "待结\n-" + std::to_string(st.pending_day_costs().total));
    }
}

// A dish thrown away costs its ingredients at once: the bar's pending part says so
// before the next payment.
TEST(StatusBarThroughADay, AThrownAwayDishShowsInThePendingPartAtOnce) {
    Rig r;
    r.new_game_to_play();
    for (int i = 0; i < 400 && rec::is_empty(r.m().day_flow().current_customer); ++i) r.run(0.05);
    r.reply_and_order();
    KitchenPanel& k = r.m().kitchen();
    for (const std::string& id : rec::text_list(rec::list(k.dish, "required"))) k.press_ingredient(id);
    const rec::Whole before = r.st().pending_day_costs().total;
    k.press_discard();
    ASSERT_GT(k.last_discard_cost, 0);
    HudBar& hud = r.m().hud();
    ASSERT_TRUE(hud.pending_label->visible());
    EXPECT_EQ(hud.pending_label->text(), "待结\n-" + std::to_string(before + k.last_discard_cost));
}

}  // namespace
