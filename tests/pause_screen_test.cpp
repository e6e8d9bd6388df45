// The pause screen: the guarded save reset, the volume sliders and the switches with
// their texts, sounds, music fade and the settings file, the debug button with and
// without a host, and the events that end the pause.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/box.h"
#include "screens/pause_screen.h"
#include "support/headless.h"
#include "support/nodes.h"
#include "support/pixels.h"
#include "support/services_fixture.h"
#include "support/shots.h"
#include "support/sounds.h"
#include "ui/settings.h"

namespace fs = std::filesystem;

namespace {

using test_support::centre;
using test_support::Headless;
using test_support::playing;
using test_support::ServicesFixture;
using test_support::track_point;

// A test gets an open pause screen from SetUp and works it through the tree. The signals are only
// counted, so the page stays up until the test calls close(). s is declared before h because
// members are destroyed in reverse order: the tree with its page goes first, while the services
// handed to the page still exist.
struct PauseTest : ::testing::Test {
    ServicesFixture s{ZHUOYU_BUILD_GAME_DIR};
    Headless h;
    // The tree owns the screen; this pointer is null between close() and the next open().
    PauseScreen* pause = nullptr;
    // open() does not clear these, so counts run on when one test opens the page several times.
    int resumed = 0, changed = 0, reset = 0, to_title = 0;

