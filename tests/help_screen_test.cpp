// The help page: only its button closes it, it is the same page whatever the game's
// state, and its rules fit their block.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "screens/help_screen.h"
#include "support/headless.h"
#include "support/services_fixture.h"
#include "support/shots.h"
#include "support/sounds.h"

namespace fs = std::filesystem;

namespace {

using test_support::Headless;
using test_support::playing;
using test_support::ServicesFixture;

struct HelpTest : ::testing::Test {
    ServicesFixture s{ZHUOYU_BUILD_GAME_DIR};
    Headless h;
    HelpScreen* help = nullptr;
    int closed = 0;

    void SetUp() override {
        ASSERT_TRUE(s.audio.streams.count("click"));
        s.state.new_game();
        help = &h.tree.root().add_child<HelpScreen>(s.services);
        help->closed.connect([this] { ++closed; });
        h.frame();
    }
};

TEST_F(HelpTest, TheButtonClicksThenRaisesClosedOnce) {
    EXPECT_EQ(help->close_btn->text(), "知道了 ▶");
    EXPECT_EQ(help->close_btn->size(), Vec2(160, 44));
    int clicks_before = -1;
    help->closed.connect([&] { clicks_before = playing(s.audio, "click"); });
    h.tree.click(help->close_btn->to_global({80, 22}));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(clicks_before, 1);
    h.frame();
    EXPECT_TRUE(help->is_inside_tree()) << "the main screen removes the page, not the page itself";
}

TEST_F(HelpTest, NothingElseClosesThePageOrReachesBeneathIt) {
    // a button under the page, where the dimmed margin lies over it
    auto& under = h.tree.root().add_child(UiKit::button("下面", 20, {100, 40}));
    UiKit::place(under, {10, 10}, {100, 40});
    h.tree.root().move_child(under, 0);
    int under_pressed = 0;
    under.pressed.connect([&] { ++under_pressed; });
    h.frame();

    for (Vec2 p : {Vec2{40, 30}, Vec2{1260, 700}, Vec2{640, 400}, Vec2{300, 100}}) {
        h.tree.click(p);
        EXPECT_EQ(closed, 0) << p.x << "," << p.y;
    }
    h.tree.key(Key::Escape);
    h.frame();
    EXPECT_EQ(closed, 0) << "Escape is the main screen's business";
    EXPECT_EQ(under_pressed, 0);
    EXPECT_EQ(playing(s.audio, "click"), 0);
    // the page's one button is the one choice: the first Enter presses it, never what lies beneath
    h.tree.key(Key::Return);
    h.frame();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(under_pressed, 0);
}

TEST_F(HelpTest, TheSixSectionsFitTheirBlock) {
    const std::string& text = help->rules_label->text();
    std::size_t at = 0;
    for (const char* heading : {"【① 接住灼语话】", "【② 做菜】", "【③ 升级】", "【④ 店铺/员工】", "【⑤ 剧情】", "【⑥ 按键】"}) {
        std::size_t found = text.find(heading, at);
        ASSERT_NE(found, std::string::npos) << heading;
        // each section stands apart, after a blank line
        if (found > 0) {
            EXPECT_EQ(text.substr(found - 2, 2), "\n\n") << heading;
        }
        at = found + 1;
    }
    // every key the game has, as the README lists them
    const std::string keys = text.substr(text.find("【⑥ 按键】"));
    for (const char* key : {"Tab", "Enter", "空格", "Esc", "Start", "F1", "1/2/3", "F11", "Alt+Enter", "F2", "←/→", "滑块"})
        EXPECT_NE(keys.find(key), std::string::npos) << key;
    EXPECT_EQ(help->rules_label->size(), Vec2(920, 510));
    EXPECT_LE(help->rules_label->text_size().y, 510) << "the rules do not run out of their block";
}

// Levelling up is the settlement's button, not the shop; the shop hires staff of every
// role, not one waiter.
TEST_F(HelpTest, UpgradeAndStaffSectionsSendThePlayerTheRightWay) {
    const std::string& text = help->rules_label->text();
    auto section = [&](const char* heading, const char* next) {
        std::size_t a = text.find(heading), b = text.find(next);
        EXPECT_TRUE(a != std::string::npos && b != std::string::npos && a < b) << heading;
        return a == std::string::npos || b == std::string::npos ? std::string() : text.substr(a, b - a);
    };
    const std::string upgrade = section("【③ 升级】", "【④");
    EXPECT_NE(upgrade.find("【升级店铺 ▶】"), std::string::npos) << upgrade;
    EXPECT_EQ(upgrade.find("通过【店铺】"), std::string::npos) << upgrade;
    const std::string staff = section("【④ 店铺/员工】", "【⑤");
    for (const char* role : {"服务员", "帮厨", "收银", "驻唱"}) EXPECT_NE(staff.find(role), std::string::npos) << role;
    EXPECT_EQ(staff.find("小陈"), std::string::npos) << "one of the staff stands for them all";
}

// A level asks for coins, reputation and customers served all at once, so the page must
// not rank them; it sends the player to the settlement's line that shows the short one.
TEST_F(HelpTest, TheUpgradeSectionNamesAllThreeNeedsWithoutRankingThem) {
    const std::string& text = help->rules_label->text();
    const std::size_t a = text.find("【③ 升级】"), b = text.find("【④");
    ASSERT_TRUE(a != std::string::npos && b != std::string::npos && a < b);
    const std::string upgrade = text.substr(a, b - a);
    for (const char* need : {"金币", "口碑", "顾客", "升级还需"})
        EXPECT_NE(upgrade.find(need), std::string::npos) << need << " in " << upgrade;
    for (const char* rank : {"主要", "次要"}) EXPECT_EQ(upgrade.find(rank), std::string::npos) << upgrade;
}

TEST(HelpSameness, ThePageLooksTheSameAtEveryLevelAndInEndlessMode) {
    auto render = [](auto&& prepare) {
        ServicesFixture s(ZHUOYU_BUILD_GAME_DIR);
        s.state.new_game();
        prepare(s.state);
        Headless h;
        h.tree.root().add_child<HelpScreen>(s.services);
        h.frame();
        std::vector<Color> px;
        for (int y = 0; y < 720; y += 3)
            for (int x = 0; x < 1280; x += 3) px.push_back(h.pixel(x, y));
        if (s.state.endless) {
            EXPECT_EQ(h.screen.save_png(test_support::shots_dir() / "help.png"), 0);
        }
        return px;
    };
    auto first = render([](GameState&) {});
    auto endless = render([](GameState& st) {
        st.level = 10;
        st.endless = true;
        st.day = 55;
        st.coins = 99999;
        st.hired_staff = {"xiaochen", "ajie"};
    });
    ASSERT_EQ(first.size(), endless.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < first.size(); ++i) differ += !(first[i] == endless[i]);
    EXPECT_EQ(differ, 0u);
}

}  // namespace
