// The root of the play scene and the only owner of the game's flow: the fixed layout,
// the mode machine with its music, every overlay, the waits and the save points.
// One class split by concern: main_screen.cpp (start-up, modes, title, story, dialogs),
// main_screen_day.cpp (the day loop), main_screen_serve.cpp (serving, closing, saving),
// main_screen_story.cpp (level-up, chapters, ending), main_screen_overlays.cpp (shop,
// pause, help, debug, keys) and main_screen_capture.cpp (the screenshot run).
//
// The operations keep the names the flow is described with; the panels, the capture run
// and the tests call them directly, and each checks its own guard.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/control.h"
#include "game/day_flow.h"
#include "game/records.h"
#include "main_screen/overlay_stack.h"
#include "main_screen/screen_mode.h"
#include "screens/debug_host.h"
#include "screens/dialog_screen.h"

class ColorRect;
class HudBar;
class KitchenPanel;
class Label;
class LobbyPanel;
class SnapProbe;
struct Services;

class MainScreen final : public Control, public DebugHost {
    // First, so they exist before the panels that are built from them.
    Services& services_;
    ColorRect& _background;

public:
    using Mode = ScreenMode;

    static constexpr Vec2 LOBBY_SIZE{768, 612};
    static constexpr Vec2 KITCHEN_SIZE{512, 612};
    // The screenshot run's pictures go here, inside the per-user data directory.
    static constexpr const char* SHOTS_DIR = "shots";
    static constexpr const char* CAPTURE_SAVE_NAME = "capture_tmp_save.json";

    using Then = std::function<void()>;

    explicit MainScreen(Services& services);
    ~MainScreen() override;

    // ---- fields ----
    Mode mode = Mode::TITLE;
    bool _patience_paused = false;
    bool _no_save = false;

    HudBar& hud;
    LobbyPanel& lobby;
    KitchenPanel& kitchen;
    Label& hint_label;
    Control& overlay;

    OverlayStack overlays_;

    DayFlow day_flow;
    Record day_start_save = Record::object();
    bool day_settled = false;
    bool _pending_end_day = false;
    std::vector<std::string> _catchup_queue;
    bool _catchup_running = false;

    // ---- modes, title, story and dialogs (main_screen.cpp) ----
    std::string _bgm_for_mode(Mode m) const;
    void _apply_bgm();
    void _set_bottom_hint(std::string text);
    void _clear_overlay();
    void _wait(double sec, Then then);
    void _show_title();
    void _on_new_game();
    void _do_new_game();
    void _on_continue();
    void _on_quit();
    void _play_story(const Record& entry, Then on_done);
    // A dialog over everything, named for the tests ("confirm_dialog", "info_dialog").
    DialogScreen& _show_dialog(const DialogScreen::Look& look, std::string name, std::string title,
                               std::string text, std::string bg_path = "");

    // ---- the day loop (main_screen_day.cpp) ----
    void _start_day();
    void _begin_day();
    void _spawn_next_customer();
    void _on_reply_selected(int index, bool correct);
    void _on_cooking_requested();
    void _begin_cooking();
    std::string _cooking_hint() const;
    void _on_plated();

    // ---- serving, closing and saving (main_screen_serve.cpp) ----
    void _on_dish_served(const Record& result);
    void _end_day();
    void _show_settlement(const Record& report);
    void _on_next_day();
    void _refresh_settlement();
    void _on_back_to_title();
    void _save_game();
    void _save_boundary();
    void _save_quit_safe();

    // ---- level-up, chapters and the ending (main_screen_story.cpp) ----
    void _on_upgrade();
    void _after_upgrade();
    void _play_pending_chapter();
    void _on_story_complete(const std::string& story_id, bool from_start);
    void _play_next_catchup();
    void _on_catchup_story_done(const std::string& cid);
    // Pays the chapter's reward, marks it seen and at the ending opens endless mode; saves.
    void _complete_chapter(const std::string& story_id, bool ending);
    // The rival's scene for a level, shaped like a story entry.
    Record _taunt_scene(rec::Whole level) const;
    // The ending's body; the last paragraph differs between the game and the capture run.
    std::string _ending_text(const std::string& last_paragraph) const;

    // ---- overlays and keys (main_screen_overlays.cpp) ----
    void _open_shop();
    void _close_shop();
    void _open_pause();
    void _close_pause() override;
    void _open_help();
    void _close_help();
    void _resume_tick();
    // The one way in and out of the overlays that hold the day (see OverlayStack::rules).
    void _open_overlay(OverlayStack::Kind kind, std::unique_ptr<Control> screen);
    void _close_overlay();
    void _on_settings_changed();
    void _on_reset_and_title();
    void _toggle_debug() override;
    void _close_debug();
    void _on_debug_changed();
    void _on_debug_skip_day();

    // ---- the screenshot run (main_screen_capture.cpp) ----
    void _capture_sequence();
    void _snap(const std::string& shot_name, double wait_sec, Then then);
    std::filesystem::path _shots_dir() const;

    // ---- engine hooks ----
    void process(double dt) override;
    bool unhandled_key(const KeyEvent& ev) override;
    void enter_tree() override;

private:
    struct CaptureStep {
        std::string shot;
        std::function<void()> stage;
        std::function<void()> cleanup;   // once the picture is taken
        double wait = 0.35;              // the picture's own wait
        double pre_wait = 0;             // a pause between staging and the picture
        double post_wait = 0;            // a pause before the next step
    };

    Label& _build_layout();
    ColorRect& _add_background();
    void _wire_panels();
    bool _is_open_over_day() const { return mode == Mode::PLAY || mode == Mode::SETTLE; }
    // Closing the shop, the pause or help into play: the kitchen's sounds come back.
    void _resume_play();
    void _on_window_close();

    std::vector<CaptureStep> _capture_steps();
    void _run_capture_step(std::size_t index);
    void _finish_capture();
    void _on_snap_taken();

    SnapProbe* _snap_probe = nullptr;
    std::vector<CaptureStep> _steps;
    int _snap_frames = -1;            // frames still to wait before a picture; -1 when none
    std::function<void()> _snap_after_frames;
    std::filesystem::path _snap_path;
    Then _snap_done;
    bool _signals_connected = false;
};
