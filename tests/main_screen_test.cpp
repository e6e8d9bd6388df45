// The main screen's frame: start-up and layout, the music of each mode, the title's
// three flows with their questions, story scenes with the rival's faces, the dialogs,
// the waits, the keys in every mode and the window's close request.
#include "main_screen/main_screen.h"

#include <gtest/gtest.h>

#include "main_screen/story_scenes.h"
#include "main_screen_rig.h"
#include "screens/day_event_screen.h"
#include "screens/debug_panel.h"
#include "screens/help_screen.h"
#include "screens/pause_screen.h"
#include "screens/settlement_screen.h"
#include "screens/shop_screen.h"
#include "screens/story_screen.h"
#include "screens/title_screen.h"
#include "ui/settings.h"

using namespace main_rig;

namespace {

// A save of a game in progress, written as the game writes it.
void write_save(Rig& r, const std::function<void(GameState&)>& shape) {
    // Shapes the save on the rig's own live state: a fresh game first, so shape only has to set
    // what differs, then the document goes to disk. It runs from the rig's before hook, so the
    // file is there when the title is built.
    GameState& st = r.st();
    st.new_game();
    if (shape) shape(st);
    ASSERT_TRUE(r.fx.saves.save_dict(st.to_save_dict()));
    // Puts the live state back to a fresh game. A later check that finds the saved values then
    // knows they were read from disk and not left over from here.
    st.new_game();
}

}  // namespace

// ---------------------------------------------------------------- start-up

TEST(MainScreenStart, LaysOutThePlayScreenUnderTheTitle) {
    Rig r;
    MainScreen& m = r.m();
    struct Place {
        const char* what;
        const Control* c;
        Vec2 pos, size;
    };
    // The panels tile the 1280-wide screen: the dining room takes 0 to 768 and the kitchen 768 to
    // 1280. Both start under the 64-high status bar and end at 64 + 612 = 676, which leaves the
    // hint line its strip from 684 to 712.
    const Place places[] = {
        {"status bar", &m.hud(), {0, 0}, {1280, 64}},
        {"dining room", &m.lobby(), {0, 64}, MainScreen::LOBBY_SIZE},
        {"kitchen", &m.kitchen(), {768, 64}, MainScreen::KITCHEN_SIZE},
        {"hint line", &m.hint_label(), {16, 684}, {1040, 28}},
        {"overlay layer", &m.overlay(), {0, 0}, {1280, 720}},
    };
    for (const Place& p : places) {
        EXPECT_EQ(p.c->position(), p.pos) << p.what;
        EXPECT_EQ(p.c->size(), p.size) << p.what;
    }
    // The table above compares the panels with these constants themselves, so their real values
    // are pinned here; otherwise a changed constant would pass unnoticed.
    EXPECT_EQ(MainScreen::LOBBY_SIZE, Vec2(768, 612));
    EXPECT_EQ(MainScreen::KITCHEN_SIZE, Vec2(512, 612));
    auto* keys = dynamic_cast<Label*>(m.find_child("key_label"));
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->text(), "Esc 暂停");
    // The hint line ends at 16 + 1040 = 1056, so the key label starts 4 pixels after it. Widening
    // one means moving the other.
    EXPECT_EQ(keys->position(), Vec2(1060, 686));
    ASSERT_TRUE(m.own_theme().has_value());
    EXPECT_EQ(m.own_theme()->font_size, 20);

    EXPECT_EQ(m.mode(), Mode::TITLE);
    EXPECT_FALSE(m.hud().visible());
    EXPECT_EQ(r.hint(), "");
    ASSERT_NE(r.overlay_screen<TitleScreen>(), nullptr);
    EXPECT_FALSE(r.overlay_screen<TitleScreen>()->has_save);
    EXPECT_EQ(r.fx.audio.current_bgm, "night");
    EXPECT_FALSE(r.fx.saves.has_save());
    EXPECT_FALSE(MainScreenProbe(m).no_save());
    // the overlay layer takes the pointer first: a click on the title's button reaches it
    r.press("新游戏");
    EXPECT_EQ(m.mode(), Mode::STORY);
}