    // The click stream has to be loaded because tests count presses by their sound. The new game
    // is saved first, since without a save on disk has_save() could not tell a reset that waited
    // from one that deleted.
    void SetUp() override {
        ASSERT_TRUE(s.audio.streams.count("click"));
        s.state.new_game();
        ASSERT_TRUE(s.saves.save_dict(s.state.to_save_dict()));
        open();
    }
    // Each opening builds a new PauseScreen, so the four signals are connected again. The frame
    // runs before any click because clicks are aimed by the buttons' positions on the screen.
    void open() {
        pause = &h.tree.root().add_child<PauseScreen>(s.services);
        pause->resume_requested.connect([this] { ++resumed; });
        pause->settings_changed.connect([this] { ++changed; });
        pause->reset_and_title_requested.connect([this] { ++reset; });
        pause->back_to_title_requested.connect([this] { ++to_title; });
        h.frame();
    }
    // Removing the child destroys the screen, so button pointers taken from it before are dead
    // afterwards; tests fetch them again through pause once open() has run.
    void close() {
        h.tree.root().remove_child(*pause);
        pause = nullptr;
    }
    // Letting the sound run out keeps a later count of playing clicks down to the newest one. A
    // test that wants to hear the click itself calls h.tree.click directly, because after press()
    // it is already over.
    void press(Button* b) {
        h.tree.click(centre(*b));
        s.audio.advance(1.0);  // each click runs out before the next press
    }
};

TEST_F(PauseTest, TheResetDeletesOnlyOnTheSecondPressOfOneOpening) {
    EXPECT_EQ(pause->reset_btn->text(), "重置存档");
    EXPECT_FALSE(pause->_reset_armed);

    h.tree.click(centre(*pause->reset_btn));
    EXPECT_EQ(playing(s.audio, "click"), 1);
    EXPECT_TRUE(pause->_reset_armed);
    EXPECT_EQ(pause->reset_btn->text(), "再点一次确认删除存档！");
    EXPECT_TRUE(s.saves.has_save()) << "one press deletes nothing";
    EXPECT_EQ(reset, 0);
    // The first click has to end here, or the count of 1 after the confirming press could be the
    // old sound still playing.
    s.audio.advance(1.0);

    // the other buttons leave the reset armed
    press(pause->assist_btn);
    press(pause->key_hints_btn);
    h.tree.click(track_point(*pause->music_slider, 30));
    // Resume and back only raise their events, and nobody here answers by removing the page, so
    // the reset button is still there to be pressed a second time.
    press(pause->resume_btn);
    press(pause->back_btn);
    EXPECT_TRUE(pause->_reset_armed);

    // The confirming press deletes the save, raises the event once and disarms the button, which
    // goes back to its first text.
    h.tree.click(centre(*pause->reset_btn));
    EXPECT_EQ(playing(s.audio, "click"), 1);
    EXPECT_FALSE(s.saves.has_save());
    EXPECT_EQ(reset, 1);
    EXPECT_FALSE(pause->_reset_armed);
    EXPECT_EQ(pause->reset_btn->text(), "重置存档");
}

// The second press is the player's confirmation; a double click out of habit must not
// give it. Series of quick clicks on the button, as SDL counts them.
TEST_F(PauseTest, ADoubleClickOnTheResetOnlyArmsIt) {
    // The numbers are the click counts within one quick series: 1 arms the reset, while 2 and 3
    // must be ignored. The triple click is listed because a rule that skipped only the second
    // click would let the third one confirm.
    const std::vector<std::vector<int>> series = {{1, 2}, {1, 2, 3}};
    for (const auto& clicks : series) {
        SCOPED_TRACE(testing::PrintToString(clicks));
        for (int n : clicks) h.tree.click(centre(*pause->reset_btn), n);
        EXPECT_TRUE(pause->_reset_armed);
        EXPECT_EQ(pause->reset_btn->text(), "再点一次确认删除存档！");
        EXPECT_TRUE(s.saves.has_save());
        EXPECT_EQ(reset, 0);
        EXPECT_EQ(playing(s.audio, "click"), 1) << "one press, one click";
        s.audio.advance(1.0);
        // A fresh page starts the next series unarmed; the save is still there because the series
        // before deleted nothing.
        close();
        open();
    }
    // a click of its own afterwards confirms, as always
    h.tree.click(centre(*pause->reset_btn), 1);
    // The loop left a newly opened page, so the click before this one armed it and this one
    // confirms. Both carry count 1, which marks them as separate clicks and not as one series.
    h.tree.click(centre(*pause->reset_btn), 1);
    EXPECT_FALSE(s.saves.has_save());
    EXPECT_EQ(reset, 1);
}

// The armed state belongs to one screen object and is stored neither in the settings nor in the
// save, so leaving with an armed reset and coming back asks for both presses again.
TEST_F(PauseTest, AnArmedResetIsForgottenByTheNextOpening) {
    press(pause->reset_btn);
    ASSERT_TRUE(pause->_reset_armed);
    press(pause->resume_btn);
    EXPECT_EQ(resumed, 1);
    close();

    open();
    EXPECT_FALSE(pause->_reset_armed);
    EXPECT_EQ(pause->reset_btn->text(), "重置存档");
    press(pause->reset_btn);
    EXPECT_TRUE(s.saves.has_save()) << "the new opening needs two presses again";
    press(pause->reset_btn);
    EXPECT_FALSE(s.saves.has_save());
}

// Each switch is pressed twice, away from its starting value and back, so the test covers both
// directions whatever the default is.
TEST_F(PauseTest, EachSwitchFlipsItsSettingShowsTheNewValueAndKeepsIt) {
    struct Case {
        Button* button;
        // A pointer to member lets the same loop read the setting from the live Settings and from
        // a second one loaded from disk.
        bool Settings::*setting;
        std::string prefix;
    };
    const Case cases[] = {{pause->assist_btn, &Settings::assist, "辅助模式（自动出锅）："},
                          {pause->fullscreen_btn, &Settings::fullscreen, "全屏："},
                          {pause->key_hints_btn, &Settings::key_hints, "按键提示："}};
    for (const Case& c : cases) {
        const bool before = s.settings.*c.setting;
        EXPECT_EQ(c.button->text(), c.prefix + (before ? "开" : "关"));
        for (bool want : {!before, before}) {
            // The three switches share one counter, so each press is measured against the count
            // just before it: exactly one event for one press.
            const int changed_before = changed;
            press(c.button);
            EXPECT_EQ(s.settings.*c.setting, want) << c.prefix;
            // A new Settings on the same folder reads what is on disk, so this fails if the press
            // changed only the object in memory.
            EXPECT_EQ(Settings(s.user_dir.path).*c.setting, want) << c.prefix << " is in the file at once";
            EXPECT_EQ(c.button->text(), c.prefix + (want ? "开" : "关"));
            EXPECT_EQ(changed, changed_before + 1) << c.prefix;
        }
    }
    // The loop put assist back to its starting value, which is off, so this single press turns it
    // on and the game state has to follow.
    press(pause->assist_btn);
    EXPECT_TRUE(s.state.assist) << "the kitchen reads assist off the game state";
    // None of these counters can go below zero, so a sum of 0 proves that each of them is 0.
    EXPECT_EQ(resumed + reset + to_title, 0);
}

// Assist is switched on while its file cannot be written: the setting and the game state change
// all the same, the label appears and the error is logged. The value is not lost either, because
// the next write that succeeds carries it along.
TEST_F(PauseTest, AFailedWriteIsToldOnThePageAndTheSettingStillApplies) {
    EXPECT_FALSE(pause->save_error_label->visible());
    fs::create_directories(s.settings.path);   // a folder stands where the file goes
    press(pause->assist_btn);
    EXPECT_TRUE(s.settings.assist);
    EXPECT_TRUE(s.state.assist);
    EXPECT_TRUE(pause->save_error_label->is_visible_in_tree());
    EXPECT_NE(s.err.str().find("无法写入设置"), std::string::npos) << s.err.str();

    // The folder is empty, so fs::remove can take it away and the path is free for a file again.
    fs::remove(s.settings.path);
    // Only the effects volume changes here, yet the file must afterwards hold assist as well: a
    // write stores the settings as they stand, including the one that failed to get through
    // earlier.
    h.tree.click(track_point(*pause->sfx_slider, 70));
    EXPECT_FALSE(pause->save_error_label->visible()) << "the next good write clears it";
    EXPECT_TRUE(Settings(s.user_dir.path).assist);
    EXPECT_EQ(Settings(s.user_dir.path).sfx_volume, 70);
}

TEST_F(PauseTest, FullscreenIsShownByTheWindowAndReadFromItOnOpening) {
    bool window_full = false;
    // The two hooks stand in for the real window, with window_full as its state. Pressing the
    // switch has to go through the setter; opening the page has to ask the getter.
    s.settings.window_fullscreen = [&] { return window_full; };
    s.settings.set_window_fullscreen = [&](bool on) { window_full = on; };
    press(pause->fullscreen_btn);
    EXPECT_TRUE(window_full);
    // The setting still says on while the window says off. Reopening must settle this in favour of
    // the window, in the button's text and in the setting alike.
    window_full = false;   // F11 behind the page's back
    close();
    open();
    EXPECT_EQ(pause->fullscreen_btn->text(), "全屏：关");
    EXPECT_FALSE(s.settings.fullscreen);
}

// Each volume slider sets its volume, shows it, and reaches the sound at once.
TEST_F(PauseTest, EachSliderSetsItsVolumeAndShowsIt) {
    struct Case {
        Slider* slider;
        int Settings::*volume;
        std::string prefix;
    };
    // Slider pointers fit the same loop as the volumes they set; a slider is a Button too, which
    // is why it has a text to compare.
    const Case cases[] = {{pause->music_slider, &Settings::music_volume, "背景音乐："},
                          {pause->sfx_slider, &Settings::sfx_volume, "音效："},
                          {pause->ambience_slider, &Settings::ambience_volume, "环境声："}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.slider->text(), c.prefix + "100%");
        EXPECT_EQ(c.slider->value(), 100);
        // Starting from 100, the values 30, 0 and 100 are each a real change, so every click
        // raises one event: 3 sliders × 3 values = 9. Zero is shown as the word for off instead of
        // "0%".
        for (int want : {30, 0, 100}) {
            h.tree.click(track_point(*c.slider, want));
            s.audio.advance(1.0);
            EXPECT_EQ(s.settings.*c.volume, want) << c.prefix;
            EXPECT_EQ(Settings(s.user_dir.path).*c.volume, want) << c.prefix << " is in the file";
            EXPECT_EQ(c.slider->text(), c.prefix + (want ? std::to_string(want) + "%" : "关"));
        }
    }
    EXPECT_EQ(changed, 9);
    EXPECT_EQ(resumed + reset + to_title, 0);
}

