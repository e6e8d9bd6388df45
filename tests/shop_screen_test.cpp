// The shop: it opens on the staff tab; the staff, stove and dish rows with their notes
// and button states for each state of the game; hiring and buying through the game
// state with their sounds and the redraw; the missing-data labels; the tabs and the
// close button; buy_first_available; and shots of the three tabs.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/box.h"
#include "engine/button.h"
#include "engine/label.h"
#include "engine/text_cache.h"
#include "engine/panel.h"
#include "engine/scroll_box.h"
#include "game/game_state.h"
#include "screens/shop_screen.h"
#include "support/child_process.h"
#include "support/game_folder.h"
#include "support/headless.h"
#include "support/nodes.h"
#include "support/services_fixture.h"
#include "support/shots.h"
#include "support/sounds.h"

namespace fs = std::filesystem;

namespace {

using test_support::centre;
using test_support::Headless;
using test_support::named;
using test_support::near;
using test_support::ServicesFixture;
using test_support::sounding;
using test_support::TempDir;

// Four staff: a waiter, a prep cook, a cheap cashier with her own title and tip factor,
// and one without any fields but the id.
constexpr const char* STAFF = R"([
    {"id": "xiaochen", "name": "小陈", "role": "waiter", "salary": 60, "hire_cost": 800, "unlock_level": 2,
     "desc": "手脚麻利的服务员"},
    {"id": "ajie", "name": "阿杰", "role": "prep", "salary": 120, "hire_cost": 2400, "unlock_level": 4,
     "desc": "帮厨学徒"},
    {"id": "zhoujie", "name": "周姐", "role": "cashier", "role_name": "收银员", "effects": {"tips_mult": 1.25},
     "salary": 200, "hire_cost": 100, "unlock_level": 1, "desc": "收银"},
    {"id": "nameless"}])";

// A small catalogue: the staff above (or others), a three-level stove, three dishes (one
// bare); with the shipped sounds. Each file can be left out.
struct ShopGame {
    TempDir dir;
    // A false flag leaves the file out altogether, which is how the missing-data labels are
    // tested. The oven entry comes first to show that the stove is found by its id and not by its
    // place. The stove's third level has 0.876 and 0.126, figures that must be rounded on screen.
    explicit ShopGame(bool staff = true, bool equipment = true, const char* staff_json = STAFF) {
        if (staff) test_support::write_text(dir.path / "data/staff.json", staff_json);
        if (equipment)
            test_support::write_text(dir.path / "data/equipment.json", R"([
                {"id": "oven", "levels": [{"level": 1, "desc": "不是灶台"}]},
                {"id": "lantern", "kind": "decor", "name": "灯笼", "unlock_level": 3, "levels": [
                    {"level": 1, "cost": 0, "desc": "门口空着"},
                    {"level": 2, "cost": 500, "effects": {"tips_mult": 1.05}, "desc": "一对红灯笼"},
                    {"level": 3, "cost": 900, "effects": {"tips_mult": 1.1, "patience_mult": 1.1}, "desc": "走马灯"}]},
                {"id": "stove", "levels": [
                    {"level": 1, "cost": 0, "heat_time_mult": 1.0, "zone_bonus": 0.0, "desc": "老煤气灶"},
                    {"level": 2, "cost": 800, "heat_time_mult": 0.94, "zone_bonus": 0.05, "desc": "新灶头"},
                    {"level": 3, "cost": 2000, "heat_time_mult": 0.876, "zone_bonus": 0.126, "desc": "双眼猛火灶"}]}])");
        // This file is written whatever the flags say. "mystery" has nothing but its id, so its
        // row shows what absent fields turn into.
        test_support::write_text(dir.path / "data/dishes.json", R"([
            {"id": "egg_rice", "name": "蛋炒饭", "method": "炒", "price": 8, "desc": "粒粒分明", "unlock_level": 1},
            {"id": "mapo", "name": "麻婆豆腐", "method": "烧", "price": 14, "desc": "麻辣鲜香", "unlock_level": 3},
            {"id": "mystery"}])");
        test_support::link_shipped_sounds(dir.path);
    }
};

// One shop row as text and state, used both for what the screen shows and for what a test expects.
// enabled is the button's state; a greyed button still has its caption compared.
struct Row {
    std::string title, desc, note, button;
    Color title_colour;
    bool enabled;
    std::string effect = "";  // staff rows only
};

// Declaration order matters: the game folder is written before f loads from it, and on the way out
// the tree goes first, then the services, then the folder.
struct Rig {
    ShopGame game;
    ServicesFixture f;
    Headless h;
    ShopScreen* shop = nullptr;
    int closed = 0;

    explicit Rig(bool staff = true, bool equipment = true, const char* staff_json = STAFF)
        : game(staff, equipment, staff_json), f(game.dir.path) {
        f.state.new_game();
        // Set after new_game(), so it replaces whatever list is there and the dishes tab has one
        // known unlocked dish.
        f.state.unlocked = {"egg_rice"};
    }
    // Connects the counter before the screen enters the tree, then runs a frame so the rows have
    // positions. The shop pointer is a view into the tree, which owns the screen.
    ShopScreen& open() {
        auto s = std::make_unique<ShopScreen>(f.services);
        s->closed.connect([this] { ++closed; });
        shop = &h.tree.root().add_child(std::move(s));
        h.frame();
        return *shop;
    }
    // The rows of the active tab as the player reads them.
    std::vector<Row> rows() {
        std::vector<Row> out;
        for (auto& n : shop->content_box->children()) {
            // A redraw queues the old rows for deletion and they can still be among the children,
            // so they are skipped here. Without this a test would see the old and the new rows
            // together.
            if (n->is_queued_for_deletion() || n->name() != "row") continue;
            Button& b = named<Button>(*n, "button");
            Label& title = named<Label>(*n, "title");
            // The effect line may be absent, so it is looked up by pointer and read as an empty
            // string when there is none.
            const Label* effect = test_support::find_named<Label>(*n, "effect");
            out.push_back({title.text(), named<Label>(*n, "desc").text(), named<Label>(*n, "note").text(), b.text(),
                           title.color(), !b.disabled(), effect ? effect->text() : ""});
        }
        return out;
    }
    // Collects the labels that stand in for rows when data is missing. The cast relies on nodes
    // named "message" being Labels.
    std::vector<std::string> messages() {
        std::vector<std::string> out;
        for (auto& n : shop->content_box->children())
            if (!n->is_queued_for_deletion() && n->name() == "message")
                out.push_back(static_cast<Label&>(*n).text());
        return out;
    }
    // Presses the button of the row with this index, counted like the result of rows(), so the
    // same number means the same row in both. An index past the end throws and fails the test
    // instead of pressing nothing.
    void press_row(std::size_t index) {
        h.frame();   // laid out where the player sees it
        std::size_t i = 0;
        for (auto& n : shop->content_box->children()) {
            if (n->is_queued_for_deletion() || n->name() != "row") continue;
            if (i++ != index) continue;
            Button& b = named<Button>(*n, "button");
            h.tree.click(centre(b));
            // Leaves at once, because a purchase redraws the list and the loop must not go on over
            // children that have just changed.
            return;
        }
        throw std::out_of_range("no row " + std::to_string(index));
    }
    void click(Button& b) { h.tree.click(centre(b)); }
};