TEST(MainScreenStart, ThePlayersSettingsReachTheSoundServiceAndTheStateAtStart) {
    // The settings have to be in place before the main screen is constructed, since the test
    // expects them to be taken over at start; the hook is the only point in the rig between the
    // services and the screen. A volume of 0 counts as switched off, for the service and the state
    // alike.
    Rig r({}, built_game_dir(), [](Rig& rig) {
        rig.fx.settings.music_volume = 0;
        rig.fx.settings.sfx_volume = 0;
        rig.fx.settings.assist = true;
    });
    EXPECT_FALSE(r.fx.audio.enabled);
    EXPECT_FALSE(r.fx.audio.bgm_enabled);
    EXPECT_FALSE(r.st().music_on);
    EXPECT_FALSE(r.st().sfx_on);
    EXPECT_TRUE(r.st().assist);
}

TEST(MainScreenMusic, EachModeHasItsTrack) {
    Rig r;
    MainScreen& m = r.m();
    struct Row {
        Mode mode;
        Mode prev;
        const char* track;
    };
    // The mode beneath decides the track just for pause and debug: over play they keep "day", over
    // the settlement "night". The shop has two rows to show that it plays "night" over either.
    const Row rows[] = {
        {Mode::TITLE, Mode::PLAY, "night"},   {Mode::STORY, Mode::PLAY, "night"},
        {Mode::PLAY, Mode::SETTLE, "day"},    {Mode::SETTLE, Mode::PLAY, "night"},
        {Mode::UPGRADE, Mode::PLAY, "night"}, {Mode::PAUSE, Mode::PLAY, "day"},
        {Mode::PAUSE, Mode::SETTLE, "night"}, {Mode::DEBUG, Mode::PLAY, "day"},
        {Mode::DEBUG, Mode::SETTLE, "night"}, {Mode::SHOP, Mode::PLAY, "night"},
        {Mode::SHOP, Mode::SETTLE, "night"},  {Mode::EVENT, Mode::PLAY, "tension"},
    };
    for (const Row& row : rows) {
        // The mode beneath is set before the music is applied, so the live path works from the
        // same pair as the static choice. Each row checks both: the track that is chosen and the
        // one the sound service then holds.
        MainScreenProbe(m).set_beneath(row.prev);
        EXPECT_EQ(MainScreen::_bgm_for_mode(row.mode, row.prev), row.track) << static_cast<int>(row.mode);
        m.stage_mode(row.mode);
        m._apply_bgm();
        EXPECT_EQ(r.fx.audio.current_bgm, row.track) << static_cast<int>(row.mode);
    }
}

// ---------------------------------------------------------------- title flows

TEST(MainScreenTitle, NewGameWithoutASaveStartsAtOnceAndWritesIt) {
    Rig r;
    // Switched on only so that the check below can show a new game switching it off again.
    r.st().fast_mode = true;
    r.press("新游戏");
    MainScreen& m = r.m();
    EXPECT_EQ(r.dialog("confirm_dialog"), nullptr);
    EXPECT_EQ(m.mode(), Mode::STORY);
    EXPECT_FALSE(r.st().fast_mode);
    EXPECT_TRUE(m.hud().visible());
    ASSERT_NE(r.overlay_screen<StoryScreen>(), nullptr);
    EXPECT_EQ(rec::text(r.overlay_screen<StoryScreen>()->entry, "id"), "ch1");

    // The chapter is already on disk as owed while its scene is still showing, so a game left
    // during the scene can play it on the next continue.
    Record doc = r.save_doc();
    EXPECT_EQ(rec::whole(doc, "day"), 1);
    EXPECT_EQ(rec::text(doc, "pending_story"), "ch1");
    EXPECT_EQ(rec::whole(doc, "coins"), 0);
}

