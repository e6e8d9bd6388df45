// The player's own settings across the main flows: the title follows them from its first
// frame, a new game, a continued save and a save reset leave them as they are, the save
// carries their on/off reading, and the first start over an older save takes over what
// that save had switched off.
#include "main_screen/main_screen.h"

#include <gtest/gtest.h>

#include <sstream>

#include "main_screen_rig.h"
#include "screens/pause_screen.h"
#include "screens/title_screen.h"
#include "support/services_fixture.h"
#include "ui/boot.h"
#include "ui/settings.h"

using namespace main_rig;

namespace {

// Checks the player's settings at the level of the sound backend, the settings file, the save
// document and the game state, so that a change reaching just one of them shows up. The first two
// tests drive a whole main screen through the rig, with the settings put in place by a callback
// handed to its constructor. The last two build Boot directly over a temporary user folder that
// already holds a save. The two helpers read the same backend voice, the one at index
// PLAYER_COUNT, which is where these tests look for the music.
bool music_playing(Rig& r) { return r.fx.audio.backend().is_playing(AudioManager::PLAYER_COUNT); }
double music_db(Rig& r) { return r.fx.audio.backend().volume_db(AudioManager::PLAYER_COUNT); }

}  // namespace

TEST(MainSettings, TheTitleFollowsTheMusicVolumeFromItsFirstFrame) {
    for (int volume : {0, 50, 100}) {
        SCOPED_TRACE(volume);
        Rig r({}, built_game_dir(), [volume](Rig& rig) { rig.fx.settings.music_volume = volume; });
        ASSERT_EQ(r.m().mode(), Mode::TITLE);
        r.run(2.0);
        if (volume == 0) {
            EXPECT_FALSE(music_playing(r)) << "the title is silent";
            EXPECT_EQ(r.fx.audio.current_bgm, "");
            continue;
        }
        EXPECT_TRUE(music_playing(r));
        EXPECT_EQ(r.fx.audio.current_bgm, "night");
        // The player's volume is an offset in decibels on top of the fixed music level, so 50 and
        // 100 are both measured from BGM_VOLUME_DB.
        EXPECT_NEAR(music_db(r), AudioManager::BGM_VOLUME_DB + Settings::volume_db(volume), 1e-9);
    }
}

TEST(MainSettings, ANewGameAContinueAndASaveResetKeepThePlayersSettings) {
    Rig r({}, built_game_dir(), [](Rig& rig) {
        Settings& s = rig.fx.settings;
        s.music_volume = 0;
        s.sfx_volume = 30;
        s.ambience_volume = 0;
        s.assist = true;
        ASSERT_TRUE(s.save());
    });
    // Taken before any flow runs, so each later check compares with the player's choice and not
    // with the result of the previous step.
    const Record kept = r.fx.settings.to_record();
    // A second Settings is loaded from the user folder each time, which catches a flow that
    // rewrites the file but leaves memory alone. The volumes 0, 30 and 0 must read as music off,
    // effects on and loops off: any level above zero counts as on.
    auto expect_kept = [&](const char* when) {
        EXPECT_EQ(r.fx.settings.to_record(), kept) << when;
        EXPECT_EQ(Settings(r.fx.user_dir.path).to_record(), kept) << when << ": the file too";
        EXPECT_FALSE(r.st().music_on) << when;
        EXPECT_TRUE(r.st().sfx_on) << when;
        EXPECT_TRUE(r.st().assist) << when << ": the kitchen reads it off the state";
        EXPECT_FALSE(r.fx.audio.bgm_enabled) << when;
        EXPECT_FALSE(r.fx.audio.loops_enabled) << when;
    };

    r.new_game_to_play();
    expect_kept("after a new game");
    EXPECT_FALSE(music_playing(r));
    // the save keeps an on/off reading of the settings for older readers
    const Record doc = r.save_doc();
    // Each fallback is the opposite of the expected value, so a key absent from the save fails the
    // check instead of passing by default.
    EXPECT_FALSE(rec::flag(doc, "music_on", true));
    EXPECT_TRUE(rec::flag(doc, "sfx_on", false));
    EXPECT_TRUE(rec::flag(doc, "assist", false));

    // a save whose switches say otherwise does not override them
    Record other = doc;
    // All three switches are flipped against the settings, so taking over even one of them on
    // continue would break expect_kept.
    other["music_on"] = true;
    other["sfx_on"] = false;
    other["assist"] = false;
    ASSERT_TRUE(r.fx.saves.save_dict(other));
    r.m()._show_title();
    r.m()._on_continue();
    r.frame();
    expect_kept("after a continue");
    r.skip_stories();
    r.open_day();
    ASSERT_EQ(r.m().mode(), Mode::PLAY);

    r.m()._open_pause();
    r.frame();
    PauseScreen* pause = r.overlay_screen<PauseScreen>();
    ASSERT_NE(pause, nullptr);
    // The same pointer serves both clicks, so the pause screen has to outlive the first one.
    r.click(*pause->reset_btn);
    r.click(*pause->reset_btn);
    r.frame();
    ASSERT_EQ(r.m().mode(), Mode::TITLE);
    ASSERT_FALSE(r.fx.saves.has_save());
    expect_kept("after a save reset");
    r.run(1.0);
    EXPECT_FALSE(music_playing(r)) << "the title after the reset is silent too";

    r.new_game_to_play();
    expect_kept("after the next new game");
}