// The new volume has to be applied before the click is played. At 0 the click is already silent,
// and on the way back to 50 it is already heard at 50; with the steps swapped, the first click
// would sound and the second would not.
TEST_F(PauseTest, EffectsAtZeroAreSilentAndTheClickAfterAChangeIsHeardAtTheNewLevel) {
    h.tree.click(track_point(*pause->sfx_slider, 0));
    EXPECT_FALSE(s.audio.enabled);
    EXPECT_FALSE(s.state.sfx_on) << "the save's reading of the settings";
    EXPECT_EQ(playing(s.audio, "click"), 0);
    s.audio.advance(1.0);
    h.tree.click(track_point(*pause->sfx_slider, 50));
    EXPECT_TRUE(s.audio.enabled);
    EXPECT_TRUE(s.state.sfx_on);
    // No music was started, so the click is the only voice sounding and its level can be compared
    // exactly.
    const auto levels = test_support::sounding_levels(s.audio);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].first, "click");
    EXPECT_DOUBLE_EQ(levels[0].second, Settings::volume_db(50));
}

// A drag applies every move at once but writes the file once, when it is let go; a
// drag that never settles is written when the page closes.
TEST_F(PauseTest, ADragIsWrittenWhenLetGoOrWhenThePageCloses) {
    // Background music is read from the voice numbered PLAYER_COUNT.
    const VoiceId music = AudioManager::PLAYER_COUNT;
    s.audio.play_bgm("night", 0.0);
    // This loads the file anew at each call, so it gives what is on disk at that moment and not
    // the volume in use.
    const auto file_volume = [&] { return Settings(s.user_dir.path).music_volume; };
    // No settings file may exist yet, or existed() could not show further down that dragging has
    // written nothing.
    ASSERT_FALSE(Settings(s.user_dir.path).existed());

    h.tree.press(track_point(*pause->music_slider, 80));
    h.tree.move(track_point(*pause->music_slider, 50));
    // Decibels add up, so the music's own level and the slider's level are summed. The pointer is
    // still held here, which shows that the sound follows the move without waiting for the
    // release.
    EXPECT_DOUBLE_EQ(s.audio.backend().volume_db(music), AudioManager::BGM_VOLUME_DB + Settings::volume_db(50));
    EXPECT_FALSE(Settings(s.user_dir.path).existed()) << "nothing written while dragging";
    h.tree.release(track_point(*pause->music_slider, 50));
    EXPECT_EQ(file_volume(), 50);

    // The press alone moves the volume to 20 but leaves 50 in the file, so there is an unwritten
    // change for close() to save.
    h.tree.press(track_point(*pause->music_slider, 20));
    EXPECT_EQ(file_volume(), 50);
    close();   // the pause went away under the held pointer
    EXPECT_EQ(file_volume(), 20);
}