// The title covers the whole play screen, which is not drawn beneath it; every way
// out of the title brings it back, and every way back to the title hides it again.
TEST(MainScreenTitle, ThePlayScreenIsDrawnOnlyWhenNoTitleCoversIt) {
    Rig r;
    MainScreen& m = r.m();
    r.st().fast_mode = true;
    const auto play_shown = [&m] { return m.lobby().is_visible_in_tree() && m.kitchen().is_visible_in_tree(); };
    EXPECT_FALSE(play_shown()) << "at the start";
    r.press("新游戏");
    EXPECT_EQ(m.mode(), Mode::STORY);
    EXPECT_TRUE(play_shown()) << "after a new game";
    m._on_back_to_title();
    r.frame();
    EXPECT_EQ(m.mode(), Mode::TITLE);
    EXPECT_FALSE(play_shown()) << "back at the title";

    // A second rig over its own save, because the first one started without any. Day 3 makes it a
    // game in progress.
    Rig saved({}, built_game_dir(), [](Rig& rig) { write_save(rig, [](GameState& st) { st.day = 3; }); });
    EXPECT_FALSE(saved.m().lobby().is_visible_in_tree()) << "at the start over a save";
    saved.m()._on_continue();
    saved.frame();
    // The day may open with a card, a story or play, depending on the data, so the test asks only
    // that the title has been left.
    EXPECT_NE(saved.m().mode(), Mode::TITLE);
    EXPECT_TRUE(saved.m().lobby().is_visible_in_tree()) << "after a continue";
}

TEST(MainScreenTitle, NewGameOverASaveAsksFirst) {
    Rig r({}, built_game_dir(), [](Rig& rig) {
        // Day 5 and 777 coins differ from a new game's day 1 and 0 coins, so a kept save and an
        // overwritten one cannot be confused.
        write_save(rig, [](GameState& st) {
            st.day = 5;
            st.coins = 777;
        });
    });
    MainScreen& m = r.m();
    ASSERT_TRUE(r.overlay_screen<TitleScreen>()->has_save);
    // The raw text is kept, so that cancelling can be shown to leave the file unchanged to the
    // byte.
    const std::string before = r.save_text();

    r.press("新游戏");
    Control* ask = r.dialog("confirm_dialog");
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(m.mode(), Mode::TITLE);
    auto bodies = r.all<Label>(*ask);
    bool asked = false;
    for (Label* l : bodies) asked |= l->text() == "已有存档：新游戏会覆盖当前进度。\n确定要重新开始吗？";
    EXPECT_TRUE(asked);
    Button* yes = r.overlay_button("确定");
    Button* no = r.overlay_button("取消");
    ASSERT_TRUE(yes && no);
    // Global positions are read only after a layout pass, which places the new dialog. The left
    // button runs from 440 to 620, so 40 pixels separate it from the right one at 660.
    r.h.tree.layout();
    EXPECT_EQ(yes->to_global({0, 0}), Vec2(440, 390));
    EXPECT_EQ(no->to_global({0, 0}), Vec2(660, 390));
    EXPECT_EQ(yes->size(), Vec2(180, 52));

    // The press that opened the question may still be sounding. Running the sound clock far ahead
    // ends it, so the click heard below belongs to the cancel button.
    r.quiet();
    r.press("取消");
    EXPECT_TRUE(r.sounded("click"));
    EXPECT_EQ(r.dialog("confirm_dialog"), nullptr);
    EXPECT_EQ(m.mode(), Mode::TITLE);
    EXPECT_EQ(r.save_text(), before);
    // Neither the title nor the question loads the save: the live state is still at the fresh
    // game's day 1, not the file's day 5.
    EXPECT_EQ(r.st().day, 1);

    r.press("新游戏");
    r.press("确定");
    EXPECT_EQ(m.mode(), Mode::STORY);
    EXPECT_EQ(rec::whole(r.save_doc(), "day"), 1);
    EXPECT_EQ(rec::whole(r.save_doc(), "coins"), 0);
}

