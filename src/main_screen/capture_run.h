// The screenshot run ("--capture-all"): the real game walked through every screen without
// a player, one PNG per screen into the per-user data directory, each announced as
// "CAPTURE <file> err=<code>", then "CAPTURE_DONE" and the end of the program. It plays
// on a save file of its own, so the player's save is left alone. It drives the main
// screen through its operations and presses the panels as a player would.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/control.h"

class MainScreen;
class SaveManager;
class SnapProbe;
struct Services;

class CaptureRun final : public Control {
public:
    static constexpr const char* SHOTS_DIR = "shots";
    static constexpr const char* CAPTURE_SAVE_NAME = "capture_tmp_save.json";

    CaptureRun(MainScreen& main, Services& services);

    // Puts a run on a main screen built without its title, away from the player's save
    // and settings, and starts it.
    static CaptureRun& attach(MainScreen& main, Services& services);
    // The program was started for the screenshot run.
    static bool requested();

    static std::filesystem::path shots_dir(const SaveManager& saves);
    // Points the save at the run's own file, starts a new game and stages the first shot.
    void start();

    void process(double dt) override;

    // The shots of the run, in the order they are taken (known once the run has started).
    std::vector<std::string> shot_names() const;

private:
    using Then = std::function<void()>;
    struct Step {
        std::string shot;
        Then stage;
        Then cleanup;            // once the picture is taken
        double wait = 0.35;      // the picture's own wait
        double pre_wait = 0;     // a pause between staging and the picture
        double post_wait = 0;    // a pause before the next step
    };

    std::vector<Step> _steps_table();
    void _run_step(std::size_t index);
    void _snap(const std::string& shot_name, double wait_sec, Then then);
    void _on_snap_taken();
    void _finish();

    MainScreen& main_;
    Services& services_;
    SnapProbe& probe_;
    std::vector<Step> steps_;
    int snap_frames_ = -1;       // frames still to wait before a picture; -1 when none
    Then snap_after_frames_;
    std::filesystem::path snap_path_;
    Then snap_done_;
    bool player_guide_done_ = true;
};
