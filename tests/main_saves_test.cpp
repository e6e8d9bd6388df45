// The save points of the flow around the save file, with real files in a temporary user
// folder: a broken save offers its backup and never destroys it, a failed save is told,
// a new day never leaves the last day's opening behind, purchases at the settlement are
// kept, nothing changes behind an overlay after the closing, a continued day shows the
// same card, and leaving mid-day asks first.
#include "main_screen/main_screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <set>

#include <sys/stat.h>

#include "main_screen_rig.h"
#include "screens/day_event_screen.h"
#include "screens/debug_panel.h"
#include "screens/title_screen.h"

using namespace main_rig;

namespace {

fs::path bak_of(const fs::path& save) { return SaveManager::backup_path(save); }

std::vector<std::string> broken_copies(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.find(".broken-") != std::string::npos) names.push_back(name);
    }
    return names;
}

// The last good game: day 7, level 4, 3210 coins, its chapters seen.
Record good_backup() {
    Record seen = Record::object();
    for (int i = 1; i <= 4; ++i) seen["ch" + std::to_string(i)] = true;
    for (int i = 2; i <= 4; ++i) seen["taunt_lv" + std::to_string(i)] = true;
    return {{"version", 2}, {"day", 7}, {"level", 4}, {"coins", 3210}, {"rep", 60}, {"served_total", 80},
            {"story_seen", seen}};
}

// A rig whose save folder already holds main and backup texts before the game starts.
std::function<void(Rig&)> files(std::optional<std::string> main_text, std::optional<std::string> bak_text) {
    return [=](Rig& r) {
        const fs::path save = r.fx.saves.save_path;
        if (main_text) write_file(save, *main_text);
        if (bak_text) write_file(bak_of(save), *bak_text);
    };
}

const std::string BROKEN = "{\n\t\"day\": 7,\n\t\"coins\": 32";

}  // namespace

// ---------------------------------------------------------------- a broken save

TEST(MainSavesBroken, TheBackupIsOfferedAndBecomesTheSave) {
    const std::string good = good_backup().dump(1, '\t');
    Rig r({}, built_game_dir(), files(BROKEN, good));
    ASSERT_EQ(r.m().mode(), Mode::TITLE);
    r.m()._on_continue();
    ASSERT_NE(r.dialog("info_dialog"), nullptr);
    EXPECT_EQ(r.dialog_text("info_dialog", "title"), "读档失败");
    for (const char* b : {"从备份恢复", "新游戏", "返回标题"}) EXPECT_TRUE(r.has_overlay_button(b)) << b;

    r.press("从备份恢复");
    EXPECT_EQ(r.st().day, 7);
    EXPECT_EQ(r.st().level, 4);
    EXPECT_EQ(r.st().coins, 3210);
    EXPECT_TRUE(r.m().mode() == Mode::EVENT || r.m().mode() == Mode::PLAY) << static_cast<int>(r.m().mode());
    EXPECT_EQ(rec::whole(r.save_doc(), "day"), 7);
    EXPECT_EQ(read_file(bak_of(r.fx.saves.save_path)), good);   // the backup is still the good copy
    const auto broken = broken_copies(r.fx.user_dir.path);
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(read_file(r.fx.user_dir.path / broken[0]), BROKEN);
}

// Whatever made the save unusable, a new game from the dialog asks first, and after it
// the good copy outlives the rotations of the new game's saves.
TEST(MainSavesBroken, ANewGameOverABrokenSaveKeepsTheBackup) {
    const std::string good = good_backup().dump(1, '\t');
    const std::string no_game[] = {BROKEN, "{\"foo\": 1}", "{\"version\": 99, \"name\": \"x\"}",
                                   "{\"coins\": \"many\", \"level\": [4], \"unlocked\": 5}"};
    for (const std::string& text : no_game) {
        SCOPED_TRACE(text);
        Rig r({}, built_game_dir(), files(text, good));
        r.m()._on_continue();
        ASSERT_TRUE(r.has_overlay_button("从备份恢复"));
        r.press("新游戏");
        ASSERT_NE(r.dialog("confirm_dialog"), nullptr);
        r.press("取消");   // nothing happened yet
        EXPECT_EQ(r.m().mode(), Mode::TITLE);
        EXPECT_EQ(read_file(r.fx.saves.save_path), text);

        r.m()._on_continue();
        r.press("新游戏");
        r.press("确定");
        EXPECT_EQ(r.st().day, 1);
        r.st().fast_mode = true;
        r.skip_stories();
        r.open_day();
        r.serve_day();
        r.m()._on_next_day();
        r.open_day();   // enough saves to rotate the backup twice
        std::vector<std::string> holding_good;
        for (const auto& e : fs::directory_iterator(r.fx.user_dir.path))
            if (read_file(e.path()) == good) holding_good.push_back(e.path().filename().string());
        ASSERT_EQ(holding_good.size(), 1u);
        EXPECT_TRUE(holding_good[0].starts_with("zhuoyu_save.json.bak-")) << holding_good[0];
    }
}