TEST(MainScreenTitle, ABrokenSaveWithoutABackupOffersANewGameOrTheTitle) {
    // An empty file, JSON cut short, valid JSON that is not an object, and an object with no
    // fields: reading fails at a different stage for each, yet the player must get the same
    // dialog.
    const char* texts[] = {"", "{ not json", "[1, 2]", "{}"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Rig r({}, built_game_dir(),
              [text](Rig& rig) { write_file(rig.fx.saves.save_path, text); });
        MainScreen& m = r.m();
        // The button's wording is taken from the title itself, so the test holds whatever the
        // label says.
        r.press(r.overlay_screen<TitleScreen>()->continue_btn->text());
        ASSERT_NE(r.dialog("info_dialog"), nullptr);
        EXPECT_EQ(r.dialog_text("info_dialog", "title"), "读档失败");
        EXPECT_EQ(r.dialog_text("info_dialog", "text"), "存档损坏或不存在，先开一局新游戏吧。");
        EXPECT_NE(r.dialog("info_dialog")->find_child("yes"), nullptr);
        EXPECT_NE(r.dialog("info_dialog")->find_child("no"), nullptr);         // back to the title
        EXPECT_EQ(r.dialog("info_dialog")->find_child("restore"), nullptr);    // no backup to offer
        EXPECT_EQ(m.mode(), Mode::TITLE);

        // the dialog's own button asks first, like the title's
        r.press("新游戏");
        // Where the title and the dialog carry the same text, overlay_button keeps the last match
        // in tree order, which is the topmost one. The question comes up because a file exists,
        // even though it cannot be read.
        ASSERT_NE(r.dialog("confirm_dialog"), nullptr);
        r.press("确定");
        EXPECT_EQ(m.mode(), Mode::STORY);
        EXPECT_EQ(rec::text(r.save_doc(), "pending_story"), "ch1");
    }
}

TEST(MainScreenTitle, ContinuePlaysAnOwedChapterOrGoesStraightToTheDay) {
    struct Row {
        const char* pending;
        bool seen;
        bool plays;
    };
    // An owed chapter plays only if it is known and not yet seen. The other rows are one already
    // seen, none owed, and "ch99", an id the story data is expected not to have.
    const Row rows[] = {{"ch2", false, true}, {"ch2", true, false}, {"", false, false}, {"ch99", false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.pending) + (row.seen ? " seen" : ""));
        Rig r({}, built_game_dir(), [&row](Rig& rig) {
            write_save(rig, [&row](GameState& st) {
                st.level = 2;
                st.day = 3;
                st.coins = 100;
                st.story_seen = {{"ch1", true}};
                // ch2 is owed by level 2: unless the row plays it, it has been seen
                if (row.seen || !row.plays) st.story_seen["ch2"] = true;
                st.pending_story = row.pending;
            });
        });
        MainScreen& m = r.m();
        m._on_continue();
        r.frame();
        // The live state was reset to a fresh game after the save was written, so day 3 and level
        // 2 can only have come from the file.
        EXPECT_EQ(r.st().day, 3);
        EXPECT_EQ(r.st().level, 2);
        EXPECT_TRUE(m.hud().visible());
        if (row.plays) {
            EXPECT_EQ(m.mode(), Mode::STORY);
            ASSERT_NE(r.overlay_screen<StoryScreen>(), nullptr);
            r.skip_stories();
            const Record& reward = rec::object(r.fx.data.story_entry("ch2"), "reward");
            // Skipping with Escape still pays the chapter's reward, on top of the saved 100 coins.
            // The amount is read from the game's data, so rebalancing it does not break the test.
            EXPECT_EQ(r.st().coins, 100 + rec::whole(reward, "coins"));
            EXPECT_TRUE(r.st().story_seen.contains("ch2"));
            // the chapter was owed by the saved day, which is the day that opens
            EXPECT_EQ(r.st().day, 3);
        } else {
            EXPECT_EQ(r.overlay_screen<StoryScreen>(), nullptr);
            // An owed chapter that does not play is still struck off, so it is not carried from
            // save to save, and the untouched 100 coins show that no reward was paid for it.
            EXPECT_EQ(r.st().pending_story, "");
            EXPECT_EQ(r.st().coins, 100);
        }
        EXPECT_TRUE(m.mode() == Mode::EVENT || m.mode() == Mode::PLAY);
    }
}

