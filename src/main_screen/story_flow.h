// Story scenes on the overlay layer and what leads to them: levelling up with its taunt
// and chapter, chapters completed with their rewards, the catch-up of chapters never
// seen, and the ending that opens endless mode. Where the day goes on after them is the
// screen's, through the hooks.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/records.h"
#include "main_screen/screen_mode.h"

class Dialogs;
class HudBar;
class OverlayStack;
class SaveFlow;
struct Services;

class StoryFlow final {
public:
    using Then = std::function<void()>;
    struct Hooks {
        std::function<void(ScreenMode)> set_mode;
        std::function<void()> apply_bgm;
        std::function<void()> start_day;
        std::function<void()> next_day;
        // True (and remembered for this player) the first time `what` happens.
        std::function<bool(const std::string& what)> first_time;
        std::function<void(std::string)> set_hint;
    };
    StoryFlow(Services& services, OverlayStack& overlays, Dialogs& dialogs, SaveFlow& saves, HudBar& hud,
              Hooks hooks)
        : services_(services), overlays_(overlays), dialogs_(dialogs), saves_(saves), hud_(hud),
          hooks_(std::move(hooks)) {}

    void play(const Record& entry, Then on_done);
    void upgrade();
    void after_upgrade();
    void story_complete(const std::string& story_id, bool from_start);
    // Plays the chapters owed before a day, if any and none are playing: true when it did.
    bool catch_up();
    bool catching_up() const { return catchup_running_; }
    void forget();

private:
    void play_pending_chapter();
    void play_next_catchup();
    void catchup_done(const std::string& cid);
    // Pays the chapter's reward, marks it seen and at the ending opens endless mode; saves.
    void complete_chapter(const std::string& story_id, bool ending);
    void enter(ScreenMode mode);

    Services& services_;
    OverlayStack& overlays_;
    Dialogs& dialogs_;
    SaveFlow& saves_;
    HudBar& hud_;
    Hooks hooks_;
    std::vector<std::string> catchup_queue_;
    bool catchup_running_ = false;
};