TEST_F(PauseTest, KeysAndTheControllerStepTheSliderWithTheRing) {
    // Tab from the top: resume, then the music slider
    h.tree.key(Key::Tab);
    h.tree.key(Key::Tab);
    ASSERT_EQ(h.tree.focus.focused(), pause->music_slider);
    // One step by key and one by controller take two VOLUME_STEPs off 100. Unlike a drag, a step
    // has no release to wait for, so it goes to the file by itself.
    h.tree.key(Key::Left);
    h.tree.pad(PadButton::Left);
    EXPECT_EQ(s.settings.music_volume, 100 - 2 * Settings::VOLUME_STEP);
    EXPECT_EQ(Settings(s.user_dir.path).music_volume, 100 - 2 * Settings::VOLUME_STEP) << "each step is kept";
    EXPECT_EQ(pause->music_slider->text(), "背景音乐：" + std::to_string(100 - 2 * Settings::VOLUME_STEP) + "%");
    // Up and down move the focus ring, left and right change the value; the music volume is
    // therefore untouched by this key.
    h.tree.key(Key::Down);
    EXPECT_EQ(h.tree.focus.focused(), pause->sfx_slider);
    // A step that would pass 100 changes nothing and raises no event, so the count below stays at
    // the two music steps.
    h.tree.pad(PadButton::Right);
    EXPECT_EQ(s.settings.sfx_volume, 100) << "already at the top";
    EXPECT_EQ(changed, 2);
}

