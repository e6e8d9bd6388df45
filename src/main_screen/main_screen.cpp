#include "main_screen/main_screen.h"

#include <algorithm>

#include "engine/button.h"
#include "engine/color_rect.h"
#include "engine/label.h"
#include "engine/platform.h"
#include "engine/scene_tree.h"
#include "game/data_manager.h"
#include "game/game_state.h"
#include "game/save_manager.h"
#include "main_screen/first_order_guide.h"
#include "main_screen/play_layout.h"
#include "panels/hud.h"
#include "panels/kitchen.h"
#include "panels/lobby.h"
#include "ui/audio_manager.h"
#include "ui/game_folder_notice.h"
#include "ui/services.h"
#include "ui/settings.h"
#include "ui/ui_kit.h"

MainScreen::MainScreen(Services& services, Opening opening)
    : services_(services),
      play_(PlayLayout::add_play(*this)),
      _background(PlayLayout::add_background(play_)),
      hud_(play_.add_child<HudBar>(services)),
      lobby_(play_.add_child<LobbyPanel>(services)),
      kitchen_(play_.add_child<KitchenPanel>(services)),
      hint_label_(PlayLayout::add_strip(play_)),
      guide_(add_child<FirstOrderGuide>(lobby_, kitchen_)),
      overlay_(add_child<Control>()),
      overlays_(overlay_),
      day_flow_(services.state),
      save_points_(services.state),
      dialogs_(services, overlays_),
      saves_(services, dialogs_, save_points_, _no_save, {[this] { return mode_; }, [this] { _show_title(); }}),
      title_(services, overlays_, dialogs_, saves_, _no_save,
             {[this] { _do_new_game(); }, [this](const Record& doc) { _continue_with(doc); }}),
      story_(services, overlays_, dialogs_, saves_, hud_,
             {[this](Mode m) { mode_ = m; }, [this] { _apply_bgm(); }, [this] { _start_day(); },
              [this] { _on_next_day(); }, [this](const std::string& what) { return _first_time(what); },
              [this](std::string text) { _set_bottom_hint(std::move(text)); }}),
      day_overlays_(services, overlays_, saves_, hud_, lobby_, kitchen_,
                    {[this] { return mode_; }, [this](Mode m) { mode_ = m; }, [this] { _apply_bgm(); },
                     [this] { _on_plated(); }, [this] { _resume_tick(); }, [this] { _refresh_settlement(); },
                     [this] { _on_pause_back_to_title(); }, [this] { _on_reset_and_title(); },
                     [this] { _on_settings_changed(); }, [this] { _on_debug_skip_day(); }}) {
    release_memory = release_free_memory;
    set_full();
    set_mouse_filter(MouseFilter::Ignore);
    set_theme(UiKit::make_theme(20));
    _apply_settings();   // before the title: music at 0 % keeps it silent

    UiKit::place(hud_, {0, 0}, {1280, 64});
    UiKit::place(lobby_, {0, 64}, LOBBY_SIZE);
    UiKit::place(kitchen_, {768, 64}, KITCHEN_SIZE);
    // its ground covers it: while the dining room moves, the still kitchen is one copy
    kitchen_.set_layer(Control::Layer::Opaque);
    hud_.set_layer(Control::Layer::Opaque);
    overlay_.set_full();
    overlay_.set_mouse_filter(MouseFilter::Ignore);
    // Not a kept layer: a screen on it fades as a layer of its own, and a still one is
    // cheaper drawn over the kept play screen than put down from a second picture.
    overlay_.set_name("overlay");

    _wire_panels();

    // The player's save belongs to the real content: on the built-in fallback it is
    // neither continued nor written (the title tells why).
    if (on_fallback_content(services_.data)) {
        _no_save = true;
        services_.saves.read_only = true;
    }

    if (opening == Opening::TITLE) _show_title();
}

MainScreen::~MainScreen() = default;

void MainScreen::_wire_panels() {
    auto guard = life();
    set_key_hints(services_.settings.key_hints);
    hud_.help_pressed.connect(guard, [this] { _open_help(); });
    hud_.settings_pressed.connect(guard, [this] { _open_pause(); });
    hud_.shop_pressed.connect(guard, [this] { _open_shop(); });
    lobby_.reply_selected.connect(guard, [this](int index, bool correct) { _on_reply_selected(index, correct); });
    lobby_.cooking_requested.connect(guard, [this] { _on_cooking_requested(); });
    kitchen_.served.connect(guard, [this](const Record& result) { _on_dish_served(result); });
    kitchen_.plated.connect(guard, [this] { _on_plated(); });
    guide_.can_show = [this] { return mode_ == Mode::PLAY && !overlays_.covered(); };
    guide_.reduce_motion = [this] { return services_.settings.reduce_motion; };
    guide_.ended.connect(guard, [this] { _on_guide_ended(); });
    guide_.ingredient_name = [this](const std::string& id) { return services_.data.ingredient_name(id); };
    kitchen_.refused.connect(guard, [this] { guide_.say_again(); });
    // the bar's pending part counts what was thrown away
    kitchen_.discarded.connect(guard, [this] { hud_.refresh(); });
}

void MainScreen::_maybe_start_guide() {
    if (services_.settings.guide_done || guide_.active()) return;
    guide_.start();
}

