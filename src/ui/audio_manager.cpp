/*
 * Turns names into sounds on the backend's voices. The constructor fills the sound maps, makes the
 * voices and then applies the settings, which already need the music voice. From then on a request
 * looks its name up and returns quietly if it is missing or its kind is switched off. Levels are
 * sums in decibels: the level asked for, the player's gain and, for effects, the group share.
 * advance moves the clock that tells which effects started together, and steps the music fade.
 */
#include "ui/audio_manager.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <system_error>

#include "game/records.h"
#include "ui/settings.h"

namespace {

// For example "sfx_" and "click" give assets/audio/sfx_click.wav, relative to the game folder that
// the caller puts in front.
std::filesystem::path audio_file(std::string_view pattern_head, std::string_view name) {
    std::string file = "assets/audio/";
    file += pattern_head;
    file += name;
    file += ".wav";
    return std::filesystem::path(file);
}

// Walks the fixed name list rather than the map, so the names come out in their declared order and
// those that did not load are skipped.
void write_names(std::ostream& out, const AudioManager::SoundMap& loaded,
                 const auto& order) {
    bool first = true;
    for (std::string_view name : order) {
        if (!loaded.contains(name)) continue;
        if (!first) out << ", ";
        out << name;
        first = false;
    }
    out << '\n';
}

}  // namespace

// A null backend is replaced by the silent one, so the methods can use backend_ without checking
// it.
AudioManager::AudioManager(const Settings& settings, const std::filesystem::path& game_dir,
                           std::unique_ptr<AudioBackend> backend, std::ostream& out)
    : settings_(settings), backend_(backend ? std::move(backend) : make_silent_audio_backend()) {
    for (std::string_view name : SFX_NAMES)
        _load(streams, name, game_dir / audio_file("sfx_", name), false, false, false);
    for (std::string_view name : BGM_NAMES)
        _load(bgm_streams, name, game_dir / audio_file("bgm_", name), true, false, true);
    for (std::string_view name : LOOP_NAMES) {
        std::string_view head = name == "sizzle" ? "sfx_" : "ambient_";
        _load(loop_streams, name, game_dir / audio_file(head, name), true, true, false);
    }

    for (int i = 0; i < PLAYER_COUNT; ++i) _players.push_back(backend_->make_voice());
    // _shots runs parallel to _players: the same index means the same voice in both.
    _shots.resize(_players.size());
    _bgm_player = backend_->make_voice();
    apply_settings();   // also sets the music voice to its level

    if (streams.empty()) {
        out << "[AudioManager] 未找到音效文件，静音运行\n";
    } else {
        out << "[AudioManager] 已加载音效：";
        write_names(out, streams, SFX_NAMES);
    }
    if (bgm_streams.empty()) {
        out << "[AudioManager] 未找到 BGM 文件（bgm_day/tension/night.wav），无背景音乐\n";
    } else {
        out << "[AudioManager] 已加载 BGM：";
        write_names(out, bgm_streams, BGM_NAMES);
    }
    if (!loop_streams.empty()) {
        out << "[AudioManager] 已加载循环音：";
        write_names(out, loop_streams, LOOP_NAMES);
    }
}

// Tries the .wav name first, then .ogg. A failure at any step leaves the name out of the map,
// which is how the play methods later know to stay silent. The error_code keeps the file checks
// from throwing.
void AudioManager::_load(SoundMap& into, std::string_view name, const std::filesystem::path& file,
                         bool loop, bool private_copy, bool streamed) {
    std::error_code ec;
    std::filesystem::path found = file;
    // the build makes the sounds as Ogg Vorbis under the same names
    if (!std::filesystem::is_regular_file(found, ec)) found.replace_extension(".ogg");
    if (!std::filesystem::is_regular_file(found, ec)) return;
    SoundId sound = streamed ? backend_->load_music(found) : backend_->load_wav(found);
    if (sound == NO_SOUND) return;
    // Copied before the loop end is set, so that setting lands on the copy and not on the sound
    // load_wav returned.
    if (private_copy) sound = backend_->copy_sound(sound);
    if (sound == NO_SOUND) return;
    if (loop) {
        // A loop end left at 0 would end the sound at once.
        double frames = backend_->length(sound) * backend_->sample_rate(sound);
        // The end is counted in frames: 1.5 s at 44100 Hz gives 66150.
        backend_->set_loop_end(sound, rec::round_half_away(frames));
    }
    into.emplace(std::string(name), sound);
}

