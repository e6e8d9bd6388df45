// The first screen: the game's name over the title art, new game, continue (with a
// one-line summary of the save) and quit. It never touches the save, the state or
// the mode; the main screen reacts to its three events.
#pragma once

#include "engine/button.h"
#include "engine/control.h"
#include "engine/signal.h"
#include "engine/texture_rect.h"
#include "game/records.h"
#include "ui/services.h"

class TitleScreen final : public Control {
public:
    explicit TitleScreen(Services& services);

    // Stores both values and builds the screen (once).
    void setup(bool p_has_save, const Record& p_save_info);

    // Each plays "click", then raises its event; continue only with a save.
    void _on_new_game_pressed();
    void _on_continue_pressed();
    void _on_quit_pressed();

    Signal<> new_game_pressed;
    Signal<> continue_pressed;
    Signal<> quit_pressed;

    bool has_save = false;
    Record save_info = Record::object();  // the SaveDocument; only level and day are read

    Button* new_game_btn = nullptr;
    Button* continue_btn = nullptr;
    Button* quit_btn = nullptr;
    TextureRect* title_art = nullptr;

    void enter_tree() override;

private:
    void _build();
    void _apply_save();

    Services& services_;
    bool built_ = false;
};
