// The sound service: one-shot effects on a pool of eight voices, named loops on
// a voice each, and one music track at a time that fades in and out.
//
// Every sound is found once when the service is made (effects and loops are decoded
// when they first play, music streams from its file); afterwards the game asks for
// sounds by name only. Missing files are not errors: what is missing stays
// silent. Fades are linear in decibels and run on the game clock, so the frame
// loop must call advance(dt) every frame.
//
// One-shots that sound together share the headroom, so no moment of play can add up
// past full scale: a new effect takes GROUP_DB_PER_DOUBLING off per doubling of the
// different effects sounding with it (bells and fanfares ring loudest late, so every
// effect counts while it plays), and copies of one effect started within a MOMENT (in
// phase, heard as one hit) split that hit's level between them. Voices started in the
// same frame are levelled again together; a voice already heard never changes level,
// so nothing pumps.
//
// The player's three volumes (music, effects, loops) come from the settings through
// apply_settings: each adds its place on the decibel scale to what the game asks for,
// and 0 % switches its kind of sound off.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <future>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio_backend.h"

class Settings;

class AudioManager final {
public:
    static constexpr std::array<std::string_view, 14> SFX_NAMES{
        "click", "coin",  "success",        "error", "knife_chop", "wok",     "plate",
        "serve", "door_bell", "customer_angry", "cash",  "card_flip",  "levelup", "closing"};
    static constexpr std::array<std::string_view, 3> BGM_NAMES{"day", "tension", "night"};
    static constexpr std::array<std::string_view, 3> LOOP_NAMES{"sizzle", "street", "kitchen"};
    static constexpr int PLAYER_COUNT = 8;
    static constexpr double BGM_VOLUME_DB = -8.0;
    static constexpr double FADE_FLOOR_DB = -40.0;  // where music fades from and to
    static constexpr double MOMENT = 0.05;         // seconds: starts closer than this are one hit
    static constexpr double GROUP_DB_PER_DOUBLING = 2.25;

    // Loads every sound under game_dir and writes the start-up lines on out.
    AudioManager(const Settings& settings, const std::filesystem::path& game_dir,
                 std::unique_ptr<AudioBackend> backend, std::ostream& out = std::cout);
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    void play(std::string_view sfx_name, double volume_db = 0.0);
    void play_loop(std::string_view loop_name, double volume_db = -8.0);
    void stop_loop(std::string_view loop_name);
    void stop_all_loops();
    void start_ambience();
    void stop_ambience();
    // Decodes every effect and loop now, so that no play (the day's opening with its two
    // ambience loops) waits for a file.
    void decode_ahead();
    // The same on a loading thread of its own, once the game shows (start-up waits for
    // none of it); finished before the service goes.
    void decode_ahead_in_background();
    void play_bgm(std::string_view track, double fade = 0.8, bool force = false);
    void stop_bgm(double fade = 0.6);
    void set_bgm_enabled(bool on);
    void apply_settings();

    // One frame of game time: moves the music fade and the backend's clock.
    void advance(double dt);

    const AudioBackend& backend() const { return *backend_; }
    // The level an effect's voice was asked for, the player's volume included, before
    // the voices starting with it shared the headroom; 0 for a voice that is no effect's.
    double effect_level_db(VoiceId voice) const;

    using SoundMap = std::map<std::string, SoundId, std::less<>>;
    SoundMap streams;       // effects that loaded
    SoundMap bgm_streams;   // music tracks that loaded, each set to loop
    SoundMap loop_streams;  // loops that loaded, each a private copy set to loop
    bool enabled = true;          // effects may play
    bool loops_enabled = true;    // the sizzle and the ambience may play
    bool bgm_enabled = true;
    std::string current_bgm;

private:
    struct Fade {
        double from_db;
        double to_db;
        double duration;
        double elapsed;
        bool stop_at_end;
    };

    struct Shot {
        SoundId sound = NO_SOUND;
        double started = 0.0;    // on the service's clock
        double level_db = 0.0;   // asked, with the player's volume
    };

    void _load(SoundMap& into, std::string_view name, const std::filesystem::path& file, bool loop,
               bool private_copy, bool streamed);
    // The group's share for the effect on _players[index], which starts now.
    double _group_share_db(std::size_t index) const;
    void _start_fade(double to_db, double duration, bool stop_at_end);
    void _step_fade(double dt);
    // The music voice at a level of the game's scale, moved by the player's volume.
    void _set_bgm_level(double db);

    const Settings& settings_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<VoiceId> _players;
    std::vector<Shot> _shots;   // what each of _players last started
    double _clock = 0.0;        // game seconds advanced so far
    std::map<std::string, VoiceId, std::less<>> _loop_players;
    VoiceId _bgm_player;
    std::optional<Fade> _bgm_tween;
    double _bgm_level_db = BGM_VOLUME_DB;
    std::map<std::string, double, std::less<>> _loop_levels;   // what each loop was asked at
    double _sfx_gain_db = 0.0, _loop_gain_db = 0.0, _music_gain_db = 0.0;
    std::future<void> decoding_;   // after backend_: finished before it goes
};