void expect_rows(const std::vector<Row>& got, const std::vector<Row>& want) {
    // Stops before the loop when the counts differ, since the loop indexes got by the size of
    // want. ASSERT returns from this helper alone; the calling test carries on.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(got[i].title, want[i].title);
        EXPECT_EQ(got[i].desc, want[i].desc);
        EXPECT_EQ(got[i].note, want[i].note);
        EXPECT_EQ(got[i].button, want[i].button);
        EXPECT_TRUE(near(got[i].title_colour, want[i].title_colour));
        EXPECT_EQ(got[i].enabled, want[i].enabled);
        EXPECT_EQ(got[i].effect, want[i].effect);
    }
}

// highlighted() and plain() each test a full look: fill, border, border width and text colour.
// They are not opposites, so a button with a mixed look fails both.
bool highlighted(const Button& b) {
    const StyleBox& s = b.style(ButtonLook::Normal);
    return near(s.bg, Color::hex("#5C4030")) && near(s.border, UiKit::C_GOLD) && s.border_width == 2 &&
           near(b.text_color(ButtonLook::Normal), UiKit::C_GOLD_LIGHT);
}
bool plain(const Button& b) {
    const StyleBox& s = b.style(ButtonLook::Normal);
    return near(s.bg, Color::hex("#3A2C22")) && near(s.border, Color::hex("#5A4530")) && s.border_width == 2 &&
           near(b.text_color(ButtonLook::Normal), UiKit::C_TEXT_DIM);
}

