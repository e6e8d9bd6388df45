/*
 * Loads the player's settings when constructed, keeps them as plain public fields, and writes them
 * back as one JSON document when save() is called. Reading goes through read_record(), which
 * forces each number into range, so a hand-edited file cannot bring in a wild value. existed_ ties
 * loading, saving and the import together: old save switches are taken over only while no settings
 * file has been read or written. The window is reached through optional callbacks, so the object
 * also works without one.
 */
#include "ui/settings.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "game/game_state.h"
#include "game/safe_file.h"
#include "ui/text_format.h"

namespace {

// Clamped while still a rec::Whole: a huge number in the file becomes 100 instead of wrapping when
// narrowed to int.
int volume_from(const Record& r, const char* key, int def) {
    return static_cast<int>(std::clamp<rec::Whole>(rec::whole(r, key, def), 0, Settings::VOLUME_MAX));
}

std::optional<int> coordinate(const Record& r, const char* key) {
    const Record* v = rec::find(r, key);
    if (!v || !v->is_number()) return std::nullopt;
    // far outside any desktop is a monitor that is gone
    return static_cast<int>(std::clamp<rec::Whole>(rec::value_whole(*v, 0), -100000, 100000));
}

}  // namespace

Settings::Settings(const std::filesystem::path& user_dir) : Settings(user_dir, std::cerr) {}

Settings::Settings(const std::filesystem::path& user_dir, std::ostream& err)
    : path(user_dir / FILE_NAME), err_(&err) {
    // a write killed before its rename leaves its temporary file; nothing else would remove it
    remove_stale_temporaries(path);
    _load();
}

void Settings::_load() {
    // a folder or a FIFO here reads as nothing (never waited on): the defaults stand
    std::optional<std::string> text = read_whole_file(path);
    if (!text) return;
    // Set before parsing, so a damaged file still counts as existing and import_save_switches()
    // will not overwrite it.
    existed_ = true;
    // With exceptions off, a syntax error comes back as a discarded value, tested next.
    Record doc = Record::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        *err_ << text_format("设置文件无法读取，已使用默认设置：%s", {path.string()}) << "\n";
        return;
    }
    read_record(doc);
}

// Replaces every setting: a key absent from r falls back to its default, not to the field's
// present value.
void Settings::read_record(const Record& r) {
    music_volume = volume_from(r, "music_volume", VOLUME_MAX);
    sfx_volume = volume_from(r, "sfx_volume", VOLUME_MAX);
    ambience_volume = volume_from(r, "ambience_volume", VOLUME_MAX);
    fullscreen = rec::flag(r, "fullscreen", false);
    assist = rec::flag(r, "assist", false);
    key_hints = rec::flag(r, "key_hints", true);
    guide_done = rec::flag(r, "guide_done", false);
    reduce_motion = rec::flag(r, "reduce_motion", false);
    firsts_seen = rec::text_list(rec::list(r, "firsts_seen"));
    const Record& w = rec::object(r, "window");
    window_w = static_cast<int>(std::clamp<rec::Whole>(rec::whole(w, "w", 1280), MIN_WINDOW_W, 16384));
    window_h = static_cast<int>(std::clamp<rec::Whole>(rec::whole(w, "h", 720), MIN_WINDOW_H, 16384));
    window_x = coordinate(w, "x");
    window_y = coordinate(w, "y");
    // A position counts only as a pair; one coordinate alone is dropped, and to_record() likewise
    // writes both or neither.
    if (!window_x || !window_y) window_x = window_y = std::nullopt;
}

Record Settings::to_record() const {
    Record window = {{"w", window_w}, {"h", window_h}};
    if (window_x && window_y) {
        window["x"] = *window_x;
        window["y"] = *window_y;
    }
    return {{"music_volume", music_volume},
            {"sfx_volume", sfx_volume},
            {"ambience_volume", ambience_volume},
            {"fullscreen", fullscreen},
            {"assist", assist},
            {"key_hints", key_hints},
            {"guide_done", guide_done},
            {"reduce_motion", reduce_motion},
            {"firsts_seen", firsts_seen},
            {"window", window}};
}

bool Settings::save() {
    if (!write_to_disk) return true;
    // The replace handler keeps dump() from throwing on invalid UTF-8, which firsts_seen could
    // hold.
    const std::string text = to_record().dump(1, '\t', false, Record::error_handler_t::replace) + "\n";
    if (write_text_safely(path, text)) {
        last_error.clear();
        existed_ = true;
        if (files_changed) files_changed();
        return true;
    }
    last_error = text_format("无法写入设置：%s", {path.string()});
    *err_ << last_error << "\n";
    return false;
}

// The save's sfx_on governs both effects and ambience, as it has no switch for the latter. A
// successful write sets existed_, which turns any later import into a no-op.
void Settings::import_save_switches(const Record& save_doc) {
    if (existed_ || !save_doc.is_object() || save_doc.empty()) return;
    if (!rec::flag(save_doc, "music_on", true)) music_volume = 0;
    if (!rec::flag(save_doc, "sfx_on", true)) sfx_volume = ambience_volume = 0;
    if (rec::flag(save_doc, "assist", false)) assist = true;
    save();
}

void Settings::mirror_into(GameState& state) const {
    state.music_on = music_volume > 0;
    state.sfx_on = sfx_volume > 0;
    state.assist = assist;
}

void Settings::sync_fullscreen() {
    if (window_fullscreen) fullscreen = window_fullscreen();
}

// Changes the field and the window but not the file; that takes a save() afterwards.
void Settings::apply_fullscreen(bool on) {
    fullscreen = on;
    if (set_window_fullscreen) set_window_fullscreen(on);
}

// Volume 95 raised by one step is 105, clamped to 100; negative steps lower it.
int Settings::stepped(int volume, int steps) {
    return std::clamp(volume + steps * VOLUME_STEP, 0, VOLUME_MAX);
}

double Settings::volume_db(int percent) {
    // Raising 0 to 1 avoids the logarithm of zero. 50 gives 40 * log10(0.5), about -12 dB, and 1
    // gives -80 dB.
    const double p = std::clamp(percent, 1, VOLUME_MAX) / static_cast<double>(VOLUME_MAX);
    return 40.0 * std::log10(p);
}