TEST(MainScreenTitle, QuitEndsTheProgramWithoutWritingAtTheTitle) {
    Rig r;
    r.press("退出");
    // The request is kept outside the rig; the rig's Args clears it on destruction, so it does not
    // leak into the next test.
    EXPECT_TRUE(quit_requested());
    EXPECT_EQ(quit_status(), 0);
    EXPECT_FALSE(r.fx.saves.has_save());
}

// ---------------------------------------------------------------- story scenes

TEST(MainScreenStory, TauntScenesShowTheRivalsFaceAndPlayTension) {
    // Declared before the rig, so the folder is removed only after everything reading from it has
    // gone.
    ArtGameDir art({"assets/sprites/characters/char_hemanchang_angry.png",
                    "assets/sprites/characters/char_hemanchang_smug.png",
                    "assets/sprites/characters/char_hemanchang_worried.png", "assets/sprites/story/story_ch3.png"});
    Rig r({}, art.path());
    MainScreen& m = r.m();
    struct Row {
        rec::Whole level;
        const char* face;
    };
    // The levels sit at the edges of three bands: 2 to 5 angry, 6 to 8 smug, 9 and 10 worried.
    // Moving a boundary by one level fails a row.
    const Row rows[] = {{2, "angry"}, {5, "angry"}, {6, "smug"}, {8, "smug"}, {9, "worried"}, {10, "worried"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        // Each round starts from a cleared overlay, another mode and the "day" track, so the
        // scene, mode and music found below were all set by this call and not left from the round
        // before.
        m._clear_overlay();
        m.stage_mode(Mode::UPGRADE);
        r.fx.audio.play_bgm("day");
        m._play_story(story_scenes::taunt_scene(r.fx.data, row.level), {});
        r.frame();
        EXPECT_EQ(m.mode(), Mode::STORY);
        StoryScreen* story = r.overlay_screen<StoryScreen>();
        ASSERT_NE(story, nullptr);
        EXPECT_EQ(story->portrait_path, r.fx.data.boss_expression_path(row.face));
        // Two empty paths would also pass the comparison above, so a picture must really have been
        // found.
        EXPECT_FALSE(story->portrait_path.empty());
        EXPECT_EQ(r.fx.audio.current_bgm, "tension");
    }

    // a chapter: no boss face, its own illustration, and the night track
    m._clear_overlay();
    m._play_story(r.fx.data.story_entry("ch3"), {});
    r.frame();
    StoryScreen* story = r.overlay_screen<StoryScreen>();
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->portrait_path, "");
    EXPECT_EQ(story->art_path, "assets/sprites/story/story_ch3.png");
    // "tension" was still playing from the last taunt, so this also shows a chapter changing the
    // track back.
    EXPECT_EQ(r.fx.audio.current_bgm, "night");
}

TEST(MainScreenStory, AScenePlaysToItsEndAndThenTheContinuation) {
    Rig r;
    MainScreen& m = r.m();
    int done = 0;
    m.stage_mode(Mode::UPGRADE);
    // The counter tells when the continuation runs: 0 while the scene is showing, 1 once it has
    // been skipped to its end.
    m._play_story(r.fx.data.story_entry("ch2"), [&done] { ++done; });
    EXPECT_EQ(done, 0);
    r.skip_stories();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(r.overlay_count(), 0u);

    // nothing to play: the continuation runs at once and the mode stays
    const Record empty_lines = {{"id", "ch2"}, {"lines", Record::array()}};
    // An entry without any fields and one with an empty list of lines are treated alike. No frame
    // is run here, so the continuation has to be called inside _play_story.
    for (const Record& entry : {Record::object(), empty_lines}) {
        m.stage_mode(Mode::UPGRADE);
        m._play_story(entry, [&done] { ++done; });
        EXPECT_EQ(m.mode(), Mode::UPGRADE);
        EXPECT_EQ(r.overlay_count(), 0u);
    }
    // One call from the real scene and one from each of the two empty entries.
    EXPECT_EQ(done, 3);
}