// Nothing usable at the save path (missing, a folder, a FIFO): a good backup still
// enables continue and is offered there.
TEST(MainSavesBroken, AGoodBackupIsReachableWhateverIsAtTheSavePath) {
    const std::string good = good_backup().dump(1, '\t');
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"missing", [](const fs::path&) {}},
        {"folder", [](const fs::path& p) { fs::create_directories(p); }},
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r({}, built_game_dir(), [&](Rig& rig) {
            c.make(rig.fx.saves.save_path);
            write_file(bak_of(rig.fx.saves.save_path), good);
        });
        auto* title = r.overlay_screen<TitleScreen>();
        ASSERT_NE(title, nullptr);
        EXPECT_FALSE(title->continue_btn->disabled());
        r.press(title->continue_btn->text());
        r.press("从备份恢复");
        EXPECT_EQ(r.st().day, 7);
        EXPECT_EQ(r.st().level, 4);
    }
}

// The dialog with three buttons keeps them inside its panel, and Escape goes back.
TEST(MainSavesBroken, TheDialogFitsItsButtonsAndEscapeGoesBack) {
    Rig r({}, built_game_dir(), files(BROKEN, good_backup().dump()));
    r.m()._on_continue();
    r.frame();
    Control* dialog = r.dialog("info_dialog");
    ASSERT_NE(dialog, nullptr);
    const Control* frame = nullptr;
    for (const auto& child : dialog->children())
        if (auto* c = dynamic_cast<const Control*>(child.get()); c && c->size().x == 640) frame = c;
    ASSERT_NE(frame, nullptr);
    const float left = frame->to_global({0, 0}).x;
    const float right = frame->to_global({frame->size().x, 0}).x;
    for (const char* name : {"restore", "yes", "no"}) {
        const auto* b = dynamic_cast<const Control*>(dialog->find_child(name));
        ASSERT_NE(b, nullptr) << name;
        EXPECT_GE(b->to_global({0, 0}).x, left) << name;
        EXPECT_LE(b->to_global({b->size().x, 0}).x, right) << name;
    }
    const auto* title = dynamic_cast<const Control*>(dialog->find_child("title"));
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->to_global({title->size().x / 2, 0}).x, 640, 1);

    r.input().key(Key::Escape);
    r.frame();
    EXPECT_EQ(r.dialog("info_dialog"), nullptr);
    EXPECT_EQ(r.m().mode(), Mode::TITLE);
    EXPECT_NE(r.overlay_screen<TitleScreen>(), nullptr);
}

// What the title says about a save it cannot use as it is.
TEST(MainSavesBroken, TheTitleSaysWhatIsWrongWithTheSave) {
    Rig r({}, built_game_dir(), files(Record{{"version", 99}, {"day", 5}, {"level", 3}}.dump(), std::nullopt));
    auto* title = r.overlay_screen<TitleScreen>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->continue_btn->text(), "继续游戏（Lv.3 · 第5天）");
    EXPECT_TRUE(title->note.starts_with("这个存档来自更新的版本")) << title->note;
    EXPECT_TRUE(title->note_label->visible());

    Rig plain;   // a good save says nothing
    EXPECT_EQ(plain.overlay_screen<TitleScreen>()->note, "");
}

namespace {

// Starts day after day until one draws a rival event for its card; that event's id, or
// "" when none did.
std::string start_a_day_with_a_rival_card(Rig& r) {
    std::string drawn;
    for (int day = 2; day < 40 && drawn.empty(); ++day) {
        r.m()._clear_overlay();
        r.st().day = day;
        r.m()._start_day();
        if (r.m().mode() == Mode::EVENT) drawn = rec::text(r.st().day_event, "id");
    }
    return drawn;
}

}  // namespace

