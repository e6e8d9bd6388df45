// The root of the play scene and the only owner of the game's flow: it builds the
// pieces and wires them, and keeps the mode machine with its music and the day loop.
// The day's rules are DayFlow's, what a save point writes is SavePoints' and when it is
// told SaveFlow's, the title's ways out are TitleFlow's, story scenes and chapters
// StoryFlow's, the overlays over the day DayOverlays' (on the OverlayStack), the frame
// PlayLayout's, and the screenshot run is CaptureRun's, which drives the game through
// the operations below. The panels' events, the capture run and the tests call them by
// the names the flow is described with; tests read the state through MainScreenProbe.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/control.h"
#include "game/day_flow.h"
#include "game/records.h"
#include "game/save_points.h"
#include "main_screen/day_overlays.h"
#include "main_screen/dialogs.h"
#include "main_screen/overlay_stack.h"
#include "main_screen/save_flow.h"
#include "main_screen/screen_mode.h"
#include "main_screen/story_flow.h"
#include "main_screen/title_flow.h"
#include "screens/debug_host.h"
#include "screens/dialog_screen.h"

class ColorRect;
class FirstOrderGuide;
class HudBar;
class KitchenPanel;
class Label;
class LobbyPanel;
struct Services;

class MainScreen final : public Control, public DebugHost {
    // First, so they exist before the panels that are built from them.
    Services& services_;
    Control& play_;   // the room and its panels: a kept layer under the overlays
    ColorRect& _background;

public:
    using Mode = ScreenMode;
    using Then = std::function<void()>;

    static constexpr Vec2 LOBBY_SIZE{768, 612};
    static constexpr Vec2 KITCHEN_SIZE{512, 612};

    // What the screen shows once built: the title, or nothing for a run that stages
    // its own screens (the screenshot run).
    enum class Opening { TITLE, STAGED };
    explicit MainScreen(Services& services, Opening opening = Opening::TITLE);
    ~MainScreen() override;

    // ---- what the screen shows ----
    Mode mode() const { return mode_; }
    HudBar& hud() const { return hud_; }
    LobbyPanel& lobby() const { return lobby_; }
    KitchenPanel& kitchen() const { return kitchen_; }
    const Label& hint_label() const { return hint_label_; }
    FirstOrderGuide& guide() const { return guide_; }
    Control& overlay() const { return overlay_; }
    const DayFlow& day_flow() const { return day_flow_; }
    // The topmost screen of that type on the overlay layer, or null.
    template <class T>
    T* overlay_screen() const {
        return overlays_.find<T>();
    }
    // Gives freed pages back once a day has closed (after its save is written); the
    // suites count the calls.
    std::function<void()> release_memory;
    // Puts the screen in a mode without that mode's own entrance (the screenshot run
    // and the suites stage screens out of their order).
    void stage_mode(Mode mode) { mode_ = mode; }
    // Neither continues nor writes the player's save from now on.
    void keep_off_saves() { _no_save = true; }
    // Clears what is open and plays a story scene on its own, with nothing after it.
    void stage_story(const Record& entry) {
        _clear_overlay();
        stage_mode(Mode::UPGRADE);
        _play_story(entry, [] {});
    }

    // ---- modes, title and dialogs (main_screen.cpp) ----
    static std::string _bgm_for_mode(Mode m, Mode beneath);
    void _apply_bgm();
    // The player's settings onto the game state's switches and the sound service.
    void _apply_settings();
    void _clear_overlay();
    // A wait that belongs to the running day and dies with it.
    void _day_wait(double sec, Then then);
    void _leave_day();
    void _show_title();
    void _on_new_game() { title_.ask_new_game(); }
    void _do_new_game();
    void _on_continue() { title_.continue_game(); }
    DialogScreen& _show_dialog(const DialogScreen::Look& look, std::string name, std::string title,
                               std::string text, std::string bg_path = "") {
        return dialogs_.show(look, std::move(name), std::move(title), std::move(text), std::move(bg_path));
    }

    // ---- the day loop (main_screen_day.cpp) ----
    void _start_day();
    void _show_day_card(const Record& card);
    void _begin_day();
    void _spawn_next_customer();
    void _on_reply_selected(int index, bool correct);
    void _on_cooking_requested();
    void _on_plated();

    // ---- serving, closing and saving (main_screen_serve.cpp) ----
    void _on_dish_served(const Record& result);
    void _end_day();
    void _on_next_day();
    void _refresh_settlement();
    void _on_back_to_title() { saves_.back_to_title(); }
    void _on_pause_back_to_title() { saves_.pause_back_to_title(); }
    void _save_quit_safe() { saves_.save_quit_safe(); }
    void _on_focus_lost();

    // ---- story scenes, level-up, chapters and the ending (StoryFlow) ----
    void _play_story(const Record& entry, Then on_done) { story_.play(entry, std::move(on_done)); }
    void _on_upgrade() { story_.upgrade(); }
    void _after_upgrade() { story_.after_upgrade(); }
    void _on_story_complete(const std::string& story_id, bool from_start) {
        story_.story_complete(story_id, from_start);
    }

    // ---- overlays over the day (DayOverlays) and the pause's choices (main_screen_overlays.cpp) ----
    void _open_shop() { day_overlays_.open_shop(); }
    void _close_shop() { day_overlays_.close_shop(); }
    void _open_pause() { day_overlays_.open_pause(); }
    void _close_pause() override { day_overlays_.close_pause(); }
    void _open_help() { day_overlays_.open_help(); }
    void _close_help() { day_overlays_.close_help(); }
    void _on_settings_changed();
    void _on_reset_and_title();
    void _toggle_debug() override { day_overlays_.toggle_debug(); }
    void _close_debug() { day_overlays_.close_debug(); }

    // ---- keys (main_screen_keys.cpp) ----
    void _toggle_help() { day_overlays_.toggle_help(); }
    // The small key labels on the play screen's buttons, on or off.
    void set_key_hints(bool on);

    // ---- engine hooks ----
    void process(double dt) override;
    bool unhandled_key(const KeyEvent& ev) override;
    void enter_tree() override;

private:
    friend class MainScreenProbe;

    void _wire_panels();
    void _on_window_close();
    void _on_input_device_changed(InputDevice device);
    void _set_bottom_hint(std::string text);
    // A new player's first order (or one asked for again on the pause page) is guided.
    void _maybe_start_guide();
    void _on_guide_ended();
    // True (and remembered for this player) the first time `what` happens.
    bool _first_time(const std::string& what);

    void _begin_cooking();
    std::string _cooking_hint() const;
    void _show_settlement(const Record& report);
    void _continue_with(const Record& doc);


    // Back in play: a day's end that waited behind an overlay comes now.
    void _resume_tick();
    void _on_debug_skip_day();

    Mode mode_ = Mode::TITLE;
    bool _no_save = false;

    HudBar& hud_;
    LobbyPanel& lobby_;
    KitchenPanel& kitchen_;
    Label& hint_label_;
    FirstOrderGuide& guide_;   // over the panels, under every overlay
    Control& overlay_;
    OverlayStack overlays_;

    DayFlow day_flow_;
    SavePoints save_points_;
    Dialogs dialogs_;
    SaveFlow saves_;
    TitleFlow title_;
    StoryFlow story_;
    DayOverlays day_overlays_;
    bool _pending_end_day = false;
    bool _signals_connected = false;
    // The running day's waits are its timers: leaving the day frees them all.
    Node* day_node_ = nullptr;
};