bool MainScreen::_first_time(const std::string& what) {
    std::vector<std::string>& seen = services_.settings.firsts_seen;
    if (std::find(seen.begin(), seen.end(), what) != seen.end()) return false;
    seen.push_back(what);
    if (!_no_save) services_.settings.save();
    return true;
}

void MainScreen::_on_guide_ended() {
    services_.settings.guide_done = true;
    // the screenshot run leaves the player's files alone
    if (!_no_save) services_.settings.save();
}

void MainScreen::enter_tree() {
    Control::enter_tree();
    if (_signals_connected || !tree()) return;
    _signals_connected = true;
    tree()->close_requested.connect(life(), [this] { _on_window_close(); });
    // A phone may kill the app in the background without another word.
    tree()->entering_background.connect(life(), [this] {
        _on_focus_lost();
        saves_.save_quit_safe();
    });
    tree()->focus_lost.connect(life(), [this] { _on_focus_lost(); });
    tree()->device_changed.connect(life(), [this](InputDevice d) { _on_input_device_changed(d); });
    _on_input_device_changed(tree()->last_device());
}

void MainScreen::_on_window_close() {
    saves_.save_quit_safe();
#ifndef __EMSCRIPTEN__
    // a page that is left ends anyway; one kept for going back must still play
    request_quit(0);
#endif
}

void MainScreen::process(double dt) {
    Control::process(dt);
    saves_.finish_background();
    if (mode_ == Mode::PLAY && kitchen_.is_busy()) kitchen_.set_patience(lobby_.patience_ratio());
}

// ---------------------------------------------------------------- modes and music

std::string MainScreen::_bgm_for_mode(Mode m, Mode beneath) {
    switch (m) {
    case Mode::PLAY: return "day";
    case Mode::EVENT: return "tension";
    case Mode::PAUSE:
    case Mode::DEBUG:
        // beneath is PLAY or SETTLE; never recurse into an overlay mode
        return beneath == Mode::PLAY ? "day" : "night";
    case Mode::TITLE:
    case Mode::STORY:
    case Mode::SETTLE:
    case Mode::UPGRADE:
    case Mode::SHOP: return "night";
    }
    return "night";
}

void MainScreen::_apply_settings() {
    services_.settings.mirror_into(services_.state);
    services_.audio.apply_settings();
}

void MainScreen::_apply_bgm() { services_.audio.play_bgm(_bgm_for_mode(mode_, overlays_.beneath())); }

void MainScreen::_set_bottom_hint(std::string text) { hint_label_.set_text(std::move(text)); }

void MainScreen::_clear_overlay() {
    overlays_.clear();
    play_.show();   // whatever comes next lies over the play screen, or is it
}

void MainScreen::_day_wait(double sec, Then then) {
    if (!day_node_) {
        day_node_ = &add_child<Node>();
        day_node_->set_name("day");
    }
    day_node_->after(services_.state.fast_mode ? 0.001 : sec, std::move(then));
}

void MainScreen::_leave_day() {
    if (!day_node_) return;
    day_node_->cancel_timers();
    // freed after the frame: a wait of its own may be what left the day
    if (tree()) day_node_->queue_free();
    else remove_child(*day_node_);
    day_node_ = nullptr;
}

// ---------------------------------------------------------------- title flows

void MainScreen::_show_title() {
    mode_ = Mode::TITLE;
    guide_.drop();
    services_.audio.stop_all_loops();
    save_points_.forget();
    _pending_end_day = false;
    story_.forget();
    _leave_day();
    hud_.closed_day_target.reset();

    _clear_overlay();
    lobby_.reset_lobby();
    lobby_.apply_stage_background();
    kitchen_.abort_order();

    hud_.hide();
    _set_bottom_hint("");

    title_.show_screen();
    // The title covers the whole play screen: beneath it nothing is drawn, and no
    // picture of the play screen is made for a start that may end at the title.
    play_.hide();
    _apply_bgm();
}

void MainScreen::_do_new_game() {
    GameState& st = services_.state;
    _clear_overlay();
    save_points_.forget();
    _pending_end_day = false;

    title_.save_reset = false;
    st.new_game();
    st.pending_story = "ch1";
    _apply_settings();   // the new game's defaults give way to the player's own
    st.fast_mode = false;
    saves_.save_now();

    hud_.show();
    hud_.refresh();
    lobby_.apply_stage_background();
    lobby_.refresh_staff();

    _play_story(services_.data.story_entry("ch1"), [this] { _on_story_complete("ch1", true); });
}

void MainScreen::_continue_with(const Record& doc) {
    GameState& st = services_.state;
    _apply_settings();   // the save's copy of the switches gives way to the settings
    save_points_.continue_from(doc);

    _clear_overlay();
    hud_.show();
    hud_.refresh();
    lobby_.apply_stage_background();
    lobby_.refresh_staff();

    const std::string pending = st.pending_story;
    const Record& entry = services_.data.story_entry(pending);
    if (!pending.empty() && !st.story_seen.contains(pending) && !rec::is_empty(entry)) {
        _play_story(entry, [this, pending] { _on_story_complete(pending, true); });
        return;
    }
    st.pending_story = "";
    _start_day();
}