// The day's card is in the save from the moment it is drawn: a kill while it is shown
// brings the same card back.
TEST(MainSavesLeaving, TheDrawnCardIsSavedWhenItIsDrawn) {
    Rig r;
    r.new_game_to_play();
    GameState& st = r.st();
    const std::string drawn = start_a_day_with_a_rival_card(r);
    ASSERT_FALSE(drawn.empty());
    // no leaving, no closing: what is on disk now is what a kill leaves
    EXPECT_EQ(rec::text(rec::object(r.save_doc(), "day_event"), "id"), drawn);
    EXPECT_EQ(rec::whole(r.save_doc(), "day"), st.day);
}

// Whatever lies at the save path, the title comes up, and a failed continue always
// leaves a new game and the way back to the title (and from there, quitting).
TEST(MainSavesBroken, NothingAtTheSavePathStopsTheTitle) {
    const struct {
        const char* name;
        std::function<void(Rig&)> prepare;
        bool backup_offered;
    } cases[] = {
        {"cut off, no backup", files(BROKEN, std::nullopt), false},
        {"cut off, broken backup", files(BROKEN, "[1, 2"), false},
        {"binary", files(std::string("\x89PNG\r\n\x1a\n\0\0", 10), std::nullopt), false},
        {"an array", files("[{\"day\": 3}]", good_backup().dump()), true},
        {"an empty object", files("{}", std::nullopt), false},
        {"nested too deep", files(std::string(5000, '[') + std::string(5000, ']'), std::nullopt), false},
        {"a folder", [](Rig& r) { fs::create_directories(r.fx.saves.save_path / "inside"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r({}, built_game_dir(), c.prepare);
        ASSERT_EQ(r.m().mode(), Mode::TITLE);
        ASSERT_NE(r.overlay_screen<TitleScreen>(), nullptr);
        EXPECT_TRUE(r.has_overlay_button("新游戏"));
        EXPECT_TRUE(r.has_overlay_button("退出"));
        r.m()._on_continue();
        EXPECT_EQ(r.has_overlay_button("从备份恢复"), c.backup_offered);
        EXPECT_TRUE(r.has_overlay_button("新游戏"));
        r.press("返回标题");
        EXPECT_EQ(r.m().mode(), Mode::TITLE);
        EXPECT_EQ(r.dialog("info_dialog"), nullptr);
        EXPECT_TRUE(r.has_overlay_button("退出"));
    }
}

// ---------------------------------------------------------------- a save that fails

TEST(MainSavesFailed, EachFailureIsToldAndTheNextSavePointTriesAgain) {
    Rig r;
    r.new_game_to_card();
    ASSERT_EQ(r.m().mode(), Mode::EVENT);
    const fs::path good_path = r.fx.saves.save_path;
    const fs::path blocked = r.fx.user_dir.path / "blocked.json";
    fs::create_directories(blocked / "inside");   // a folder where the file should go
    r.fx.saves.save_path = blocked;

    r.open_day();   // the day opening
    ASSERT_NE(r.dialog("save_failed_dialog"), nullptr);
    const std::string told = r.dialog_text("save_failed_dialog", "text");
    EXPECT_NE(told.find(r.fx.user_dir.path.string()), std::string::npos) << told;
    EXPECT_NE(told.find("无法写入存档"), std::string::npos) << told;
    r.press("知道了");
    EXPECT_EQ(r.dialog("save_failed_dialog"), nullptr);

    r.serve_day();   // the day closing
    ASSERT_EQ(r.m().mode(), Mode::SETTLE);
    EXPECT_NE(r.dialog("save_failed_dialog"), nullptr);
    r.press("知道了");

    r.fx.saves.save_path = good_path;   // the next save point succeeds and says nothing
    r.m()._on_next_day();
    r.open_day();
    EXPECT_EQ(r.dialog("save_failed_dialog"), nullptr);
    EXPECT_EQ(rec::whole(r.save_doc(), "day"), 2);

    r.fx.saves.save_path = blocked;   // the return to the title asks before the game is gone
    const Mode before = r.m().mode();
    r.m()._on_back_to_title();
    EXPECT_EQ(r.m().mode(), before);
    ASSERT_NE(r.dialog("save_failed_dialog"), nullptr);
    const std::string leaving = r.dialog_text("save_failed_dialog", "text");
    EXPECT_EQ(leaving.find("下一个存档点会再试一次"), std::string::npos) << leaving;
    EXPECT_NE(leaving.find("原因：存档位置上不是普通文件"), std::string::npos) << leaving;
    r.press("再试一次");   // still blocked: asked again
    ASSERT_NE(r.dialog("save_failed_dialog"), nullptr);
    r.fx.saves.save_path = good_path;
    r.press("再试一次");
    EXPECT_EQ(r.m().mode(), Mode::TITLE);
    EXPECT_EQ(r.dialog("save_failed_dialog"), nullptr);
    EXPECT_EQ(rec::whole(r.save_doc(), "day"), 2);

    r.m()._on_continue();
    r.fx.saves.save_path = blocked;   // and giving up leaves
    r.m()._on_back_to_title();
    r.press("不存了，返回标题");
    EXPECT_EQ(r.m().mode(), Mode::TITLE);
}

// The opening's save goes to the save thread: the click that opens the day leaves the
// write to it, and once done the save holds the opening.
TEST(MainSavesOpening, TheDayOpeningIsWrittenOnTheSaveThread) {
    Rig r;
    r.new_game_to_card();
    r.click(*r.overlay_button("开门营业 ▶"));
    const std::optional<bool> written = r.fx.saves.finish_background(true);
    ASSERT_TRUE(written.has_value()) << "written in the background";
    EXPECT_TRUE(*written);
    EXPECT_EQ(rec::whole(r.save_doc(), "day"), 1);
}

// The save points before a day opens (the next day, the drawn card) are written on the
// save thread too; a failure there is remembered, not put over the card, and the day
// opening that follows tries again and tells.
TEST(MainSavesOpening, TheNextDayAndItsCardAreWrittenOnTheSaveThread) {
    Rig r;
    r.new_game_to_play();
    r.serve_day();
    ASSERT_EQ(r.m().mode(), Mode::SETTLE);
    r.fx.saves.finish_background(true);
    r.m()._on_next_day();
    const std::optional<bool> written = r.fx.saves.finish_background(true);
    ASSERT_TRUE(written.has_value()) << "written in the background";
    EXPECT_TRUE(*written);
    EXPECT_EQ(rec::whole(r.save_doc(), "day"), 2);

    r.serve_day();
    const fs::path blocked = r.fx.user_dir.path / "blocked.json";
    fs::create_directories(blocked / "inside");
    r.fx.saves.save_path = blocked;
    r.m()._on_next_day();
    for (int i = 0; i < 30; ++i) r.frame();
    EXPECT_EQ(r.dialog("save_failed_dialog"), nullptr) << "told over the day's card";
    if (r.m().mode() == Mode::EVENT) r.open_day();
    for (int i = 0; i < 30 && !r.dialog("save_failed_dialog"); ++i) r.frame();
    EXPECT_NE(r.dialog("save_failed_dialog"), nullptr) << "the day opening tells";
}

// The browser's storage takes a copy after each save; when it refuses, the save had
// already gone well. Refused at once or later, the failure is told at a save point
// like a save that could not be written, with the storage's reason.
TEST(MainSavesFailed, AStorageThatRefusesItsCopyIsToldAtASavePoint) {
    Rig r;
    r.new_game_to_card();
    r.fx.saves.files_changed = [&r] { r.fx.saves.report_write_failure("存储拒绝"); };
    r.open_day();   // refused while the day opening is written, on the save thread
    for (int i = 0; i < 400 && !r.dialog("save_failed_dialog"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        r.frame();
    }
    ASSERT_NE(r.dialog("save_failed_dialog"), nullptr);
    EXPECT_NE(r.dialog_text("save_failed_dialog", "text").find("存储拒绝"), std::string::npos);
    r.press("知道了");

    r.fx.saves.files_changed = {};
    r.serve_day();   // storage back: the day closing says nothing
    ASSERT_EQ(r.m().mode(), Mode::SETTLE);
    EXPECT_EQ(r.dialog("save_failed_dialog"), nullptr);

    r.fx.saves.report_write_failure("存储拒绝");   // refused after the close had answered
    r.m()._on_back_to_title();   // the next save point asks before leaving
    ASSERT_NE(r.dialog("save_failed_dialog"), nullptr);
    EXPECT_NE(r.dialog_text("save_failed_dialog", "text").find("存储拒绝"), std::string::npos);
    r.press("不存了，返回标题");
    EXPECT_EQ(r.m().mode(), Mode::TITLE);
    r.m()._on_back_to_title();   // told once
    EXPECT_EQ(r.dialog("save_failed_dialog"), nullptr);
}

// ---------------------------------------------------------------- the day boundary

// A catch-up chapter before the next day's card: the window closing during it keeps the
// settled day, not the opening of the day before.
// The close's save is written beside the settlement, not in its frame; leaving at once
// still finds the closed day on disk, and the pages go back once per close, after it.
TEST(MainSavesBoundary, LeavingRightAfterTheCloseFindsTheClosedDaySaved) {
    const struct {
        const char* name;
        std::function<void(Rig&)> leave;
    } cases[] = {
        {"the window closes", [](Rig& r) { r.h.tree.close_requested.emit(); }},
        {"save and back to the title", [](Rig& r) { r.m()._on_back_to_title(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        int trims = 0;
        r.m().release_memory = [&] { ++trims; };
        r.new_game_to_play();
        r.serve_day();
        ASSERT_EQ(r.m().mode(), Mode::SETTLE);
        c.leave(r);
        const Record on_disk = Record::parse(r.save_text(), nullptr, false);
        ASSERT_TRUE(on_disk.is_object());
        EXPECT_EQ(rec::whole(on_disk, "day"), 2);
        EXPECT_GT(rec::whole(on_disk, "served_total"), 0);
        EXPECT_EQ(trims, 1);
        EXPECT_EQ(r.dialog("save_failed_dialog"), nullptr);
    }
}

TEST(MainSavesBoundary, EachCloseGivesThePagesBackOnce) {
    Rig r;
    int trims = 0;
    r.m().release_memory = [&] { ++trims; };
    r.new_game_to_play();
    for (int day = 1; day <= 2; ++day) {
        SCOPED_TRACE(day);
        r.serve_day();
        ASSERT_EQ(r.m().mode(), Mode::SETTLE);
        EXPECT_EQ(rec::whole(r.save_doc(), "day"), day + 1);   // reading waits for the write
        EXPECT_EQ(trims, day);
        r.m()._on_next_day();
        r.skip_stories();
        r.open_day();
        EXPECT_EQ(trims, day);
    }
}

TEST(MainSavesBoundary, ACatchUpAfterTheNextDayNeverWritesTheLastOpening) {
    Rig r;
    r.new_game_to_play();
    r.serve_day();
    ASSERT_EQ(r.m().mode(), Mode::SETTLE);
    r.st().story_seen.erase("ch1");   // owed again: it plays before day 2
    r.m()._on_next_day();
    ASSERT_EQ(r.m().mode(), Mode::STORY);
    r.h.tree.close_requested.emit();
    EXPECT_EQ(rec::whole(r.save_doc(), "day"), 2);
    EXPECT_GT(rec::whole(r.save_doc(), "served_total"), 0);
}

TEST(MainSavesBoundary, WhatIsBoughtAtTheSettlementIsSavedWhenTheOverlayCloses) {
    const struct {
        const char* name;
        std::function<void(Rig&)> open, close;
    } cases[] = {
        {"shop", [](Rig& r) { r.m()._open_shop(); }, [](Rig& r) { r.m()._close_shop(); }},
        {"debug panel", [](Rig& r) { r.m()._toggle_debug(); }, [](Rig& r) { r.m()._close_debug(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        r.new_game_to_play();
        r.serve_day();
        ASSERT_EQ(r.m().mode(), Mode::SETTLE);
        c.open(r);
        ASSERT_NE(r.m().mode(), Mode::SETTLE);
        r.st().coins -= 40;   // what a purchase does
        r.st().hired_staff = {"xiaochen"};
        c.close(r);
        ASSERT_EQ(r.m().mode(), Mode::SETTLE);
        const Record doc = r.save_doc();
        EXPECT_EQ(rec::whole(doc, "coins"), r.st().coins);
        EXPECT_EQ(rec::text_list(rec::list(doc, "hired_staff")), (std::vector<std::string>{"xiaochen"}));
        EXPECT_EQ(rec::whole(doc, "day"), r.st().day + 1);
    }
}

// A customer's departure still running when the day is closed (the debug panel's jump)
// never lets anyone in behind the pause at the settlement.
TEST(MainSavesBoundary, ADepartureOfTheClosedDayBringsNoOneAfterIt) {
    Rig r;
    r.new_game_to_play();
    r.st().fast_mode = false;   // the departure takes its real time
    r.reply_and_order();
    r.cook_and_plate();
    r.m().kitchen().press_serve();   // the 1.2 s + 0.55 s departure starts
    r.m()._toggle_debug();
    DebugPanel* debug = r.overlay_screen<DebugPanel>();
    ASSERT_NE(debug, nullptr);
    debug->skip_day_requested.emit();   // the panel's jump to the closing
    r.frame();
    ASSERT_EQ(r.m().mode(), Mode::SETTLE);
    r.fx.saves.finish_background(true);   // the close's write runs on its own thread
    const std::string settled = r.save_text();
    EXPECT_EQ(rec::whole(r.save_doc(), "day"), r.st().day + 1);
    r.m()._open_pause();
    ASSERT_EQ(r.m().mode(), Mode::PAUSE);
    r.run(3.0);
    EXPECT_FALSE(r.m().day_flow().has_customer());
    EXPECT_EQ(r.save_text(), settled);
    r.m()._close_pause();
    r.run(3.0);
    EXPECT_EQ(r.m().mode(), Mode::SETTLE);
    EXPECT_FALSE(r.m().day_flow().has_customer());
}

// ---------------------------------------------------------------- leaving mid-day

TEST(MainSavesLeaving, AContinuedDayShowsTheCardItDrew) {
    Rig r;
    r.new_game_to_play();
    GameState& st = r.st();
    const std::string drawn = start_a_day_with_a_rival_card(r);
    ASSERT_FALSE(drawn.empty());
    const rec::Whole day = st.day;
    r.open_day();
    ASSERT_EQ(r.m().mode(), Mode::PLAY);
    r.m()._on_back_to_title();
    EXPECT_EQ(rec::text(rec::object(r.save_doc(), "day_event"), "id"), drawn);

    std::set<std::string> shown;
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        st.rng.seed(seed);   // another roll would come out differently
        r.m()._on_continue();
        ASSERT_EQ(st.day, day);
        ASSERT_EQ(r.m().mode(), Mode::EVENT);
        ASSERT_NE(r.overlay_screen<DayEventScreen>(), nullptr);
        shown.insert(rec::text(st.day_event, "id"));
        r.m()._on_back_to_title();
    }
    EXPECT_EQ(shown, std::set<std::string>{drawn});

    // a document without the key continues as before: a card is drawn
    Record doc = r.save_doc();
    doc.erase("day_event");
    ASSERT_TRUE(r.fx.saves.save_dict(doc));
    r.m()._on_continue();
    EXPECT_EQ(st.day, day);
}

TEST(MainSavesLeaving, BackToTheTitleMidDayAsksFirst) {
    Rig r;
    r.new_game_to_play();
    r.serve_one();
    const std::string opening = r.save_text();
    r.m()._open_pause();
    r.press("存档并返回标题");
    ASSERT_NE(r.dialog("confirm_dialog"), nullptr);
    const std::string asked = r.dialog_text("confirm_dialog", "text");
    EXPECT_NE(asked.find("今天"), std::string::npos) << asked;
    EXPECT_NE(asked.find("不会保存"), std::string::npos) << asked;
    EXPECT_EQ(r.m().mode(), Mode::PAUSE);

    r.press("继续营业");
    EXPECT_EQ(r.dialog("confirm_dialog"), nullptr);
    EXPECT_EQ(r.m().mode(), Mode::PAUSE);

    r.press("存档并返回标题");
    r.press("返回标题");
    EXPECT_EQ(r.m().mode(), Mode::TITLE);
    EXPECT_EQ(rec::whole(r.save_doc(), "served_total"), rec::whole(Record::parse(opening), "served_total"));

    // at the settlement there is nothing to lose: no question
    Rig s;
    s.new_game_to_play();
    s.serve_day();
    s.m()._open_pause();
    s.press("存档并返回标题");
    EXPECT_EQ(s.dialog("confirm_dialog"), nullptr);
    EXPECT_EQ(s.m().mode(), Mode::TITLE);

    // the window closing mid-day stays silent and keeps the opening
    Rig w;
    w.new_game_to_play();
    const std::string w_opening = w.save_text();
    w.serve_one();
    w.h.tree.close_requested.emit();
    EXPECT_EQ(w.dialog("confirm_dialog"), nullptr);
    EXPECT_EQ(rec::whole(w.save_doc(), "served_total"), rec::whole(Record::parse(w_opening), "served_total"));
}
