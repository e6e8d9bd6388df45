// The first screen: the game's name over the title art, new game, continue (with a
// one-line summary of the save) and quit. It never touches the save, the state or
// the mode; the main screen reacts to its three events.
#pragma once

#include "engine/button.h"
#include "engine/control.h"
#include "engine/label.h"
#include "engine/signal.h"
#include "engine/texture_rect.h"
#include "game/records.h"
#include "ui/services.h"

class TitleScreen final : public Control {
public:
    explicit TitleScreen(Services& services);

    // Stores the values and builds the screen (once). note says what is wrong with the
    // save, when something is ("" otherwise).
    void setup(bool p_has_save, const Record& p_save_info, std::string p_note = "");

    // Each plays "click", then raises its event; continue only with a save.
    void _on_new_game_pressed();
    void _on_continue_pressed();
    void _on_quit_pressed();

    Signal<> new_game_pressed;
    Signal<> continue_pressed;
    Signal<> quit_pressed;

    bool has_save = false;
    Record save_info = Record::object();  // the SaveDocument; only level and day are read
    std::string note;

    // What continue will load, as the button says it: the level and day as the game
    // reads them, a huge day shortened so it fits.
    static std::string summary_of(const Record& save_info);

    Button* new_game_btn = nullptr;
    Button* continue_btn = nullptr;
    Button* quit_btn = nullptr;
    TextureRect* title_art = nullptr;
    Label* note_label = nullptr;

    void enter_tree() override;

private:
    void _build();
    void _apply_save();

    Services& services_;
    bool built_ = false;
};