TEST(ShopScreen, StaffRowsFollowLevelCoinsAndHires) {
    const Color G = UiKit::C_GREEN, T = UiKit::C_TEXT;
    // level, coins and hired are put straight into the game state; rows is what the staff tab must
    // then show, in the order of the staff file.
    struct Case {
        const char* name;
        rec::Whole level, coins;
        std::vector<std::string> hired;
        std::vector<Row> rows;
    };
    // The level is looked at before the money: at level 1 with no coins 小陈 reads "需 Lv.2". Once
    // the level is reached, a lack of coins keeps the caption 雇佣 and just disables the button, so
    // 799 is refused and 800 is enough. The places left are 2 minus those hired. A hired person's
    // note drops the places and the title turns green. With both places taken even the free
    // "nameless" reads 员工已满.
    const std::vector<Case> cases = {
        {"a new shop with nothing to spend", 1, 0, {},
         {{"小陈（服务员）", "手脚麻利的服务员", "800 金币 · 日薪 60 · 还剩 2 个员工位置", "需 Lv.2", T, false, "效果：菜一装盘就自动端给顾客"},
          {"阿杰（帮厨）", "帮厨学徒", "2400 金币 · 日薪 120 · 还剩 2 个员工位置", "需 Lv.4", T, false, "效果：开单时要切的菜已经切好"},
          {"周姐（收银员）", "收银", "100 金币 · 日薪 200 · 还剩 2 个员工位置", "雇佣", T, false, "效果：小费 ×1.25"},
          {"nameless（员工）", "", "0 金币 · 日薪 0 · 还剩 2 个员工位置", "雇佣", T, true}}},
        {"one coin short", 2, 799, {},
         {{"小陈（服务员）", "手脚麻利的服务员", "800 金币 · 日薪 60 · 还剩 2 个员工位置", "雇佣", T, false, "效果：菜一装盘就自动端给顾客"},
          {"阿杰（帮厨）", "帮厨学徒", "2400 金币 · 日薪 120 · 还剩 2 个员工位置", "需 Lv.4", T, false, "效果：开单时要切的菜已经切好"},
          {"周姐（收银员）", "收银", "100 金币 · 日薪 200 · 还剩 2 个员工位置", "雇佣", T, true, "效果：小费 ×1.25"},
          {"nameless（员工）", "", "0 金币 · 日薪 0 · 还剩 2 个员工位置", "雇佣", T, true}}},
        {"exactly enough", 2, 800, {},
         {{"小陈（服务员）", "手脚麻利的服务员", "800 金币 · 日薪 60 · 还剩 2 个员工位置", "雇佣", T, true, "效果：菜一装盘就自动端给顾客"},
          {"阿杰（帮厨）", "帮厨学徒", "2400 金币 · 日薪 120 · 还剩 2 个员工位置", "需 Lv.4", T, false, "效果：开单时要切的菜已经切好"},
          {"周姐（收银员）", "收银", "100 金币 · 日薪 200 · 还剩 2 个员工位置", "雇佣", T, true, "效果：小费 ×1.25"},
          {"nameless（员工）", "", "0 金币 · 日薪 0 · 还剩 2 个员工位置", "雇佣", T, true}}},
        {"rich but below the level, and someone hired", 3, 99999, {"zhoujie"},
         {{"小陈（服务员）", "手脚麻利的服务员", "800 金币 · 日薪 60 · 还剩 1 个员工位置", "雇佣", T, true, "效果：菜一装盘就自动端给顾客"},
          {"阿杰（帮厨）", "帮厨学徒", "2400 金币 · 日薪 120 · 还剩 1 个员工位置", "需 Lv.4", T, false, "效果：开单时要切的菜已经切好"},
          {"周姐（收银员）", "收银", "100 金币 · 日薪 200", "已雇佣", G, false, "效果：小费 ×1.25"},
          {"nameless（员工）", "", "0 金币 · 日薪 0 · 还剩 1 个员工位置", "雇佣", T, true}}},
        {"every place taken", 4, 99999, {"zhoujie", "ajie"},
         {{"小陈（服务员）", "手脚麻利的服务员", "800 金币 · 日薪 60 · 还剩 0 个员工位置", "员工已满", T, false, "效果：菜一装盘就自动端给顾客"},
          {"阿杰（帮厨）", "帮厨学徒", "2400 金币 · 日薪 120", "已雇佣", G, false, "效果：开单时要切的菜已经切好"},
          {"周姐（收银员）", "收银", "100 金币 · 日薪 200", "已雇佣", G, false, "效果：小费 ×1.25"},
          {"nameless（员工）", "", "0 金币 · 日薪 0 · 还剩 0 个员工位置", "员工已满", T, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.f.state.level = c.level;
        rig.f.state.coins = c.coins;
        // Written directly, so nobody is charged and the coins stay as the case gives them.
        rig.f.state.hired_staff = c.hired;
        rig.open();
        EXPECT_EQ(rig.shop->coins_label->text(), "金币 " + std::to_string(c.coins));
        expect_rows(rig.rows(), c.rows);
    }
}

// The title names each person's job and the line under the description says what the
// hire changes, from the staff data: a record's own title and effects, else its role's.
TEST(ShopScreen, StaffRowsNameTheJobAndItsEffect) {
    // The first four people have just a role and must get the role's own title and effects. The
    // others override the title or single effects, or have a role without defaults.
    const char* staff = R"([
        {"id": "a", "name": "小陈", "role": "waiter"},
        {"id": "b", "name": "阿杰", "role": "prep"},
        {"id": "c", "name": "周姐", "role": "cashier"},
        {"id": "d", "name": "阿布", "role": "singer"},
        {"id": "e", "name": "大刘", "role": "singer", "role_name": "鼓手", "effects": {"customer_delta": 1}},
        {"id": "f", "name": "老马", "role": "cook", "effects": {"cost_mult": 0.8, "rep_delta": -1, "rent_delta": 20}},
        {"id": "g", "name": "小白", "role": "cashier", "effects": {"tips_mult": 1.0}},
        {"id": "h", "name": "怪人", "role": "singer", "effects": {"customer_delta": -2, "patience_mult": 1.0}}])";
    // A record's effects are merged with its role's, key by key: 大刘 changes customer_delta to 1
    // and keeps the singer's patience factor of 1.3. A factor of 1.0 changes nothing and is not
    // mentioned, so 小白 has no effect line and 怪人 shows just the customers. An unknown role such as
    // "cook" is titled 员工.
    const std::vector<std::pair<std::string, std::string>> want = {
        {"小陈（服务员）", "效果：菜一装盘就自动端给顾客"},
        {"阿杰（帮厨）", "效果：开单时要切的菜已经切好"},
        {"周姐（收银）", "效果：小费 ×1.5"},
        {"阿布（驻唱）", "效果：每天多来 2 位客人，顾客耐心 ×1.3"},
        {"大刘（鼓手）", "效果：每天多来 1 位客人，顾客耐心 ×1.3"},
        {"老马（员工）", "效果：食材成本 ×0.8，每天声望 -1，每天房租 +20"},
        {"小白（收银）", ""},
        {"怪人（驻唱）", "效果：每天少来 2 位客人"},
    };
    Rig rig(true, true, staff);
    rig.open();
    const std::vector<Row> rows = rig.rows();
    // The sizes must agree before the loop, which indexes rows by the length of want.
    ASSERT_EQ(rows.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(rows[i].title, want[i].first);
        EXPECT_EQ(rows[i].effect, want[i].second) << want[i].first;
    }
}

TEST(ShopScreen, HiringChargesRedrawsAndSounds) {
    Rig rig;
    ASSERT_TRUE(rig.f.audio.streams.count("success")) << "the sounds are generated by the build (target sounds)";
    rig.f.state.level = 2;
    // Chosen so that two hires use up everything: 900 - 800 leaves 100, which is the price of 周姐.
    rig.f.state.coins = 900;
    rig.open();
    rig.press_row(0);
    EXPECT_EQ(rig.f.state.hired_staff, std::vector<std::string>{"xiaochen"});
    EXPECT_EQ(rig.f.state.coins, 100);
    EXPECT_EQ(rig.shop->coins_label->text(), "金币 100");
    EXPECT_EQ(sounding(rig.f.audio), std::vector<std::string>{"success"});
    // Read again after the press, because the purchase rebuilt the rows and the earlier texts no
    // longer apply.
    std::vector<Row> rows = rig.rows();
    EXPECT_EQ(rows[0].button, "已雇佣");
    EXPECT_TRUE(near(rows[0].title_colour, UiKit::C_GREEN));
    EXPECT_FALSE(rows[0].enabled);
    EXPECT_TRUE(rows[2].enabled) << "周姐 costs exactly the 100 left";

    // the second place is the last: every other person reads "员工已满" and cannot be pressed
    rig.press_row(2);
    EXPECT_EQ(rig.f.state.coins, 0);
    EXPECT_EQ(rig.f.state.hired_staff, (std::vector<std::string>{"xiaochen", "zhoujie"}));
    rows = rig.rows();
    // Rows 1 and 3 are the two people not hired; the hired ones keep reading 已雇佣.
    for (std::size_t i : {1u, 3u}) {
        EXPECT_EQ(rows[i].button, "员工已满") << i;
        EXPECT_FALSE(rows[i].enabled) << i;
    }
    // The button is disabled, yet the press still reaches the shop, which answers with a reason
    // and the error sound and leaves the list of hires alone.
    rig.press_row(3);
    EXPECT_EQ(rig.f.state.hired_staff, (std::vector<std::string>{"xiaochen", "zhoujie"})) << "a full shop hires nobody";
    EXPECT_EQ(rig.shop->notice_label->text(), "员工位置已满");
    // The expected list keeps the sounds of the earlier presses as well, in order, so an extra or
    // a missing one shows up.
    EXPECT_EQ(sounding(rig.f.audio), (std::vector<std::string>{"success", "success", "error"}));
}

// The places are shown above the rows; before the first hire the shop warns once that
// they are few and for good.
TEST(ShopScreen, StaffPlacesAreShownAndTheFirstHireIsWarnedOf) {
    struct Case {
        std::vector<std::string> hired;
        const char* places;
        bool warned;
    };
    for (const Case& c : {Case{{}, "员工 0/2", true}, Case{{"zhoujie"}, "员工 1/2", false},
                          Case{{"zhoujie", "nameless"}, "员工 2/2", false}}) {
        SCOPED_TRACE(c.places);
        Rig rig;
        // High level and plenty of coins, so the number of people hired is the one thing that
        // differs between the cases.
        rig.f.state.level = 9;
        rig.f.state.coins = 99999;
        rig.f.state.hired_staff = c.hired;
        rig.open();
        EXPECT_EQ(named<Label>(*rig.shop->content_box, "places").text(), c.places);
        const Label* note = test_support::find_named<Label>(*rig.shop->content_box, "places_note");
        // Must stop the test on a mismatch, so that the text is read below just when a warning is
        // expected and present. The warning goes away with the first hire, while the count of
        // places stays.
        ASSERT_EQ(note != nullptr, c.warned);
        if (note) {
            EXPECT_EQ(note->text(), "员工位置只有 2 个，雇了就不能辞退，想清楚再雇。");
        }
    }
}

// The shop drew its rows before the state changed under it (the debug panel took the
// coins, a hire filled the places): the refused press says why, until the next tab.
TEST(ShopScreen, ARefusedPurchaseShowsItsReason) {
    Rig rig;
    rig.f.state.level = 2;
    rig.f.state.coins = 5000;
    rig.open();
    EXPECT_EQ(rig.shop->notice_label->text(), "");
    // The row on screen was drawn with 5000 coins and its button is still enabled. The press is
    // therefore judged by the state at that moment, where 10 does not cover 800.
    rig.f.state.coins = 10;
    rig.press_row(0);
    EXPECT_TRUE(rig.f.state.hired_staff.empty());
    EXPECT_EQ(rig.shop->notice_label->text(), "金币不够");
    EXPECT_EQ(sounding(rig.f.audio), std::vector<std::string>{"error"});

    rig.f.state.coins = 5000;
    rig.shop->_switch_tab("equip");
    EXPECT_EQ(rig.shop->notice_label->text(), "") << "a new tab forgets the refusal";
    // The drawn row offers level 2, but the state already holds the last level. The refusal has to
    // come from the current level, and the coins must stay at 5000.
    rig.f.state.equipment["stove"] = 3;   // bought elsewhere: the row still offers Lv.2
    rig.press_row(1);
    EXPECT_EQ(rig.shop->notice_label->text(), "已满级");
    EXPECT_EQ(rig.f.state.coins, 5000);

    rig.shop->_switch_tab("staff");
    // The places are filled after the tab was drawn, so the row still looks available when it is
    // pressed. Filling them before the switch would test a disabled button instead.
    rig.f.state.hired_staff = {"zhoujie", "nameless"};
    rig.press_row(0);
    EXPECT_EQ(rig.shop->notice_label->text(), "员工位置已满");
    rig.f.state.hired_staff.clear();
    // Switching to the same tab redraws it, so the rows match the emptied staff list before the
    // next press.
    rig.shop->_switch_tab("staff");
    rig.press_row(0);
    EXPECT_EQ(rig.shop->notice_label->text(), "") << "a purchase that goes through clears it";
    EXPECT_EQ(rig.f.state.hired_staff, std::vector<std::string>{"xiaochen"});
}

// A button the player cannot use is still pressed now and then: it says why, buys
// nothing, and sounds "error".
TEST(ShopScreen, ADisabledPurchasePressedSaysWhy) {
    // button is the caption on the row, reason the notice after the press. They can differ: the
    // caption 需 Lv.2 goes with the notice 等级不够.
    struct Case {
        const char* what;
        rec::Whole level, coins;
        std::vector<std::string> hired;
        std::size_t row;
        const char* button;
        const char* reason;
    };
    const Case cases[] = {
        {"below the level", 1, 99999, {}, 0, "需 Lv.2", "等级不够"},
        {"one coin short", 2, 799, {}, 0, "雇佣", "金币不够"},
        {"already hired", 2, 99999, {"xiaochen"}, 0, "已雇佣", "已雇佣"},
        {"both places taken", 4, 99999, {"zhoujie", "nameless"}, 1, "员工已满", "员工位置已满"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.f.state.level = c.level;
        rig.f.state.coins = c.coins;
        rig.f.state.hired_staff = c.hired;
        rig.open();
        // Confirms that the setup produced the intended kind of disabled button, so the notice
        // checked below belongs to that case and not to another one.
        ASSERT_EQ(rig.rows()[c.row].button, c.button);
        ASSERT_FALSE(rig.rows()[c.row].enabled);
        rig.press_row(c.row);
        EXPECT_EQ(rig.shop->notice_label->text(), c.reason);
        // A refused press must leave both the hires and the coins exactly as the case set them.
        EXPECT_EQ(rig.f.state.hired_staff, c.hired);
        EXPECT_EQ(rig.f.state.coins, c.coins);
        EXPECT_EQ(sounding(rig.f.audio), std::vector<std::string>{"error"});
    }
}

// Things for the room: a row per item, bought level by level from its unlock level on,
// each level's effects shown beside the next one's and working on the day at once.
TEST(ShopScreen, DecorRowsBuyLevelByLevelAndTheirEffectsHold) {
    const Color G = UiKit::C_GREEN, T = UiKit::C_TEXT;
    Rig rig;
    rig.f.state.level = 2;
    // Exactly the price of both upgrades, 500 + 900, so the last purchase must bring the coins to
    // 0.
    rig.f.state.coins = 1400;
    rig.open();
    rig.shop->_switch_tab("decor");
    // The title counts upgrades bought and not levels: three levels in the file make two steps,
    // and level 1 is the empty start, hence 0/2. The description and price belong to the level on
    // offer.
    expect_rows(rig.rows(), {{"灯笼（0/2）", "一对红灯笼", "500 金币", "需 Lv.3", T, false, "添置后：小费 ×1.05"}});
    rig.press_row(0);
    EXPECT_EQ(rig.shop->notice_label->text(), "等级不够");
    EXPECT_EQ(rig.f.state.coins, 1400);
    rig.f.state.level = 3;
    // Raising the level in the state does not redraw by itself; switching to the tab again does,
    // and it also plays a click.
    rig.shop->_switch_tab("decor");
    expect_rows(rig.rows(), {{"灯笼（0/2）", "一对红灯笼", "500 金币", "添置", T, true, "添置后：小费 ×1.05"}});
    rig.press_row(0);
    EXPECT_EQ(rig.f.state.coins, 900);
    // The purchase updates the day's effects straight away, with no new day in between.
    EXPECT_DOUBLE_EQ(rig.f.state.day_effects.tips_mult, 1.05);
    // In the middle the line shows both the present effects and those after the next purchase,
    // parted by a full-width space.
    expect_rows(rig.rows(), {{"灯笼（1/2）", "走马灯", "900 金币", "升级", T, true,
                              "现在：小费 ×1.05\u3000升级后：顾客耐心 ×1.1，小费 ×1.1"}});
    rig.press_row(0);
    EXPECT_EQ(rig.f.state.coins, 0);
    // A level's effects replace those of the level before: the result is 1.1, not 1.05 * 1.1 =
    // 1.155.
    EXPECT_DOUBLE_EQ(rig.f.state.day_effects.tips_mult, 1.1);
    EXPECT_DOUBLE_EQ(rig.f.state.day_effects.patience_mult, 1.1);
    expect_rows(rig.rows(), {{"灯笼（2/2）", "走马灯", "", "已满级", G, false, "效果：顾客耐心 ×1.1，小费 ×1.1"}});
    // The two clicks come from the two tab switches, the error from the press below the level, and
    // the successes from the two purchases.
    EXPECT_EQ(sounding(rig.f.audio), (std::vector<std::string>{"click", "error", "click", "success", "success"}));
}

// A role the code has never heard of, made by data alone: its title, its effects and
// that it carries dishes all come from the record.
TEST(ShopScreen, ANewRoleByDataShowsItsEffectLine) {
    // The role "greeter" brings nothing of its own, so the title and both parts of the effect line
    // can come from this record alone. There is no unlock_level, and the row is open in a new
    // game.
    const char* staff = R"([
        {"id": "lin", "name": "小林", "role": "greeter", "role_name": "迎宾", "carries_dishes": true,
         "effects": {"patience_mult": 1.2}, "hire_cost": 10}])";
    Rig rig(true, true, staff);
    // Exactly the hire cost, so the button is enabled with nothing to spare.
    rig.f.state.coins = 10;
    rig.open();
    expect_rows(rig.rows(), {{"小林（迎宾）", "", "10 金币 · 日薪 0 · 还剩 2 个员工位置", "雇佣", UiKit::C_TEXT, true,
                              "效果：菜一装盘就自动端给顾客，顾客耐心 ×1.2"}});
    rig.press_row(0);
    // Checked with ASSERT because the next line dereferences the pointer. Before the hire there
    // was no staff to carry dishes; now it is the person whose record says so.
    ASSERT_NE(rig.f.state.dish_carrier(), nullptr);
    EXPECT_EQ(rec::text(*rig.f.state.dish_carrier(), "id"), "lin");
    EXPECT_DOUBLE_EQ(rig.f.state.day_effects.patience_mult, 1.2);
}

