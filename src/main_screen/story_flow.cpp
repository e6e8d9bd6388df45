/*
 * Runs two chains of scenes that move on by callback, so a method usually returns before its scene
 * has been watched. After a level-up the chain goes from the upgrade screen to the rival's taunt,
 * the pending chapter and then the next day. The catch-up chain takes owed chapters from a queue
 * one by one and then starts the day. Both show scenes through play, and story_seen keeps a
 * finished scene from coming again.
 */
#include "main_screen/story_flow.h"

#include <memory>

#include "game/data_manager.h"
#include "game/game_state.h"
#include "main_screen/dialogs.h"
#include "main_screen/overlay_stack.h"
#include "main_screen/save_flow.h"
#include "main_screen/story_scenes.h"
#include "panels/hud.h"
#include "screens/story_screen.h"
#include "screens/upgrade_screen.h"
#include "ui/audio_manager.h"
#include "ui/services.h"
#include "ui/text_format.h"

void StoryFlow::enter(ScreenMode mode) {
    // The mode goes first because apply_bgm is given none of its own.
    hooks_.set_mode(mode);
    hooks_.apply_bgm();
}

bool StoryFlow::catch_up() {
    if (catchup_running_) return false;
    std::vector<std::string> missing = services_.state.missing_chapters();
    if (missing.empty()) return false;
    catchup_queue_ = std::move(missing);
    // Raised before the first chapter: if no queued id can be played, play_next_catchup lowers it
    // within this call, and raising it afterwards would leave it stuck.
    catchup_running_ = true;
    play_next_catchup();
    return true;
}

void StoryFlow::forget() {
    catchup_queue_.clear();
    catchup_running_ = false;
}

// ---------------------------------------------------------------- story scenes

void StoryFlow::play(const Record& entry, Then on_done) {
    // Nothing to show: the callback runs inside this call, with mode and music untouched. Callers
    // must have their own state ready before they call.
    if (rec::is_empty(entry) || rec::list(entry, "lines").empty()) {
        if (on_done) on_done();
        return;
    }
    enter(ScreenMode::STORY);

    const std::string id = rec::text(entry, "id", "");
    // Comes after enter, whose apply_bgm would otherwise replace the tension track.
    if (id.starts_with("taunt")) services_.audio.play_bgm("tension");

    auto screen = std::make_unique<StoryScreen>(services_);
    screen->setup(entry, services_.data.story_art(id), story_scenes::portrait(services_.data, id));
    auto& story = overlays_.show(std::move(screen));
    story.finished.connect(story.life(), [this, on_done = std::move(on_done)] {
        // The layer is cleared before on_done, since on_done may show the next screen and a later
        // clear would take that one away.
        overlays_.clear();
        if (on_done) on_done();
    });
}

// ---------------------------------------------------------------- level-up and chapters

void StoryFlow::upgrade() {
    GameState& st = services_.state;
    if (!st.can_upgrade()) return;
    Record info = st.do_upgrade();

    std::string chapter = GameState::chapter_for_level(st.level);
    // Kept in the state because the chapter plays only after the upgrade screen and the taunt;
    // play_pending_chapter reads it there.
    if (!st.story_seen.contains(chapter)) st.pending_story = chapter;

    // Has to precede save_boundary below, which picks its document by the current mode.
    enter(ScreenMode::UPGRADE);
    services_.audio.play("levelup");
    hud_.refresh();
    if (hooks_.first_time("level_up")) {
        std::string names;
        // The separator goes before each name but the first: A and B give "A、B", and no names
        // leave the text empty for the other hint.
        for (const std::string& n : rec::text_list(rec::list(info, "unlocked_names"))) names += (names.empty() ? "" : "、") + n;
        hooks_.set_hint(names.empty() ? "第一次升级：新店面的下一级目标已经写在状态栏右上。"
                                       : text_format("第一次升级：新菜 %s 进了菜单，食材篮也多了；下一级目标在状态栏右上。", {names}));
    }
    saves_.save_boundary();

    overlays_.clear();
    auto screen = std::make_unique<UpgradeScreen>(services_);
    screen->setup(info);
    auto& up = overlays_.show(std::move(screen));
    up.finished.connect(up.life(), [this] { after_upgrade(); });
}

