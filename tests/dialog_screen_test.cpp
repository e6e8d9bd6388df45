// The modal dialog: its two looks, buttons that click, close the dialog and answer once,
// a row of buttons centred in the frame (one button too), the picture behind, and the
// pointer kept from what lies beneath.
#include "screens/dialog_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/label.h"
#include "support/game_folder.h"
#include "support/headless.h"
#include "support/services_fixture.h"
#include "support/sounds.h"
#include "ui/ui_kit.h"

namespace {

using test_support::Headless;
using test_support::playing;
using test_support::ServicesFixture;

// Members are destroyed in reverse order, so the tree in h, with any dialog still in it, goes
// before the services in s that were handed to that dialog.
struct DialogTest : ::testing::Test {
    ServicesFixture s{ZHUOYU_BUILD_GAME_DIR};
    Headless h;
    std::vector<std::string> said;

    // The dialog belongs to the tree, so the returned reference is good only until the dialog is
    // freed. Buttons are left to the caller, who adds them after setup.
    DialogScreen& open(const DialogScreen::Look& look, std::string title, std::string bg = "") {
        auto& d = h.tree.root().add_child<DialogScreen>(s.services, look);
        d.setup(std::move(title), "正文", std::move(bg));
        return d;
    }
    // Layout runs first because the click point comes from the control's current place and size.
    // The frame afterwards lets a dialog that closes itself leave the tree, so neither c nor its
    // dialog may be used after a click that closes it.
    void click(Control& c) {
        h.tree.layout();
        h.tree.click(c.to_global(c.size() * 0.5f));
        h.frame();
    }
};

TEST_F(DialogTest, AButtonClicksClosesTheDialogAndAnswersOnce) {
    auto& d = open(DialogScreen::NOTICE, "标题");
    // -1 is no possible count, so an answer that never ran can't pass for one that ran before the
    // sound.
    int clicks_before = -1;
    d.add_button("好的", [this] { said.push_back("yes"); }, "yes");
    d.add_button("不要", [&] {
        said.push_back("no");
        clicks_before = playing(s.audio, "click");
    }, "no", {160, 54});
    h.frame();
    auto* no = dynamic_cast<Button*>(d.find_child("no"));
    ASSERT_NE(no, nullptr);
    click(*no);
    // Comparing the whole list catches a second answer as well as one from the other button.
    EXPECT_EQ(said, std::vector<std::string>{"no"});
    EXPECT_EQ(clicks_before, 1) << "the dialog clicks before its answer runs";
    EXPECT_TRUE(h.tree.root().children().empty()) << "the dialog removed itself";
}

TEST_F(DialogTest, TheTwoLooksPlaceTheirPartsInTheFrame) {
    struct Row {
        const DialogScreen::Look* look;
        const char* title;
        std::vector<Vec2> sizes;        // the buttons asked for (0 = the look's own)
        std::vector<Vec2> positions;    // where they land on the screen
        Vec2 button_size;
    };
    // Every row has its middle at x = 640. Two 180-wide buttons at 440 and 660 span 440 to 840;
    // one of 220 at 530 spans 530 to 750; 220 and 160 wide at 435 and 685 span 435 to 845.
    const Row rows[] = {
        // the question over a saved game: its buttons were always centred this way
        {&DialogScreen::CONFIRM, "", {{}, {}}, {{440, 390}, {660, 390}}, {180, 52}},
        // a notice with one button: under the middle of the frame
        {&DialogScreen::NOTICE, "标题", {{}}, {{530, 516}}, {220, 54}},
        {&DialogScreen::NOTICE, "标题", {{}, {160, 54}}, {{435, 516}, {685, 516}}, {220, 54}},
    };
    for (const Row& row : rows) {
        auto& d = open(*row.look, row.title);
        std::vector<Button*> buttons;
        for (Vec2 size : row.sizes) buttons.push_back(&d.add_button("按钮", {}, "", size));
        h.frame();
        h.tree.layout();
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(buttons[i]->to_global({0, 0}), row.positions[i]) << row.title << i;
            EXPECT_EQ(buttons[i]->size(), row.sizes[i].x > 0 ? row.sizes[i] : row.button_size) << row.title << i;
        }
        // Only the outer edges count, so buttons of unequal width are measured correctly, and a
        // single button serves as both front and back.
        float left = buttons.front()->to_global({0, 0}).x;
        float right = buttons.back()->to_global({0, 0}).x + buttons.back()->size().x;
        EXPECT_FLOAT_EQ((left + right) / 2, 640) << "the row is centred";
        EXPECT_EQ(d.title_label() != nullptr, std::string(row.title) != "");
        EXPECT_EQ(d.text_label()->text(), "正文");
        // Freeing is deferred to the frame, which must run before the next row opens its own
        // dialog.
        d.queue_free();
        h.frame();
    }
}

TEST(DialogPicture, ThePictureBehindIsShownOnlyWhenItLoads) {
    // Declared first so that the folder outlives the services opened on its path.
    test_support::TempDir game;
    test_support::write_filled_png(game.path / "assets/sprites/bg.png", {200, 40, 40, 255}, 16, 16);
    test_support::link_shipped_sounds(game.path);
    ServicesFixture s{game.path};
    Headless h;
    struct Row {
        const char* path;
        bool shown;
    };
    for (const Row& row : {Row{"assets/sprites/bg.png", true}, Row{"assets/sprites/none.png", false}, Row{"", false}}) {
        auto& d = h.tree.root().add_child<DialogScreen>(s.services, DialogScreen::NOTICE);
        d.setup("标题", "正文", row.path);
        h.frame();
        // A cast of null gives null, so a background that was never made reads as not shown.
        auto* bg = dynamic_cast<Control*>(d.find_child("background"));
        EXPECT_EQ(bg != nullptr, row.shown) << row.path;
        if (bg) {
            // The file is 16 by 16, so this size shows that the picture is stretched over the
            // screen.
            EXPECT_EQ(bg->size(), Vec2(1280, 720));
        }
        d.queue_free();
        h.frame();
    }
}

TEST_F(DialogTest, TheDialogTakesThePointerFromWhatLiesBeneath) {
    auto& under = h.tree.root().add_child(UiKit::button("下面", 20, {100, 40}));
    UiKit::place(under, {10, 10}, {100, 40});
    int under_pressed = 0;
    under.pressed.connect([&] { ++under_pressed; });
    // Opened after the button beneath was added to the same root, so the dialog lies on top of it.
    auto& d = open(DialogScreen::CONFIRM, "");
    d.add_button("确定", {});
    h.frame();
    // The click lands at (60, 30), the middle of the covered button and well away from the
    // dialog's own. It must neither reach that button nor close the dialog.
    click(under);
    EXPECT_EQ(under_pressed, 0);
    EXPECT_TRUE(d.is_inside_tree());
}

}  // namespace
