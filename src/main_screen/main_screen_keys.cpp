// The play screen's keys: back and pause, help and the debug panel, what the dining room
// and the kitchen take while nothing lies over them, the key labels and the device in
// hand, and the window lost during a day.
#include "engine/button.h"
#include "engine/label.h"
#include "engine/platform.h"
#include "engine/scene_tree.h"
#include "main_screen/first_order_guide.h"
#include "main_screen/main_screen.h"
#include "main_screen/play_layout.h"
#include "panels/hud.h"
#include "panels/kitchen.h"
#include "panels/lobby.h"

bool MainScreen::unhandled_key(const KeyEvent& ev) {
    // the phone's back key is Escape's twin (a controller's B arrives as Escape itself)
    const bool back = ev.key == Key::Escape || ev.key == Key::AcBack;
    if (back || ev.key == Key::Pause) {
        if (ev.repeat) return true;
        // a question over the pause is answered first: Escape is its safe choice
        if (overlays_.dialog_on_top()) {
            if (back && tree()) FocusRing::back(*this, tree()->screen_size());
            return true;
        }
        switch (mode_) {
        case Mode::PAUSE:
        case Mode::DEBUG:
            // over help too: Escape closes what is open, as its own button would
            day_overlays_.close();
            break;
        case Mode::PLAY:
            // the guide's own way out comes first; the next Escape pauses
            if (back && guide_.visible() && guide_.active()) {
                if (guide_.escape_skips()) guide_.skip();
            } else {
                _open_pause();
            }
            break;
        case Mode::SETTLE: _open_pause(); break;
        default:
            // the shop, the day's card, the level-up and the dialogs: their one safe
            // button, if they have one
            if (back && tree()) FocusRing::back(*this, tree()->screen_size());
            break;
        }
        return true;
    }
    if (ev.key == Key::F2) {
        if (!ev.repeat) _toggle_debug();
        return true;
    }
    // F1, and a controller's Back, which arrives as F1
    if (ev.key == Key::F1) {
        if (!ev.repeat) _toggle_help();
        return true;
    }
    // the dining room's and the kitchen's own keys, while nothing lies over them
    if (mode_ == Mode::PLAY && !overlays_.covered()) return lobby_.key_pressed(ev) || kitchen_.key_pressed(ev);
    return false;
}

void MainScreen::set_key_hints(bool on) {
    lobby_.set_key_hints(on);
    kitchen_.set_key_hints(on);
}

void MainScreen::_on_input_device_changed(InputDevice device) {
    lobby_.set_input_device(device);
    kitchen_.set_input_device(device);
    PlayLayout::name_pause_key(*this, device);
}

// Losing the window during a running day stops the heat and the patience behind the
// pause; coming back leaves it open for the player to close.
void MainScreen::_on_focus_lost() {
    if (mode_ == Mode::PLAY) _open_pause();
}