void StoryFlow::after_upgrade() {
    GameState& st = services_.state;
    enter(ScreenMode::UPGRADE);

    // At level 7 this is "taunt_lv7", the same id taunt_scene puts in its entry.
    std::string taunt_id = text_format("taunt_lv%d", {st.level});
    if (!rec::is_empty(services_.data.rival_taunt(st.level)) && !st.story_seen.contains(taunt_id)) {
        Record scene = story_scenes::taunt_scene(services_.data, st.level);
        // Checked here because play would call back at once for a scene without lines, and the
        // callback marks it as seen.
        if (!rec::list(scene, "lines").empty()) {
            // The chapter follows from the callback, so the return below is needed to keep it from
            // starting twice.
            play(scene, [this, taunt_id] {
                services_.state.story_seen[taunt_id] = true;
                play_pending_chapter();
            });
            return;
        }
    }
    // a taunt without lines is not marked as seen
    play_pending_chapter();
}

void StoryFlow::play_pending_chapter() {
    GameState& st = services_.state;
    // After a taunt the mode is still STORY with the tension track; this puts both back.
    enter(ScreenMode::UPGRADE);

    const std::string pending = st.pending_story;
    const Record& entry = services_.data.story_entry(pending);
    // An empty id, a chapter already seen or one without an entry goes straight to the next day.
    if (!pending.empty() && !st.story_seen.contains(pending) && !rec::is_empty(entry)) {
        play(entry, [this, pending] { story_complete(pending, false); });
        return;
    }
    hooks_.next_day();
}

void StoryFlow::story_complete(const std::string& story_id, bool from_start) {
    GameState& st = services_.state;
    // Asked before complete_chapter changes the state, and handed on to it.
    const bool ending = st.is_ending_chapter(story_id);
    complete_chapter(story_id, ending);

    Then next = from_start ? Then(hooks_.start_day) : Then(hooks_.next_day);
    if (!ending) {
        next();
        return;
    }
    hooks_.set_mode(ScreenMode::UPGRADE);
    auto rec_of = [&st](const char* key) {
        // find adds nothing to the records; a missing one prints as 0.
        auto it = st.records.find(key);
        return it == st.records.end() ? rec::Whole{0} : it->second;
    };
    std::string records_line = text_format("当前纪录：最高日营收 %d · 最高连击 %d · 最长营业 %d 天",
                                           {rec_of("best_day_revenue"), rec_of("best_combo"), rec_of("best_days")});
    // The next day waits in the button, so the game stays on the ending until the player presses
    // it.
    dialogs_.show(DialogScreen::NOTICE, "info_dialog", story_scenes::ENDING_TITLE,
                 story_scenes::ending_text(std::string(story_scenes::ENDLESS_LINE) + "\n" + records_line), services_.data.ending_bg_path())
        .add_button(story_scenes::ENDING_BUTTON, std::move(next), "yes");
}

void StoryFlow::play_next_catchup() {
    GameState& st = services_.state;
    while (!catchup_queue_.empty()) {
        // Copied and taken off the queue before playing: erase ends the reference from front, and
        // a chapter without lines calls back at once and re-enters this method, which must then
        // find the next id.
        std::string id = catchup_queue_.front();
        catchup_queue_.erase(catchup_queue_.begin());
        if (id.empty() || st.story_seen.contains(id)) continue;
        const Record& entry = services_.data.story_entry(id);
        if (rec::is_empty(entry)) {
            // a chapter the catalogue lacks counts as seen, so it is never owed again
            st.story_seen[id] = true;
            continue;
        }
        play(entry, [this, id] { catchup_done(id); });
        return;
    }
    // Lowered first, so start_day runs with catching_up() already false.
    catchup_running_ = false;
    hooks_.start_day();
}

void StoryFlow::catchup_done(const std::string& cid) {
    // a catch-up ends the game only with the last chapter itself
    const bool ending = cid == "ch10";
    complete_chapter(cid, ending);
    if (ending) {
        std::string body = std::string("最后一章补上了：满嘴香关门大吉，灼语食堂成了全城名店。\n\n") + story_scenes::ENDLESS_LINE;
        // catchup_running_ stays true while this dialog is up, so catch_up answers false until the
        // button starts the day.
        dialogs_.show(DialogScreen::NOTICE, "info_dialog", story_scenes::ENDING_TITLE, body).add_button(story_scenes::ENDING_BUTTON, [this] {
            catchup_running_ = false;
            hooks_.start_day();
        }, "yes");
        return;
    }
    play_next_catchup();
}

void StoryFlow::complete_chapter(const std::string& story_id, bool ending) {
    // The state changes first, so the status bar and the saved document both show the completed
    // chapter.
    services_.state.complete_chapter(story_id, ending);
    hud_.refresh();
    saves_.save_boundary();
}
