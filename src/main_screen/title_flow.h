// The title and the ways out of it: the title screen built from what the save holds,
// the question before a new game over a save, a continue that fails and its dialog,
// a new game over a broken save, and the restore from the backup. What a new game or
// a continue then does to the day is the screen's, through the hooks.
#pragma once

#include <functional>

#include "game/records.h"

class Dialogs;
class OverlayStack;
class SaveFlow;
struct Services;

class TitleFlow final {
public:
    struct Hooks {
        std::function<void()> new_game;
        std::function<void(const Record& doc)> continue_with;
    };
    // `no_save` is the screen's switch: while it is set no save is touched.
    TitleFlow(Services& services, OverlayStack& overlays, Dialogs& dialogs, SaveFlow& saves, const bool& no_save,
              Hooks hooks)
        : services_(services), overlays_(overlays), dialogs_(dialogs), saves_(saves), no_save_(no_save),
          hooks_(std::move(hooks)) {}

    // The title screen over what is shown; its presses come back here.
    void show_screen();
    void ask_new_game();
    void continue_game();
    void confirm_new_game_over_broken(bool keep_backup);
    // Loads the backup after a failed continue, makes it the save and goes on with it.
    void restore_backup();
    void quit();

    // the player reset the save in this run: the backup left beside it is not offered
    bool save_reset = false;

private:
    Services& services_;
    OverlayStack& overlays_;
    Dialogs& dialogs_;
    SaveFlow& saves_;
    const bool& no_save_;
    Hooks hooks_;
};