TEST_F(PauseTest, MusicAtZeroFadesItOutAndBackOnLeavesTheTrackToTheMainScreen) {
    ASSERT_TRUE(s.audio.bgm_streams.count("night"));
    s.audio.play_bgm("night", 0.0);
    s.audio.advance(0.1);
    const VoiceId music = AudioManager::PLAYER_COUNT;
    ASSERT_TRUE(s.audio.backend().is_playing(music));

    // The track's name is cleared at once while its voice still sounds through the fade. The
    // checks come 0.15 s and 0.35 s after the click, on either side of the fade's end at 0.3 s.
    h.tree.click(track_point(*pause->music_slider, 0));
    EXPECT_FALSE(s.audio.bgm_enabled);
    EXPECT_EQ(s.audio.current_bgm, "");
    s.audio.advance(0.15);
    EXPECT_TRUE(s.audio.backend().is_playing(music)) << "still fading";
    EXPECT_LT(s.audio.backend().volume_db(music), AudioManager::BGM_VOLUME_DB);
    s.audio.advance(0.2);
    EXPECT_FALSE(s.audio.backend().is_playing(music)) << "gone 0.3 s after the press";

    // Raising the volume again enables music, but the name was cleared, so the page has no track
    // of its own to go back to; the second settings event tells the listener to choose one.
    h.tree.click(track_point(*pause->music_slider, 60));
    EXPECT_TRUE(s.audio.bgm_enabled);
    EXPECT_EQ(changed, 2) << "the main screen starts the mode's track on this event";
}

TEST_F(PauseTest, ResumeAndBackToTitleClickThenRaiseTheirEvent) {
    struct Case {
        Button* button;
        int* count;
        const char* text;
    };
    for (Case c : {Case{pause->resume_btn, &resumed, "继续游戏"}, Case{pause->back_btn, &to_title, "存档并返回标题"}}) {
        EXPECT_EQ(c.button->text(), c.text);
        // Starting at -1 keeps an event that never came apart from one that came before the click
        // was playing, which would leave 0.
        int clicks_at_event = -1;
        // The counter's address decides which signal to listen to. The extra listener notes how
        // many clicks sound at the moment of the event, which is how the order of sound and event
        // is checked.
        Connection conn = (c.count == &resumed ? pause->resume_requested : pause->back_to_title_requested)
                              .connect([&] { clicks_at_event = playing(s.audio, "click"); });
        press(c.button);
        EXPECT_EQ(*c.count, 1) << c.text;
        EXPECT_EQ(clicks_at_event, 1) << c.text;
        // The listener refers to a local of this loop pass, so it is cut off before that local
        // goes out of scope.
        conn.disconnect();
    }
    EXPECT_TRUE(pause->is_inside_tree()) << "the main screen removes the pause";
    EXPECT_EQ(changed + reset, 0);
}

// No ancestor of the page is a DebugHost here, so the search ends in null. The button still
// clicks, logs the missing host and leaves the page open without raising an event.
TEST_F(PauseTest, WithoutAHostTheDebugButtonOnlyLogs) {
    EXPECT_EQ(pause->_rvk_debug_owner(), nullptr);
    ::testing::internal::CaptureStderr();
    h.tree.click(centre(*pause->debug_btn));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[RVK] 未找到自带调试面板宿主"), std::string::npos) << log;
    EXPECT_EQ(playing(s.audio, "click"), 1);
    h.frame();
    EXPECT_TRUE(pause->is_inside_tree());
    EXPECT_EQ(resumed + changed + reset + to_title, 0);
}