void AudioManager::play(std::string_view sfx_name, double volume_db) {
    if (!enabled) return;
    auto it = streams.find(sfx_name);
    if (it == streams.end()) return;
    // A free voice if there is one; otherwise always the first of the pool.
    std::size_t index = 0;
    for (std::size_t i = 0; i < _players.size(); ++i) {
        if (!backend_->is_playing(_players[i])) {
            index = i;
            break;
        }
    }
    const VoiceId voice = _players[index];
    backend_->stop(voice);
    // Recorded before the level is set, because _group_share_db reads this entry as the effect
    // that starts now.
    _shots[index] = Shot{it->second, _clock, volume_db + _sfx_gain_db};
    backend_->set_volume_db(voice, _shots[index].level_db + _group_share_db(index));
    backend_->play(voice, it->second);
    // the others of this frame have not been heard yet: they take the new share too
    for (std::size_t i = 0; i < _players.size(); ++i) {
        // _clock moves only in advance, so effects played between two calls carry exactly equal
        // start times and a plain comparison finds them.
        if (i == index || _shots[i].started != _clock || !backend_->is_playing(_players[i])) continue;
        backend_->set_volume_db(_players[i], _shots[i].level_db + _group_share_db(i));
    }
}

// Two different effects cost each new one 2.25 dB, four cost 4.5 dB. Two copies started together
// lose a further 20 * log10(2), about 6.02 dB, which halves the amplitude of each. The effect
// itself is counted without asking whether it plays, since play calls this before starting the
// voice.
double AudioManager::_group_share_db(std::size_t index) const {
    const Shot& self = _shots[index];
    std::vector<SoundId> distinct{self.sound};
    int copies = 1;
    for (std::size_t i = 0; i < _shots.size(); ++i) {
        const Shot& other = _shots[i];
        if (i == index || !backend_->is_playing(_players[i])) continue;
        // play asks only for shots started at the present _clock, so the other shot's age is also
        // the distance between the two starts.
        const double apart = _clock - other.started;
        if (std::find(distinct.begin(), distinct.end(), other.sound) == distinct.end())
            distinct.push_back(other.sound);
        if (other.sound == self.sound && apart < MOMENT) ++copies;
    }
    return -GROUP_DB_PER_DOUBLING * std::log2(static_cast<double>(distinct.size())) -
           20.0 * std::log10(static_cast<double>(copies));
}

double AudioManager::effect_level_db(VoiceId voice) const {
    for (std::size_t i = 0; i < _players.size(); ++i)
        if (_players[i] == voice) return _shots[i].level_db;
    return 0.0;
}

void AudioManager::play_loop(std::string_view loop_name, double volume_db) {
    if (!loops_enabled) return;
    auto it = loop_streams.find(loop_name);
    if (it == loop_streams.end()) return;
    auto player = _loop_players.find(loop_name);
    // The voice is made at the loop's first play and kept, so stopping and starting again reuses
    // it.
    if (player == _loop_players.end())
        player = _loop_players.emplace(std::string(loop_name), backend_->make_voice()).first;
    // A loop already sounding is left alone, its level included: a new volume_db counts only after
    // a stop.
    if (backend_->is_playing(player->second)) return;
    // Kept without the player's gain, so apply_settings can add a new gain without stacking it on
    // the old one.
    _loop_levels.insert_or_assign(std::string(loop_name), volume_db);
    backend_->set_volume_db(player->second, volume_db + _loop_gain_db);
    backend_->play(player->second, it->second);
}

void AudioManager::stop_loop(std::string_view loop_name) {
    auto player = _loop_players.find(loop_name);
    if (player != _loop_players.end() && backend_->is_playing(player->second))
        backend_->stop(player->second);
}

void AudioManager::stop_all_loops() {
    for (const auto& [name, voice] : _loop_players)
        if (backend_->is_playing(voice)) backend_->stop(voice);
}

// May run on the loading thread, so it only reads the maps, which this class fills in its
// constructor alone. Music is left out because it is streamed.
void AudioManager::decode_ahead() {
    for (const SoundMap* kind : {&streams, &loop_streams})
        for (const auto& [name, sound] : *kind) backend_->decode(sound);
}

void AudioManager::decode_ahead_in_background() {
    // Nothing takes the future's result, so it stays valid after the work ends and the thread is
    // started only once.
    if (decoding_.valid()) return;
#if defined(__EMSCRIPTEN__)
    decode_ahead();   // no threads there
#else
    try {
        decoding_ = std::async(std::launch::async, [this] { decode_ahead(); });
    } catch (const std::system_error&) {
        // No thread could be started, so the caller waits for the decoding instead.
        decode_ahead();
    }
#endif
}