TEST(ShopScreen, StoveRowsFollowItsLevel) {
    const Color G = UiKit::C_GREEN, T = UiKit::C_TEXT;
    // The tab always has two rows here: the level owned, whose button is never enabled, and the
    // next level or the full-level line.
    struct Case {
        const char* name;
        rec::Whole stove, coins;
        std::vector<Row> rows;
    };
    // Figures are rounded for display: a zone_bonus of 0.126 reads +13% and a heat_time_mult of
    // 0.876 reads ×0.88. The pair 799 and 800 pins the price check. Level 7 is not in the table,
    // so its description is empty and its figures neutral, and it counts as full, since no next
    // level exists.
    const std::vector<Case> cases = {
        {"the first level, one coin short", 1, 799,
         {{"灶台 Lv.1", "老煤气灶\u3000（当前：绿区 +0% · 加热 ×1.00）", "已拥有", "当前等级", T, false},
          {"升级到灶台 Lv.2", "新灶头\u3000（升级后：绿区 +5% · 加热 ×0.94）", "800 金币", "升级", T, false}}},
        {"the first level, exactly enough", 1, 800,
         {{"灶台 Lv.1", "老煤气灶\u3000（当前：绿区 +0% · 加热 ×1.00）", "已拥有", "当前等级", T, false},
          {"升级到灶台 Lv.2", "新灶头\u3000（升级后：绿区 +5% · 加热 ×0.94）", "800 金币", "升级", T, true}}},
        {"the middle level", 2, 5000,
         {{"灶台 Lv.2", "新灶头\u3000（当前：绿区 +5% · 加热 ×0.94）", "已拥有", "当前等级", T, false},
          {"升级到灶台 Lv.3", "双眼猛火灶\u3000（升级后：绿区 +13% · 加热 ×0.88）", "2000 金币", "升级", T, true}}},
        {"the last level", 3, 99999,
         {{"灶台 Lv.3", "双眼猛火灶\u3000（当前：绿区 +13% · 加热 ×0.88）", "已拥有", "当前等级", T, false},
          {"灶台已满级", "再也不用担心火候了", "", "已满级", G, false}}},
        {"a level the table does not hold", 7, 99999,
         {{"灶台 Lv.7", "\u3000（当前：绿区 +0% · 加热 ×1.00）", "已拥有", "当前等级", T, false},
          {"灶台已满级", "再也不用担心火候了", "", "已满级", G, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.f.state.equipment["stove"] = c.stove;
        rig.f.state.coins = c.coins;
        rig.open();
        rig.shop->_switch_tab("equip");
        expect_rows(rig.rows(), c.rows);
    }
}

TEST(ShopScreen, BuyingTheStoveChargesAndShowsTheNextLevel) {
    Rig rig;
    // Pays for both upgrades exactly: 800 and then 2000.
    rig.f.state.coins = 2800;
    rig.open();
    rig.shop->_switch_tab("equip");
    rig.press_row(1);
    EXPECT_EQ(rig.f.state.equipment_level("stove"), 2);
    EXPECT_EQ(rig.f.state.coins, 2000);
    EXPECT_EQ(rig.shop->coins_label->text(), "金币 2000");
    // The old second row has become the first: what was on offer is now owned, and the next level
    // takes its place.
    EXPECT_EQ(rig.rows()[0].title, "灶台 Lv.2");
    EXPECT_EQ(rig.rows()[1].title, "升级到灶台 Lv.3");
    EXPECT_TRUE(rig.rows()[1].enabled) << "exactly the 2000 it costs";
    rig.press_row(1);
    EXPECT_EQ(rig.f.state.coins, 0);
    EXPECT_EQ(rig.rows()[1].title, "灶台已满级");
    rig.press_row(0);   // the disabled current-level button buys nothing and says nothing
    EXPECT_EQ(rig.shop->notice_label->text(), "");
    rig.press_row(1);   // the disabled full-level one says why
    EXPECT_EQ(rig.shop->notice_label->text(), "已满级");
    EXPECT_EQ(rig.f.state.equipment_level("stove"), 3);
    // The press on row 0 adds no sound, so after the click of the tab and the two purchases there
    // is a single error, from the full-level button.
    EXPECT_EQ(sounding(rig.f.audio), (std::vector<std::string>{"click", "success", "success", "error"}));
}

TEST(ShopScreen, TheDishesTabListsEveryDishAndOffersNothing) {
    const Color G = UiKit::C_GREEN, D = UiKit::C_TEXT_DIM;
    Rig rig;
    // More coins than any price, so a disabled button here is not a matter of money: dishes are
    // unlocked and never bought on this tab.
    rig.f.state.coins = 99999;
    rig.open();
    rig.shop->_switch_tab("dishes");
    // the price as the till books it: a dish of price 8 pays 80 coins
    expect_rows(rig.rows(), {{"蛋炒饭", "炒 · 售价 80 · 粒粒分明", "已解锁", "已解锁", G, false},
                             {"麻婆豆腐", "烧 · 售价 140 · 麻辣鲜香", "Lv.3 解锁", "未解锁", D, false},
                             {"mystery", " · 售价 0 · ", "Lv.1 解锁", "未解锁", D, false}});
}

// A catalogue of `count` generated dishes "d0", "d1", … over the small shop's other files;
// the even ones unlocked.
struct ManyDishes {
    TempDir dir;
    // Builds the small shop, copies it and replaces its dish list. The copy is needed because base
    // and its folder go away at the end of the constructor. Links are copied as links, so the
    // sound files are not duplicated. The stream closes at the end as well, so the list is
    // complete on disk before a fixture loads it.
    explicit ManyDishes(std::size_t count) {
        ShopGame base;
        fs::copy(base.dir.path, dir.path, fs::copy_options::recursive | fs::copy_options::copy_symlinks |
                                              fs::copy_options::overwrite_existing);
        std::ofstream f(dir.path / "data/dishes.json", std::ios::trunc);
        f << "[";
        for (std::size_t i = 0; i < count; ++i)
            f << (i ? "," : "") << R"({"id": "d)" << i << R"(", "name": "菜)" << i
              << R"(", "method": "炒", "price": 8, "desc": "家常", "unlock_level": 2})";
        f << "]";
    }
    // The ids at even positions, so a count of 5 gives d0, d2 and d4. Neighbouring rows therefore
    // differ in state, and a row built with the wrong dish's state stands out.
    static std::vector<std::string> even_ids(std::size_t count) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < count; i += 2) out.push_back("d" + std::to_string(i));
        return out;
    }
};