// ---------------------------------------------------------------- waits

TEST(MainScreenWait, FastModeShortensEveryWait) {
    struct Row {
        bool fast;
        double before, by;
    };
    // With fast mode the two-second wait is over within a single frame. Without it, nothing has
    // fired at 1.9 seconds and it has by 2.05; the margins absorb the steps of 1/60.
    const Row rows[] = {{true, 0.0, 1.0 / 60}, {false, 1.9, 2.05}};
    for (const Row& row : rows) {
        Rig r;
        r.st().fast_mode = row.fast;
        int fired = 0;
        r.m()._day_wait(2.0, [&fired] { ++fired; });
        r.run(row.before);
        EXPECT_EQ(fired, 0) << row.fast;
        r.run(row.by - row.before);
        EXPECT_EQ(fired, 1) << row.fast;
    }
}

// A day's wait runs on under an overlay; once the day is left it never reaches the next one.
TEST(MainScreenWait, AWaitLastsAsLongAsItsDay) {
    struct Row {
        const char* what;
        std::function<void(MainScreen&)> go;
        bool kept;
    };
    const Row rows[] = {
        {"pause opened", [](MainScreen& m) { m._open_pause(); }, true},
        {"closed", [](MainScreen& m) { m._end_day(); }, false},
        {"back to the title", [](MainScreen& m) { m._on_back_to_title(); }, false},
        {"next day started", [](MainScreen& m) { m._start_day(); }, false},
    };
    for (const Row& row : rows) {
        Rig r;
        r.new_game_to_play();
        MainScreen& m = r.m();
        // new_game_to_play leaves fast mode on, which would let the waits end almost at once. Off,
        // both last their full half second.
        r.st().fast_mode = false;
        int fired = 0;
        // The two waits add different amounts, so one number tells which of them fired: 1 + 10 =
        // 11 if the first was kept, 10 if it was dropped with its day.
        m._day_wait(0.5, [&fired] { ++fired; });
        row.go(m);
        if (row.kept) {
            EXPECT_EQ(m.mode(), Mode::PAUSE);
        }
        m._day_wait(0.5, [&fired] { fired += 10; });   // one asked for afterwards always runs
        // 0.6 seconds covers both waits, since no time passes between asking for the first and the
        // second.
        r.run(0.6);
        EXPECT_EQ(fired, row.kept ? 11 : 10) << row.what;
    }
}

// ---------------------------------------------------------------- keys