void AudioManager::start_ambience() {
    if (!loops_enabled) return;
    play_loop("street", -14.0);
    play_loop("kitchen", -15.0);
}

void AudioManager::stop_ambience() {
    stop_loop("street");
    stop_loop("kitchen");
}

void AudioManager::play_bgm(std::string_view track, double fade, bool force) {
    if (!bgm_enabled) return;
    auto it = bgm_streams.find(track);
    if (it == bgm_streams.end()) return;
    if (current_bgm == track && backend_->is_playing(_bgm_player) && !force) return;
    current_bgm = std::string(track);
    // Drops to the floor before the track starts, so its first moment is not heard at the previous
    // level.
    _set_bgm_level(FADE_FLOOR_DB);
    backend_->play(_bgm_player, it->second);
    // Replaces any fade still running, including one from stop_bgm that would have stopped the
    // voice at its end.
    _start_fade(BGM_VOLUME_DB, fade, false);
}

void AudioManager::stop_bgm(double fade) {
    if (!backend_->is_playing(_bgm_player)) return;
    // Cleared at once, though the voice sounds until the fade ends; asking for the same track
    // meanwhile therefore restarts it.
    current_bgm.clear();
    _start_fade(FADE_FLOOR_DB, fade, true);
}

void AudioManager::set_bgm_enabled(bool on) {
    bgm_enabled = on;
    if (on) return;
    stop_bgm(0.3);
    // stop_bgm returns early when the voice is not playing and leaves the name, so it is cleared
    // here as well.
    current_bgm.clear();
}

void AudioManager::apply_settings() {
    auto gain = [](int percent) { return percent > 0 ? Settings::volume_db(percent) : 0.0; };
    enabled = settings_.sfx_volume > 0;
    _sfx_gain_db = gain(settings_.sfx_volume);

    loops_enabled = settings_.ambience_volume > 0;
    _loop_gain_db = gain(settings_.ambience_volume);
    if (!loops_enabled) stop_all_loops();
    for (const auto& [name, voice] : _loop_players) {
        auto level = _loop_levels.find(name);
        if (level != _loop_levels.end() && backend_->is_playing(voice))
            backend_->set_volume_db(voice, level->second + _loop_gain_db);
    }

    _music_gain_db = gain(settings_.music_volume);
    // _bgm_level_db excludes the player's gain, so a fade under way goes on from the same point.
    _set_bgm_level(_bgm_level_db);
    set_bgm_enabled(settings_.music_volume > 0);
}

void AudioManager::advance(double dt) {
    // NaN fails the first test and infinity the second. Either one added to _clock would stay
    // there and spoil every later comparison of start times.
    if (!(dt >= 0.0) || !std::isfinite(dt)) return;
    _clock += dt;
    _step_fade(dt);
    backend_->advance(dt);
}

// Starts from the present level, so interrupting another fade causes no jump. A zero, negative or
// non-finite duration completes within this call, through the step of 0.
void AudioManager::_start_fade(double to_db, double duration, bool stop_at_end) {
    _bgm_tween.reset();  // at most one fade acts on the music voice
    double seconds = std::isfinite(duration) ? std::max(duration, 0.0) : 0.0;
    _bgm_tween = Fade{_bgm_level_db, to_db, seconds, 0.0, stop_at_end};
    _step_fade(0.0);
}

void AudioManager::_step_fade(double dt) {
    if (!_bgm_tween) return;
    Fade& f = *_bgm_tween;
    f.elapsed += dt;
    double t = f.duration > 0.0 ? std::min(f.elapsed / f.duration, 1.0) : 1.0;
    // Fading in from -40 to -8 dB over 0.8 s, 0.2 s gives t = 0.25 and a level of -32 dB.
    _set_bgm_level(f.from_db + (f.to_db - f.from_db) * t);
    if (t < 1.0) return;
    // f refers into _bgm_tween, so the flag is copied out before the reset ends its life.
    bool stop = f.stop_at_end;
    _bgm_tween.reset();
    if (stop) backend_->stop(_bgm_player);
}

void AudioManager::_set_bgm_level(double db) {
    _bgm_level_db = db;
    backend_->set_volume_db(_bgm_player, db + _music_gain_db);
}