// Rows are built a page at a time; scrolling to the end brings the next page, until every
// dish shows once, in the catalogue's order, with its own unlock state.
TEST(ShopScreen, TheDishesTabShowsAPageAndMoreOnScrollingToTheEnd) {
    // Two full pages and a short third one, so the last page with fewer dishes than DISH_PAGE is
    // covered too.
    const std::size_t count = 2 * ShopScreen::DISH_PAGE + 7;
    ManyDishes game(count);
    ServicesFixture f(game.dir.path);
    f.state.new_game();
    f.state.unlocked = ManyDishes::even_ids(count);
    Headless h;
    ShopScreen& shop = h.tree.root().add_child<ShopScreen>(f.services);
    h.frame();
    shop._switch_tab("dishes");
    h.frame();
    // Reads the live rows afresh on each call and skips those queued for deletion, as Rig::rows()
    // does.
    auto titles = [&] {
        std::vector<std::string> out;
        for (auto& n : shop.content_box->children())
            if (!n->is_queued_for_deletion() && n->name() == "row") out.push_back(named<Label>(*n, "title").text());
        return out;
    };
    EXPECT_EQ(titles().size(), ShopScreen::DISH_PAGE) << "one page at first";
    // Half a second of idle frames: a page must be added because of scrolling and not because time
    // passes.
    h.run(0.5);
    EXPECT_EQ(titles().size(), ShopScreen::DISH_PAGE) << "no more without scrolling";

    ScrollBox& scroll = named<ScrollBox>(shop, "scroll");
    // Added rows lengthen the content, so max_scroll() is asked again on each pass. Two frames
    // leave time for building and laying out the page. The limit of 10 passes makes a list that
    // stops growing fail at the comparison below instead of looping for ever.
    for (int i = 0; i < 10 && titles().size() < count; ++i) {
        scroll.set_scroll(scroll.max_scroll());
        h.frame();
        h.frame();
    }
    std::vector<std::string> want;
    for (std::size_t i = 0; i < count; ++i) want.push_back("菜" + std::to_string(i));
    // Comparing the whole list catches a dish that is skipped, repeated or out of order where two
    // pages meet.
    EXPECT_EQ(titles(), want);
    std::size_t i = 0;
    for (auto& n : shop.content_box->children()) {
        if (n->is_queued_for_deletion() || n->name() != "row") continue;
        // Even positions were unlocked above; the odd ones must show the level from the file. The
        // check runs across page borders, so later pages are covered as well.
        EXPECT_EQ(named<Label>(*n, "note").text(), i % 2 == 0 ? "已解锁" : "Lv.2 解锁") << i;
        ++i;
    }

    // a new tab, or the same one pressed again, starts from the first page
    shop._switch_tab("dishes");
    h.frame();
    EXPECT_EQ(titles().size(), ShopScreen::DISH_PAGE);
    EXPECT_EQ(titles().front(), "菜0");
}