TEST(MainScreenKeys, EscapeAndF2InEveryMode) {
    struct Row {
        const char* name;
        std::function<void(Rig&)> reach;
        Key key;
        Mode after;
    };
    auto title = [](Rig&) {};
    auto play = [](Rig& r) { r.new_game_to_play(); };
    auto settle = [](Rig& r) {
        r.new_game_to_play();
        r.m()._end_day();
    };
    auto card = [](Rig& r) { r.new_game_to_card(); };
    auto shop = [](Rig& r) {
        r.new_game_to_play();
        r.m()._open_shop();
    };
    auto pause = [](Rig& r) {
        r.new_game_to_play();
        r.m()._open_pause();
    };
    auto upgrade = [](Rig& r) {
        r.new_game_to_play();
        r.m()._end_day();
        // Coins, reputation and customers served are raised far enough for the level-up to be
        // granted; without them _on_upgrade would not reach the mode this row starts from.
        r.st().coins = 5000;
        r.st().rep = 500;
        r.st().served_total = 500;
        r.m()._on_upgrade();
    };
    auto debug = [](Rig& r) {
        r.new_game_to_play();
        r.m()._toggle_debug();
    };
    const Row rows[] = {
        // Escape takes the one safe way on: the card opens the day, the level-up goes on
        // to its chapter, the shop closes
        {"title", title, Key::Escape, Mode::TITLE},     {"card", card, Key::Escape, Mode::PLAY},
        {"upgrade", upgrade, Key::Escape, Mode::STORY}, {"shop", shop, Key::Escape, Mode::PLAY},
        {"play", play, Key::Escape, Mode::PAUSE},       {"settle", settle, Key::Escape, Mode::PAUSE},
        {"pause", pause, Key::Escape, Mode::PLAY},      {"debug", debug, Key::Escape, Mode::PLAY},
        {"title F2", title, Key::F2, Mode::TITLE},      {"pause F2", pause, Key::F2, Mode::PAUSE},
        {"card F2", card, Key::F2, Mode::EVENT},        {"play F2", play, Key::F2, Mode::DEBUG},
        {"settle F2", settle, Key::F2, Mode::DEBUG},    {"debug F2", debug, Key::F2, Mode::PLAY},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rig r;
        row.reach(r);
        r.frame();
        // The key goes through the tree, as a player's does, so a shown overlay screen can take it
        // before the main screen's own handler.
        r.input().key(row.key);
        r.frame();
        EXPECT_EQ(r.m().mode(), row.after);
        // a held key repeats without acting again
        Mode held = r.m().mode();
        r.input().key(row.key, true);
        r.frame();
        // In the "play" row the first Escape pauses; if the repeat acted too, it would resume, and
        // holding the key would flicker between the two modes.
        EXPECT_EQ(r.m().mode(), held);
    }
}

TEST(MainScreenKeys, EscapeIsConsumedWhateverTheModeAndOtherKeysPass) {
    Rig r;
    MainScreen& m = r.m();
    // stage_mode sets the mode without opening its screen, and the handler is called directly, so
    // this is the main screen's own answer. It returns true, the key being used up, and leaves the
    // mode alone, for a first press and a repeat.
    for (Mode mode : {Mode::TITLE, Mode::STORY, Mode::EVENT, Mode::UPGRADE, Mode::SHOP}) {
        m.stage_mode(mode);
        EXPECT_TRUE(m.unhandled_key({Key::Escape, key_mod::NONE, false})) << static_cast<int>(mode);
        EXPECT_TRUE(m.unhandled_key({Key::Escape, key_mod::NONE, true})) << static_cast<int>(mode);
        EXPECT_EQ(m.mode(), mode);
    }
    EXPECT_FALSE(m.unhandled_key({Key::Space, key_mod::NONE, false}));
    EXPECT_FALSE(m.unhandled_key({Key::A, key_mod::NONE, false}));
}

TEST(MainScreenKeys, EscapeTwiceDuringPlayPausesAndResumes) {
    Rig r;
    r.new_game_to_play();
    MainScreen& m = r.m();
    // A customer must be waiting, so that the pause really interrupts service and not an empty
    // room.
    ASSERT_FALSE(rec::is_empty(m.day_flow().current_customer));
    r.input().key(Key::Escape);
    r.frame();
    EXPECT_EQ(m.mode(), Mode::PAUSE);
    EXPECT_NE(r.overlay_screen<PauseScreen>(), nullptr);
    r.input().key(Key::Escape);
    r.frame();
    EXPECT_EQ(m.mode(), Mode::PLAY);
    EXPECT_EQ(r.overlay_screen<PauseScreen>(), nullptr);
}