TEST(MainSettings, TheFirstStartOverAnOlderSaveTakesOverItsSwitchesOnce) {
    test_support::TempDir user;
    std::ostringstream out, err;
    {
        test_support::ServicesFixture older;   // a save written before the settings file
        older.state.new_game();
        older.state.music_on = false;
        older.state.assist = true;
        // Written through a manager on the user folder, not the fixture's own, because that folder
        // is the one both Boots open.
        ASSERT_TRUE(SaveManager(user.path, out, err).save_dict(older.state.to_save_dict()));
    }
    {
        Boot boot(test_support::shipped_game_dir(), user.path, make_silent_audio_backend(), out, err);
        // A switch that was off becomes volume 0 and one left on becomes 100, since the save holds
        // no level in between.
        EXPECT_EQ(boot.settings.music_volume, 0);
        EXPECT_EQ(boot.settings.sfx_volume, 100);
        EXPECT_TRUE(boot.settings.assist);
        EXPECT_FALSE(boot.audio.bgm_enabled) << "the sound follows the taken-over settings at once";
        // The save still says music off, so a second takeover would bring this 70 back to 0.
        boot.settings.music_volume = 70;   // the player turns it up again
        ASSERT_TRUE(boot.settings.save());
    }
    Boot again(test_support::shipped_game_dir(), user.path, make_silent_audio_backend(), out, err);
    EXPECT_EQ(again.settings.music_volume, 70) << "the old save is not read a second time";
    EXPECT_TRUE(again.audio.bgm_enabled);
}

TEST(MainSettings, TheScreenshotRunTakesOverAnOlderSavesSwitchesWithoutWritingThem) {
    test_support::TempDir user;
    std::ostringstream out, err;
    {
        test_support::ServicesFixture older;
        older.state.new_game();
        older.state.music_on = false;
        ASSERT_TRUE(SaveManager(user.path, out, err).save_dict(older.state.to_save_dict()));
    }
    // Boot is not handed these arguments, and its settings are examined as soon as it is built, so
    // this line has to stay ahead of it.
    Args args({"--capture-all"});
    Boot boot(test_support::shipped_game_dir(), user.path, make_silent_audio_backend(), out, err);
    EXPECT_EQ(boot.settings.music_volume, 0);
    EXPECT_FALSE(std::filesystem::exists(user.path / Settings::FILE_NAME));
}