// 100k dishes, half of them unlocked: opening the shop and its dish tab each take a frame's
// worth of work, not seconds. In a child, so a freeze ends as a failure.
TEST(ShopScreen, AHundredThousandDishesOpenTheShopAndItsDishTabQuickly) {
    // Results go back as text, since a failed EXPECT in the child would not count in this process.
    // An empty string means both times were within bounds.
    const test_support::ChildOutcome run = test_support::run_in_child(
        [] {
            constexpr std::size_t count = 100000;
            ManyDishes game(count);
            ServicesFixture f(game.dir.path);
            // An empty catalogue would open quickly and pass for the wrong reason, so the count is
            // checked first.
            if (f.data.dish_list.size() != count) return std::string("the catalogue did not load");
            f.state.new_game();
            f.state.level = 10;
            f.state.unlocked = ManyDishes::even_ids(count);
            Headless h;
            using Clock = std::chrono::steady_clock;
            auto seconds = [](Clock::time_point since) {
                return std::chrono::duration<double>(Clock::now() - since).count();
            };
            // Timing starts here, after the files are written and loaded; the building of the
            // test's own data is not counted.
            Clock::time_point t = Clock::now();
            ShopScreen& shop = h.tree.root().add_child<ShopScreen>(f.services);
            h.frame();
            const double open = seconds(t);
            t = Clock::now();
            shop._switch_tab("dishes");
            h.frame();
            const double dishes = seconds(t);
            std::string out;
            // One second for each step is far above a normal frame but well below what building
            // 100000 rows at once is expected to take. The 120 passed to run_in_child bounds the
            // whole child, preparation included.
            if (open >= 1.0 || dishes >= 1.0)
                out = "opening took " + std::to_string(open) + " s, the dish tab " + std::to_string(dishes) + " s";
            return out;
        },
        120);
    EXPECT_TRUE(run.exited) << "ended by signal " << run.signal << (run.signal == SIGALRM ? " (a freeze)" : "");
    EXPECT_EQ(run.message, "");
}