// Stands in for the main screen: closing the pause frees the pause screen at once.
struct FakeHost final : Control, DebugHost {
    // The order of the entries matters: the test compares the whole list.
    std::vector<std::string> calls;
    // The host does not find its pause by type; it removes the first child of this layer, so the
    // test puts nothing else there.
    Control* layer = nullptr;
    void _close_pause() override {
        calls.push_back("close_pause");
        // This runs inside the button's own click, so the page and the button are gone before the
        // handler has returned. Whatever the page still needs after this call, such as the host,
        // has to be held outside its own members.
        if (layer->child_count()) layer->remove_child(*layer->children()[0]);  // destroyed right here
    }
    void _toggle_debug() override { calls.push_back("toggle_debug"); }
};

TEST(PauseHost, TheDebugButtonClosesThePauseOnTheHostThenTogglesItsDebugPanel) {
    ServicesFixture s(ZHUOYU_BUILD_GAME_DIR);
    Headless h;
    auto& host = h.tree.root().add_child<FakeHost>();
    host.set_full();
    host.layer = &host.add_child<Control>();
    host.layer->set_full();
    // The page sits two levels below the host, so the search for the owner has to pass a plain
    // Control. The reference is dead after the click, and the checks from there on use only the
    // host.
    auto& pause = host.layer->add_child<PauseScreen>(s.services);
    h.frame();
    EXPECT_EQ(pause._rvk_debug_owner(), &host) << "found going up through the overlay layer";

    ::testing::internal::CaptureStderr();
    h.tree.click(centre(*pause.debug_btn));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"close_pause", "toggle_debug"}));
    EXPECT_EQ(host.layer->child_count(), 0u);
    // One more frame runs the tree after the page was destroyed in the middle of its click.
    h.frame();
}

TEST_F(PauseTest, TheColumnAndTheNotesFitInsideTheFrame) {
    // The frame is found by position, as the page's second child; another child placed before it
    // would break this lookup.
    const Control* frame = dynamic_cast<const Control*>(pause->children()[1].get());
    ASSERT_NE(frame, nullptr);
    // 330 + 620 + 330 = 1280 and 30 + 660 + 30 = 720, so the frame is centred on a 1280 × 720
    // screen.
    EXPECT_EQ(frame->size(), Vec2(620, 660));
    EXPECT_EQ(frame->to_global({0, 0}), Vec2(330, 30)) << "centred";

    // Zero means that no button has been measured yet, so the first one is not checked for a gap
    // above it.
    float last_bottom = 0;
    // The order is top to bottom, because each button is measured against the one before it. Of
    // the paired rows only the left switch is listed; its partner would have the wrong x and no
    // gap of 6.
    for (Button* b : std::initializer_list<Button*>{pause->resume_btn, pause->music_slider, pause->sfx_slider,
                                                    pause->ambience_slider, pause->assist_btn, pause->fullscreen_btn,
                                                    pause->key_hints_btn, pause->debug_btn, pause->reset_btn,
                                                    pause->back_btn}) {
        const bool paired = b == pause->fullscreen_btn || b == pause->key_hints_btn;
        EXPECT_EQ(b->size(), Vec2(paired ? 247 : 500, b == pause->resume_btn ? 46 : 38)) << b->text();
        Vec2 at = b->to_global({0, 0});
        // 390 is the frame's left edge at 330 plus 60, and 60 is also left on the right: 620 - 500
        // = 2 × 60.
        EXPECT_FLOAT_EQ(at.x, 390) << b->text();
        if (last_bottom > 0) {
            EXPECT_FLOAT_EQ(at.y - last_bottom, 6) << b->text();
        }
        last_bottom = at.y + b->size().y;
    }
    // the two-to-a-row switches end where the full-width buttons do
    for (Button* b : {pause->guide_again_btn, pause->reduce_motion_btn}) {
        // Two switches of 247 with a gap of 6 make up the full 500, so the right one has to end at
        // 890 like the wide buttons.
        EXPECT_EQ(b->size(), Vec2(247, 38)) << b->text();
        EXPECT_FLOAT_EQ(b->to_global(b->size()).x, 390 + 500) << b->text();
    }
    EXPECT_EQ(pause->guide_again_btn->to_global({0, 0}).y, pause->fullscreen_btn->to_global({0, 0}).y);
    // the notes end with the line that tells of a failed write, shown here
    pause->save_error_label->show();
    h.frame();
    const Control* notes = pause->save_error_label;
    EXPECT_LE(notes->to_global(notes->size()).y, 30 + 660 - 4) << "the notes end inside the frame";
    EXPECT_EQ(h.screen.save_png(test_support::shots_dir() / "pause_save_failed.png"), 0);
}