TEST(MainScreenKeys, EscapeOverHelpClosesHelp) {
    Rig r;
    r.new_game_to_play();
    MainScreen& m = r.m();
    m._open_help();
    r.frame();
    ASSERT_NE(r.overlay_screen<HelpScreen>(), nullptr);
    r.input().key(Key::Escape);
    r.frame();
    // A single Escape does one thing: it closes help and does not go on to open the pause screen
    // as well.
    EXPECT_EQ(m.mode(), Mode::PLAY);
    EXPECT_EQ(r.overlay_screen<HelpScreen>(), nullptr);
}

// ---------------------------------------------------------------- leaving

TEST(MainScreenLeaving, TheWindowClosesWithTheQuitSafeSave) {
    {
        Rig r;
        r.h.tree.close_requested.emit();
        EXPECT_TRUE(quit_requested());
        EXPECT_FALSE(r.fx.saves.has_save()) << "nothing is written at the title";
    }
    {
        // The first rig has gone by now and cleared its quit request, so the one checked below
        // comes from this rig's close.
        Rig r;
        r.new_game_to_play();
        // Taken as the day opens, before anyone is served; save_text waits for the background
        // write, so the file is complete.
        const std::string opening = r.save_text();
        const rec::Whole coins = r.st().coins;
        r.serve_one();
        // The live coins must have moved away from the saved ones, or the check that the file
        // still holds the old amount would prove nothing.
        ASSERT_GT(r.st().coins, coins);
        r.h.tree.close_requested.emit();
        EXPECT_TRUE(quit_requested());
        EXPECT_EQ(quit_status(), 0);
        // Closing in mid-day writes the state from the start of the day, so the coins just earned
        // are not in the file and the day is played again from its opening.
        EXPECT_EQ(rec::whole(r.save_doc(), "coins"), coins);
        EXPECT_EQ(r.save_doc(), MainScreenProbe(r.m()).day_start_save());
        // Compared as parsed documents, so differences in spacing do not count.
        EXPECT_EQ(r.save_doc(), nlohmann::json::parse(opening));
    }
}

TEST(MainScreenLeaving, APhoneGoingToTheBackgroundSavesTheSameWay) {
    Rig r;
    r.new_game_to_play();
    r.serve_one();
    r.h.tree.entering_background.emit();
    // Going to the background saves but must not end the program, since the player may come back
    // to it.
    EXPECT_FALSE(quit_requested());
    EXPECT_EQ(r.save_doc(), MainScreenProbe(r.m()).day_start_save());
}

// ---------------------------------------------------------------- pictures

// The dialogs and the longest hint line, for people to look at (shots/main_screen_*.png).
TEST(MainScreenShots, DialogsAndTheLongestHint) {
    const fs::path dir = fs::path(ZHUOYU_BUILD_DIR) / "shots";
    fs::create_directories(dir);
    {
        // The empty function means no shaping: the save is a plain new game, which is enough to
        // make the title ask.
        Rig r({}, built_game_dir(), [](Rig& rig) { write_save(rig, {}); });
        r.press("新游戏");
        r.run(0.2);
        EXPECT_EQ(r.h.screen.save_png(dir / "main_screen_confirm.png"), 0);
    }
    {
        Rig r({}, built_game_dir(), [](Rig& rig) { write_file(rig.fx.saves.save_path, "{"); });
        r.m()._on_continue();
        r.run(0.2);
        EXPECT_EQ(r.h.screen.save_png(dir / "main_screen_load_failed.png"), 0);
    }
    {
        Rig r;
        r.new_game_to_play();
        // Staff are written straight into the state, which does not redraw the dining room, hence
        // the refresh. A hired helper is part of the setup for the longest cooking hint.
        r.st().hired_staff = {"xiaochen"};
        r.m().lobby().refresh_staff();
        r.reply_and_order();
        r.run(0.2);
        const Label& hint = r.m().hint_label();
        // the whole line fits the strip beside the key label
        EXPECT_LE(hint.text_size().x, hint.size().x) << hint.text();
        EXPECT_EQ(r.h.screen.save_png(dir / "main_screen_cooking_hint.png"), 0);
    }
}