TEST(ShopScreen, MissingDataShowsOneLabelInsteadOfRows) {
    // Leaves out the staff and equipment files but not the dishes, so the last tab must still show
    // its three rows and no message.
    Rig rig(false, false);
    rig.open();
    EXPECT_TRUE(rig.rows().empty());
    EXPECT_EQ(rig.messages(), std::vector<std::string>{"员工数据还没加载（data/staff.json）"});
    rig.shop->_switch_tab("equip");
    EXPECT_TRUE(rig.rows().empty());
    EXPECT_EQ(rig.messages(), std::vector<std::string>{"设备数据还没加载（data/equipment.json）"});
    rig.shop->_switch_tab("decor");
    // Equipment and decor come from the same file, yet each tab has its own wording for its
    // absence.
    EXPECT_EQ(rig.messages(), std::vector<std::string>{"装修数据还没加载（data/equipment.json）"});
    rig.shop->_switch_tab("dishes");
    EXPECT_EQ(rig.rows().size(), 3u);
    EXPECT_TRUE(rig.messages().empty());
}

TEST(ShopScreen, TabsClickHighlightAndRedrawAndTheShopAlwaysOpensOnStaff) {
    Rig rig;
    ShopScreen& shop = rig.open();
    EXPECT_EQ(shop.tab, "staff");
    ASSERT_EQ(shop.tab_buttons.size(), 4u);
    EXPECT_EQ(shop.tab_buttons.at("staff")->text(), "员工");
    EXPECT_EQ(shop.tab_buttons.at("equip")->text(), "设备");
    EXPECT_EQ(shop.tab_buttons.at("decor")->text(), "装修");
    EXPECT_EQ(shop.tab_buttons.at("dishes")->text(), "菜品");
    struct Step {
        const char* key;
        std::size_t rows;
    };
    std::size_t clicks = 0;
    // Dishes is pressed twice in a row to show that the current tab redraws as well. The row
    // counts differ from tab to tab, so a tab drawing another's content is noticed.
    for (const Step& s : {Step{"equip", 2}, Step{"decor", 1}, Step{"dishes", 3}, Step{"dishes", 3}, Step{"staff", 4}}) {
        SCOPED_TRACE(s.key);
        // Remembered before the press. The redraw queues the old nodes rather than destroying them
        // on the spot, and the check below reads this one right after the click, with no frame run
        // by the test in between.
        const Node* last_before = shop.content_box->children().empty() ? nullptr : shop.content_box->children().back().get();
        rig.click(*shop.tab_buttons.at(s.key));
        ++clicks;
        EXPECT_EQ(shop.tab, s.key);
        EXPECT_EQ(rig.rows().size(), s.rows);
        EXPECT_TRUE(last_before == nullptr || last_before->is_queued_for_deletion()) << "every press redraws";
        for (auto& [key, b] : shop.tab_buttons) {
            EXPECT_FALSE(b->disabled()) << key;
            // Exactly the pressed tab carries the gold look and the other three the plain one, so
            // a highlight left over from the previous step fails.
            EXPECT_TRUE(key == s.key ? highlighted(*b) : plain(*b)) << key;
        }
        // One click per press so far and nothing else, so a tab that plays twice or stays silent
        // is caught at its own step.
        EXPECT_EQ(sounding(rig.f.audio), std::vector<std::string>(clicks, "click"));
    }
    shop._switch_tab("nowhere");
    EXPECT_EQ(shop.tab, "staff");
    EXPECT_EQ(sounding(rig.f.audio).size(), clicks) << "an unknown tab is ignored";

    // The first shop is left on another tab before the second one is built, so opening on staff
    // cannot be a carry-over of the last choice.
    shop._switch_tab("dishes");
    auto again = std::make_unique<ShopScreen>(rig.f.services);
    ShopScreen& second = rig.h.tree.root().add_child(std::move(again));
    rig.h.frame();
    EXPECT_EQ(second.tab, "staff");
    EXPECT_TRUE(highlighted(*second.tab_buttons.at("staff")));
}

