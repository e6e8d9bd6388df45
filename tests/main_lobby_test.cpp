// The served dish in the dining room as the day brings it: put on the table by the
// player's 上菜 or by the waiter, eaten, gone with the customer, and the next customer
// on time. The panel on its own: lobby_test.
#include "main_screen/main_screen.h"

#include <gtest/gtest.h>

#include "game/data_manager.h"
#include "main_screen_rig.h"
#include "panels/kitchen.h"
#include "panels/lobby.h"
#include "support/nodes.h"
#include "ui/ui_kit.h"

using namespace main_rig;

TEST(MainLobbyDish, ServedDishIsEatenAtTheTableAndTheNextCustomerComesOnTime) {
    struct Row {
        const char* what;
        bool waiter;
    };
    for (const Row row : {Row{"served by hand", false}, Row{"carried out by the waiter", true}}) {
        SCOPED_TRACE(row.what);
        Rig r;
        r.fx.settings.guide_done = true;
        r.new_game_to_play();
        r.st().fast_mode = false;
        if (row.waiter) {
            r.st().hired_staff = {"xiaochen"};
            r.m().lobby().refresh_staff();
        }
        ASSERT_FALSE(rec::is_empty(r.m().day_flow().current_customer));
        LobbyPanel& lobby = r.m().lobby();
        const std::string dish_id = rec::text(r.m().day_flow().current_order, "dish_id");
        const rec::Whole served = r.st().served_today;

        r.reply_and_order();
        r.cook_and_plate();
        EXPECT_FALSE(lobby.dish_on_table()) << "not before it is served";
        if (!row.waiter) r.m().kitchen().press_serve();
        for (int i = 0; i < 120 && r.st().served_today == served; ++i) r.frame();
        ASSERT_EQ(r.st().served_today, served + 1);

        ASSERT_TRUE(lobby.dish_on_table());
        EXPECT_EQ(test_support::find_child_as<TextureRect>(lobby, "table_dish").image(),
                  UiKit::texture(r.fx.data.dish_icon(dish_id)));
        auto& picture = test_support::find_child_as<TextureRect>(lobby, "customer_picture");
        r.run(1.0);
        EXPECT_TRUE(picture.visible()) << "still at the table";
        EXPECT_TRUE(lobby.dish_on_table());
        EXPECT_EQ(picture.position(), LobbyPanel::CUSTOMER_POS) << "done eating before leaving";

        r.run(0.6);   // the departure after 1.2 s takes 0.3 s
        EXPECT_FALSE(picture.visible());
        EXPECT_FALSE(lobby.dish_on_table());
        EXPECT_TRUE(rec::is_empty(r.m().day_flow().current_customer)) << "the next one comes 0.55 s after the departure";
        r.run(0.2);
        EXPECT_FALSE(rec::is_empty(r.m().day_flow().current_customer)) << "1.2 s + 0.55 s after the payment";
        EXPECT_FALSE(lobby.dish_on_table()) << "the new customer sits at a bare table";
    }
}
