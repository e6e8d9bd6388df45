// The player's own settings, kept in a file of their own in the per-user data
// directory, apart from the save: a new game or a reset save leaves them alone, and
// the title reads them before its first frame. Written like the save (temporary file,
// sync, rename), so a crash during the write keeps the previous settings.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "game/records.h"

class GameState;

class Settings final {
public:
    static constexpr const char* FILE_NAME = "zhuoyu_settings.json";
    static constexpr int VOLUME_MAX = 100;
    static constexpr int VOLUME_STEP = 10;              // one key or controller step
    static constexpr int MIN_WINDOW_W = 960;            // every text stays readable
    static constexpr int MIN_WINDOW_H = 540;

    // Reads the file in user_dir (defaults for what is missing, damaged or out of range;
    // a damaged file is reported on err).
    explicit Settings(const std::filesystem::path& user_dir);
    Settings(const std::filesystem::path& user_dir, std::ostream& err);
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    int music_volume = VOLUME_MAX;     // percent; 0 is silence and the channel off
    int sfx_volume = VOLUME_MAX;
    int ambience_volume = VOLUME_MAX;
    bool fullscreen = false;
    bool assist = false;
    bool key_hints = true;
    // The first order's guide ran to its end or was skipped; the pause can ask for it again.
    bool guide_done = false;
    // Feedback animations shortened to their end states (idle loops stand still).
    bool reduce_motion = false;
    // The game's firsts (a burnt dish…) already explained to this player once.
    std::vector<std::string> firsts_seen;
    int window_w = 1280, window_h = 720;
    std::optional<int> window_x, window_y;   // none: let the system place it

    // Whoever owns the window (none in tests) answers what it shows and shows the
    // fullscreen setting; F11 may have changed it behind the settings' back.
    std::function<bool()> window_fullscreen;
    std::function<void(bool)> set_window_fullscreen;
    // After each good write (the browser copies the user folder to lasting storage).
    std::function<void()> files_changed;

    // The screenshot run changes settings as a player would but keeps the player's file:
    // off, save() writes nothing and answers true.
    bool write_to_disk = true;

    const std::filesystem::path path;
    std::string last_error;   // "" when the last write went well
    bool existed() const { return existed_; }

    // Writes every field; false (the old file untouched) when it cannot be written.
    bool save();
    // A save from before the settings file carries the switches "music_on", "sfx_on"
    // and "assist": when there was no settings file yet, the switches it has off (assist:
    // on) are taken over and written. Later saves only mirror the settings.
    void import_save_switches(const Record& save_doc);

    // Steps a volume by whole steps, clamped to 0..100.
    static int stepped(int volume, int steps);
    // The volume's place on the sound service's decibel scale: 100 % is 0 dB; each
    // halving of the percentage is -12 dB (amplitude goes with its square, which
    // sounds even along the slider). Only meaningful above 0 %.
    static double volume_db(int percent);

    // The save keeps an on/off reading of the switches for older readers, and the
    // kitchen reads assist off the game state: both follow these settings.
    void mirror_into(GameState& state) const;
    // Takes what the window shows now.
    void sync_fullscreen();
    // Shows fullscreen (or not) and keeps it as the setting.
    void apply_fullscreen(bool on);

    Record to_record() const;
    void read_record(const Record& r);

private:
    void _load();

    std::ostream* err_;
    bool existed_ = false;
};