TEST(ShopScreen, CloseClicksAndRaisesClosedButStays) {
    Rig rig;
    ShopScreen& shop = rig.open();
    auto& beneath = rig.h.tree.root().add_child(UiKit::button("下面", 20, {60, 30}));
    // The button was added after the shop and would lie on top of it. Moving it to the front of
    // the child list puts it underneath, which the next check depends on.
    rig.h.tree.root().move_child(beneath, 0);
    UiKit::place(beneath, {0, 0}, {60, 30});
    int under = 0;
    beneath.pressed.connect([&] { ++under; });
    // Inside the button's 60 by 30 area, so under would become 1 if the shop let the press
    // through.
    rig.h.tree.click({20, 10});
    EXPECT_EQ(under, 0) << "the shop takes every press";
    Button& close = named<Button>(shop, "close");
    EXPECT_EQ(close.text(), "关闭 ▶");
    rig.click(close);
    // Counted by the handler from Rig::open(). Closing raises the signal and leaves the screen in
    // the tree; whoever listens has to remove it.
    EXPECT_EQ(rig.closed, 1);
    EXPECT_EQ(sounding(rig.f.audio), std::vector<std::string>{"click"});
    rig.h.frame();
    EXPECT_FALSE(shop.is_queued_for_deletion()) << "the main screen removes it";
}

TEST(ShopScreen, BuyFirstAvailableHiresTheFirstNotYetHired) {
    struct Case {
        const char* name;
        bool staff_data;
        rec::Whole level;
        std::vector<std::string> hired_before;
        bool ok;
        std::vector<std::string> hired_after;
    };
    // The function takes the first person not yet hired and does not look further. At level 1 周姐
    // could be hired with these coins, but 小陈 comes first and needs level 2, so the answer is
    // false and nobody is hired.
    for (const Case& c : {Case{"the first of the list", true, 2, {}, true, {"xiaochen"}},
                          Case{"the next one after a hire", true, 4, {"xiaochen"}, true, {"xiaochen", "ajie"}},
                          Case{"the first not hired is below its level", true, 1, {}, false, {}},
                          Case{"no staff data", false, 9, {}, false, {}}}) {
        SCOPED_TRACE(c.name);
        Rig rig(c.staff_data);
        rig.f.state.level = c.level;
        rig.f.state.coins = 5000;
        rig.f.state.hired_staff = c.hired_before;
        ShopScreen& shop = rig.open();
        // The rows before the call, compared with those after it: the function changes the game
        // state but neither redraws nor plays a sound, unlike a press on the row.
        const std::vector<Row> before = rig.rows();
        EXPECT_EQ(shop.buy_first_available(), c.ok);
        EXPECT_EQ(rig.f.state.hired_staff, c.hired_after);
        EXPECT_TRUE(sounding(rig.f.audio).empty());
        std::vector<Row> after = rig.rows();
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].button, before[i].button) << "no redraw";
    }
    Rig everyone;
    everyone.f.state.level = 9;
    // Set directly past the two places, so that no one is left to hire and the search runs to the
    // end of the list.
    everyone.f.state.hired_staff = {"xiaochen", "ajie", "zhoujie", "nameless"};
    EXPECT_FALSE(everyone.open().buy_first_available());
}

TEST(ShopScreen, ShotsOfTheThreeTabs) {
    const fs::path shots = test_support::shots_dir();
    ServicesFixture f;   // the shipped catalogue
    f.state.new_game();
    f.state.level = 3;
    f.state.coins = 2600;
    f.state.hired_staff = {"xiaochen"};
    // Uses the game's own list for level 3, so the pictures show unlocked and locked dishes as
    // that level has them.
    f.state.unlocked = f.state._unlocked_for_level(3);
    Headless h;
    ShopScreen& shop = h.tree.root().add_child<ShopScreen>(f.services);
    for (const char* key : {"staff", "equip", "dishes"}) {
        shop._switch_tab(key);
        h.run(0.1);
        // save_png returns 0 on success, so a picture that could not be written fails the test.
        EXPECT_EQ(h.screen.save_png(shots / (std::string("shop_") + key + ".png")), 0);
    }
    ScrollBox& scroll = named<ScrollBox>(shop, "scroll");
    EXPECT_GT(scroll.max_scroll(), 0) << "the dishes run past the area";
    // A turn far longer than the list, so the scroll has to stop at its end; the check below
    // expects exactly max_scroll() and not a value beyond it.
    h.tree.wheel({640, 400}, -300);   // to the end, where the locked dishes are
    h.run(0.1);
    EXPECT_FLOAT_EQ(scroll.scroll(), scroll.max_scroll());
    EXPECT_EQ(h.screen.save_png(shots / "shop_dishes_scrolled.png"), 0);
}

}  // namespace