// The short how-to tells the three level needs too, and where to see the one that is short.
TEST_F(PauseTest, TheHowToNamesTheThreeLevelNeeds) {
    auto* how_to = dynamic_cast<Label*>(pause->find_child("how_to"));
    ASSERT_NE(how_to, nullptr);
    const std::string& text = how_to->text();
    const std::size_t a = text.find("③"), b = text.find("④");
    ASSERT_TRUE(a != std::string::npos && b != std::string::npos && a < b) << text;
    // Cutting out the third point alone keeps a word elsewhere in the text from satisfying the
    // check. find() gives byte positions, but both are starts of whole characters, so the cut
    // splits none.
    const std::string line = text.substr(a, b - a);
    for (const char* need : {"金币", "口碑", "顾客", "结算"})
        EXPECT_NE(line.find(need), std::string::npos) << need << " in " << line;
}

// The pictures show the sliders' fills where their values put them and the armed reset
// spelling out its warning.
TEST_F(PauseTest, ShotsShowTheSlidersFillAndTheArmedReset) {
    using test_support::ink;
    // Gives a strip of the slider's track in screen coordinates, from and to being fractions of
    // its width: 0.5 to 0.95 is the part from the middle almost to the right end.
    auto track_part = [](const Slider& sl, float from, float to) {
        const Rect2 t = sl.track_rect();
        const Vec2 at = sl.to_global(t.pos);
        return Rect2{at.x + t.size.x * from, at.y, t.size.x * (to - from), t.size.y};
    };
    // what is drawn on the button's own fill, inside its border
    auto reset_ink = [&] {
        const Rect2 r = test_support::screen_rect(*pause->reset_btn);
        // Six pixels are taken off each side, hence 12 off the size, to keep the border out of the
        // count.
        const Rect2 inner{r.pos + Vec2(6, 6), r.size - Vec2(12, 12)};
        // Pixels are compared with the button's Normal background, so the count means something
        // only while the pointer is elsewhere and the frame has been drawn.
        return test_support::drawn(h, inner, pause->reset_btn->style(ButtonLook::Normal).bg);
    };
    h.frame();
    EXPECT_EQ(h.screen.save_png(test_support::shots_dir() / "pause.png"), 0);
    // Measured before the reset is armed, as the yardstick for the longer warning.
    const int calm_reset = reset_ink();

    press(pause->assist_btn);
    h.tree.click(track_point(*pause->music_slider, 0));
    h.tree.click(track_point(*pause->sfx_slider, 40));
    press(pause->reset_btn);
    h.tree.move({5, 5});   // the pointer off the buttons, so each shows its own look
    h.frame();
    EXPECT_EQ(h.screen.save_png(test_support::shots_dir() / "pause_switched_armed.png"), 0);

    const Slider& music = *pause->music_slider;
    const Slider& sfx = *pause->sfx_slider;
    // The area of the strip in pixels. At 40 % the fill covers the strip from 5 % to 30 % and ends
    // before the one from 50 % to 95 %, so the first must be mostly fill colour and the second
    // must have none.
    const float part = track_part(sfx, 0.05f, 0.3f).size.x * sfx.track_rect().size.y;
    EXPECT_GT(ink(h, track_part(sfx, 0.05f, 0.3f), sfx.fill_color), part * 0.8f) << "sound effects filled to 40 %";
    EXPECT_EQ(ink(h, track_part(sfx, 0.5f, 0.95f), sfx.fill_color), 0) << "and no further";
    EXPECT_EQ(ink(h, track_part(music, 0.1f, 0.95f), music.fill_color), 0) << "music at 0 has no fill";
    // The warning has 11 characters against 4 in the calm text, so more than twice the ink is
    // expected.
    EXPECT_GT(reset_ink(), calm_reset * 2) << "the armed reset spells out its warning";
}

}  // namespace
