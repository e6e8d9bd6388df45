/*
 * Checks the sound service by calling AudioManager and reading its voices back through the backend
 * it owns. The Rig tests build a throw-away game folder over the silent backend, so time passes
 * through advance() and exact levels can be compared. A second group loads the sounds the build
 * has synthesised, measures their samples and adds them up at their channel volumes to find the
 * peak; it skips when those files are absent. TapeBackend records starts, stops and levels for
 * such a sum. The last test sends the same calls to SDL_mixer on its dummy driver.
 */
#include "ui/audio_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#define OV_EXCLUDE_STATIC_CALLBACKS  // unused here, and they warn
#include <vorbis/vorbisfile.h>

#include "ui/settings.h"
#include "support/services_fixture.h"

namespace fs = std::filesystem;

namespace {

const fs::path WAVS = fs::path(ZHUOYU_FIXTURES) / "audio_wav";

// A throw-away game folder holding the chosen sound files: file name under
// assets/audio → fixture file (short.wav lasts 0.25 s, long.wav 2 s).
using SoundFiles = std::vector<std::pair<std::string, std::string>>;

// A folder of its own per run: suites of several build folders may run at once.
class GameDir {
public:
    explicit GameDir(const SoundFiles& files) {
        fs::create_directories(path() / "assets" / "audio");
        // copy_file() throws when the source is missing or the target already exists, so a
        // misspelt fixture or a name listed twice ends the test here and not as a puzzling silence
        // later.
        for (const auto& [target, source] : files)
            fs::copy_file(WAVS / source, path() / "assets" / "audio" / target);
    }
    const fs::path& path() const { return dir_.path; }

private:
    test_support::TempDir dir_;
};

// Every sound of the game; "click" is short so it runs out first.
SoundFiles every_sound() {
    // The effect and music names come from the service's own lists, so a sound added there is
    // covered at once. The three loops are written out because they do not share one prefix.
    SoundFiles files;
    for (std::string_view name : AudioManager::SFX_NAMES)
        files.emplace_back("sfx_" + std::string(name) + ".wav", name == "click" ? "short.wav" : "long.wav");
    for (std::string_view name : AudioManager::BGM_NAMES)
        files.emplace_back("bgm_" + std::string(name) + ".wav", "long.wav");
    files.emplace_back("sfx_sizzle.wav", "long.wav");
    files.emplace_back("ambient_street.wav", "long.wav");
    files.emplace_back("ambient_kitchen.wav", "long.wav");
    return files;
}

// The services the sound service needs, over a game folder of sound files only.
struct Rig {
    explicit Rig(const SoundFiles& files)
        : dir(files), settings(user.path, log), audio(settings, dir.path(), make_silent_audio_backend(), log) {}

    const AudioBackend& backend() const { return audio.backend(); }
    // The eight one-shot voices are made first, then the music voice.
    VoiceId music() const { return AudioManager::PLAYER_COUNT; }
    double music_db() const { return backend().volume_db(music()); }

    // The voice that was given this sound last, or -1.
    VoiceId voice_with(SoundId sound) const {
        // Searches from the newest voice down, so the highest-numbered one wins when several hold
        // the same sound. A match says what the voice was given, not that it is still sounding,
        // which is why loop_playing() asks for that separately.
        for (VoiceId v = backend().voice_count() - 1; v >= 0; --v)
            if (backend().voice_sound(v) == sound) return v;
        return -1;
    }
    VoiceId loop_voice(const char* name) const { return voice_with(audio.loop_streams.at(name)); }
    bool loop_playing(const char* name) const {
        VoiceId v = loop_voice(name);
        return v >= 0 && backend().is_playing(v);
    }
    int playing_count() const {
        int n = 0;
        for (VoiceId v = 0; v < backend().voice_count(); ++v) n += backend().is_playing(v);
        return n;
    }

    // Members are built in this order, whatever the initialiser list says: the settings need the
    // user folder and the log, and the service needs the settings, the game folder and the log.
    // They are destroyed in reverse, so the service goes first.
    GameDir dir;
    test_support::TempDir user;
    std::ostringstream log;
    Settings settings;
    AudioManager audio;
};

TEST(AudioManagerStartup, ReportsWhatLoaded) {
    struct Case {
        const char* what;
        SoundFiles files;
        std::string log;
    };
    // The whole log is compared, so wording and order count. A missing group of effects or of
    // music gets its own line, while missing loops get none, and a file that does not load is
    // treated like a missing one. In the Ogg case the broken sfx_click.ogg lies beside a good WAV,
    // so click in the list has to come from the WAV.
    const Case cases[] = {
        {"nothing",
         {},
         "[AudioManager] 未找到音效文件，静音运行\n"
         "[AudioManager] 未找到 BGM 文件（bgm_day/tension/night.wav），无背景音乐\n"},
        {"everything",
         every_sound(),
         "[AudioManager] 已加载音效：click, coin, success, error, knife_chop, wok, plate, serve, "
         "door_bell, customer_angry, cash, card_flip, levelup, closing\n"
         "[AudioManager] 已加载 BGM：day, tension, night\n"
         "[AudioManager] 已加载循环音：sizzle, street, kitchen\n"},
        {"some, in list order, broken files left out",
         {{"sfx_levelup.wav", "short.wav"},
          {"sfx_coin.wav", "short.wav"},
          {"sfx_click.wav", "not_a_sound.wav"},
          {"bgm_night.wav", "long.wav"},
          {"ambient_kitchen.wav", "long.wav"},
          {"ambient_street.wav", "short.wav"}},
         "[AudioManager] 已加载音效：coin, levelup\n"
         "[AudioManager] 已加载 BGM：night\n"
         "[AudioManager] 已加载循环音：street, kitchen\n"},
        {"Ogg Vorbis under the same names; a WAV beside one is taken first",
         {{"sfx_coin.ogg", "short.ogg"},
          {"sfx_click.wav", "short.wav"},
          {"sfx_click.ogg", "not_a_sound.wav"},
          {"sfx_levelup.ogg", "not_a_sound.wav"},
          {"bgm_night.ogg", "long.ogg"},
          {"ambient_kitchen.ogg", "long.ogg"}},
         "[AudioManager] 已加载音效：click, coin\n"
         "[AudioManager] 已加载 BGM：night\n"
         "[AudioManager] 已加载循环音：kitchen\n"},
        {"only a loop",
         {{"sfx_sizzle.wav", "short.wav"}},
         "[AudioManager] 未找到音效文件，静音运行\n"
         "[AudioManager] 未找到 BGM 文件（bgm_day/tension/night.wav），无背景音乐\n"
         "[AudioManager] 已加载循环音：sizzle\n"},
    };
    for (const Case& c : cases) {
        Rig rig(c.files);
        EXPECT_EQ(rig.log.str(), c.log) << c.what;
        EXPECT_EQ(rig.music_db(), AudioManager::BGM_VOLUME_DB) << c.what;
    }
}

TEST(AudioManagerStartup, WithoutFilesEveryOperationIsSilent) {
    Rig rig({});
    for (std::string_view name : AudioManager::SFX_NAMES) rig.audio.play(name);
    for (std::string_view name : AudioManager::LOOP_NAMES) rig.audio.play_loop(name, -3.0);
    rig.audio.start_ambience();
    rig.audio.play_bgm("day");
    rig.audio.play_bgm("night", 0.0, true);
    rig.audio.advance(0.1);
    EXPECT_EQ(rig.playing_count(), 0);
    // The track name stays empty because a track that is not loaded does not become the current
    // one, forced or not.
    EXPECT_EQ(rig.audio.current_bgm, "");
    EXPECT_TRUE(rig.audio.streams.empty());
    EXPECT_TRUE(rig.audio.bgm_streams.empty());
    EXPECT_TRUE(rig.audio.loop_streams.empty());

    rig.audio.stop_bgm();
    rig.audio.stop_all_loops();
    rig.audio.stop_ambience();
    rig.audio.set_bgm_enabled(false);
    rig.audio.apply_settings();
    EXPECT_EQ(rig.playing_count(), 0);
}

TEST(AudioManagerStartup, MusicAndLoopsLoopWhileEffectsRunOut) {
    Rig rig(every_sound());
    rig.audio.play("coin");
    rig.audio.play_loop("sizzle");
    rig.audio.play_bgm("day");
    // long.wav lasts 2 s, so the loops pass their end twice while coin plays once and stops.
    for (int i = 0; i < 50; ++i) rig.audio.advance(0.1);  // 5 s, longer than any file
    EXPECT_FALSE(rig.backend().is_playing(rig.voice_with(rig.audio.streams.at("coin"))));
    EXPECT_TRUE(rig.loop_playing("sizzle"));
    EXPECT_TRUE(rig.backend().is_playing(rig.music()));
    EXPECT_EQ(rig.backend().voice_sound(rig.music()), rig.audio.bgm_streams.at("day"));
}

TEST(AudioManagerEffects, PlayOnTheFirstFreeVoiceAtTheirVolume) {
    Rig rig(every_sound());
    rig.audio.play("plate", -1.0);
    rig.audio.play("serve", -2.0);
    EXPECT_EQ(rig.voice_with(rig.audio.streams.at("plate")), 0);
    EXPECT_EQ(rig.voice_with(rig.audio.streams.at("serve")), 1);
    // effect_level_db() gives the level the game asked for, while the voice's own volume carries
    // the reduction too: serve asks for -2 dB and, with two different effects sounding, is lowered
    // by one doubling's worth.
    EXPECT_DOUBLE_EQ(rig.audio.effect_level_db(0), -1.0);
    EXPECT_DOUBLE_EQ(rig.audio.effect_level_db(1), -2.0);
    EXPECT_DOUBLE_EQ(rig.backend().volume_db(1), -2.0 - AudioManager::GROUP_DB_PER_DOUBLING) << "they share";

    // Neither an unknown name nor a play while effects are off may take a voice, so the count
    // stays at 2.
    rig.audio.play("no_such_sound");
    rig.audio.enabled = false;
    rig.audio.play("coin");
    EXPECT_EQ(rig.playing_count(), 2);
}

TEST(AudioManagerEffects, NinthEffectTakesTheFirstVoiceNotTheOldest) {
    Rig rig(every_sound());
    const auto& s = rig.audio.streams;
    // click (0.25 s) on voice 0, seven long effects on voices 1..7.
    const char* names[] = {"click", "coin", "success", "error", "knife_chop", "wok", "plate", "serve"};
    // Each play takes the next free voice, so names[v] is the effect on voice v; the comparison
    // further down relies on this.
    for (const char* n : names) rig.audio.play(n);
    rig.audio.advance(0.5);
    EXPECT_EQ(rig.playing_count(), 7);

    rig.audio.play("cash");  // the first free voice is voice 0 again
    EXPECT_EQ(rig.backend().voice_sound(0), s.at("cash"));
    EXPECT_EQ(rig.playing_count(), 8);

    // All busy: voice 0 is cut although voice 1 started longest ago.
    rig.audio.play("levelup", -4.0);
    EXPECT_EQ(rig.backend().voice_sound(0), s.at("levelup"));
    // With levelup on voice 0 and the other seven still ringing there are eight different effects,
    // and log2(8) = 3 doublings take 3 * 2.25 = 6.75 dB off the asked -4: the voice plays at
    // -10.75.
    EXPECT_DOUBLE_EQ(rig.audio.effect_level_db(0), -4.0);
    // eight different effects sound together: three doublings
    EXPECT_NEAR(rig.backend().volume_db(0), -4.0 - 3 * AudioManager::GROUP_DB_PER_DOUBLING, 1e-9);
    EXPECT_EQ(rig.backend().voice_sound(1), s.at("coin"));
    for (VoiceId v = 1; v < 8; ++v) EXPECT_EQ(rig.backend().voice_sound(v), s.at(names[v])) << v;
    EXPECT_EQ(rig.playing_count(), 8);

    // The pool never grows: one music voice besides the eight.
    EXPECT_EQ(rig.backend().voice_count(), AudioManager::PLAYER_COUNT + 1);

    // The cut effect started again from its beginning on voice 0.
    rig.audio.advance(1.9);
    // The long effects started 2.4 s ago and lasted 2 s, but voice 0 was restarted at 0.5 s, so it
    // is 1.9 s in and has 0.1 s left.
    EXPECT_TRUE(rig.backend().is_playing(0));
    EXPECT_FALSE(rig.backend().is_playing(1));
}

// Effects that sound together share the headroom: 2.25 dB off each per doubling of the
// different effects ringing, copies of one effect in a moment split its level, a voice
// already heard keeps its level, and the asked level stays what the game asked.
TEST(AudioManagerEffects, EffectsStartingTogetherShareTheHeadroom) {
    struct Play {
        double after;   // seconds since the play before
        const char* sfx;
        double db;
    };
    struct Case {
        // Each level is the asked one less 2.25 * log2(different effects) less 20 * log10(copies).
        // Two clicks with a wok are two effects and two copies: the clicks lose 2.25 + 6.02 dB,
        // the wok 2.25. When plays are spread out, the later one pays: the wok heard first keeps
        // 0, success 0.05 s later loses 2.25, and plate after it loses 3.57 on top of its -1. In
        // the last case click has ended, so coin sounds alone, on voice 0 again.
        const char* what;
        std::vector<Play> plays;
        std::vector<double> levels;   // each voice's level at the end, in voice order
    } cases[] = {
        {"alone", {{0, "coin", -1.0}}, {-1.0}},
        {"two in a frame", {{0, "cash", 0}, {0, "coin", 0}}, {-2.25, -2.25}},
        {"a payment in a frame", {{0, "serve", -2}, {0, "cash", 0}, {0, "coin", 0}},
         {-2 - 2.25 * std::log2(3.0), -2.25 * std::log2(3.0), -2.25 * std::log2(3.0)}},
        {"copies in a frame are one hit", {{0, "click", 0}, {0, "click", 0}, {0, "click", 0}},
         {-20 * std::log10(3.0), -20 * std::log10(3.0), -20 * std::log10(3.0)}},
        {"copies and another", {{0, "click", 0}, {0, "click", 0}, {0, "wok", 0}},
         {-2.25 - 6.0206, -2.25 - 6.0206, -2.25}},
        {"one heard already keeps its level", {{0, "wok", 0}, {0.05, "success", 0}, {0.05, "plate", -1}},
         {0.0, -2.25, -1 - 2.25 * std::log2(3.0)}},
        {"a copy a frame later", {{0, "knife_chop", 0}, {1.0 / 60, "knife_chop", 0}}, {0.0, -6.0206}},
        {"a copy after the moment", {{0, "knife_chop", 0}, {AudioManager::MOMENT, "knife_chop", 0}}, {0.0, 0.0}},
        {"another still ringing", {{0, "cash", 0}, {1.5, "coin", 0}}, {0.0, -2.25}},
        {"after the other has ended", {{0, "click", 0}, {0.3, "coin", 0}}, {0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig(every_sound());
        // Indexed by voice below, which works because each play takes the next voice. In the last
        // case coin reuses click's voice 0, and both asked for 0 dB.
        std::vector<double> asked;
        for (const Play& p : c.plays) {
            rig.audio.advance(p.after);
            rig.audio.play(p.sfx, p.db);
            asked.push_back(p.db);
        }
        ASSERT_EQ(rig.playing_count(), static_cast<int>(c.levels.size()));
        for (std::size_t v = 0; v < c.levels.size(); ++v) {
            EXPECT_NEAR(rig.backend().volume_db(static_cast<VoiceId>(v)), c.levels[v], 1e-3) << "voice " << v;
            EXPECT_DOUBLE_EQ(rig.audio.effect_level_db(static_cast<VoiceId>(v)), asked[v]) << "voice " << v;
        }
    }
}

TEST(AudioManagerLoops, AlreadyPlayingLoopKeepsItsVolume) {
    Rig rig(every_sound());
    rig.audio.play_loop("sizzle", -3.0);
    // Ignored as a whole, level included, because the loop is already playing; it takes a stop and
    // a new start to change the level this way.
    rig.audio.play_loop("sizzle", -9.0);
    VoiceId v = rig.loop_voice("sizzle");
    ASSERT_GE(v, 0);
    EXPECT_DOUBLE_EQ(rig.backend().volume_db(v), -3.0);
    int voices = rig.backend().voice_count();

    rig.audio.stop_loop("sizzle");
    EXPECT_FALSE(rig.loop_playing("sizzle"));
    rig.audio.play_loop("sizzle", -9.0);  // on resuming
    EXPECT_EQ(rig.loop_voice("sizzle"), v);
    EXPECT_DOUBLE_EQ(rig.backend().volume_db(v), -9.0);
    EXPECT_EQ(rig.backend().voice_count(), voices);  // made on first use only

    rig.audio.play_loop("sizzle");
    EXPECT_DOUBLE_EQ(rig.backend().volume_db(v), -9.0);
}

TEST(AudioManagerLoops, AmbienceStartsAtItsLevelsOnlyWhenEnabled) {
    Rig rig(every_sound());
    // The switch is read when a loop is asked for, so turning it on later starts nothing; the
    // ambience has to be asked for again.
    rig.audio.loops_enabled = false;
    rig.audio.start_ambience();
    EXPECT_EQ(rig.playing_count(), 0);

    rig.audio.loops_enabled = true;
    rig.audio.start_ambience();
    rig.audio.play_loop("sizzle", -3.0);
    EXPECT_DOUBLE_EQ(rig.backend().volume_db(rig.loop_voice("street")), -14.0);
    EXPECT_DOUBLE_EQ(rig.backend().volume_db(rig.loop_voice("kitchen")), -15.0);
    EXPECT_TRUE(rig.loop_playing("street"));
    EXPECT_TRUE(rig.loop_playing("kitchen"));

    rig.audio.stop_ambience();
    EXPECT_FALSE(rig.loop_playing("street"));
    EXPECT_FALSE(rig.loop_playing("kitchen"));
    EXPECT_TRUE(rig.loop_playing("sizzle"));

    rig.audio.start_ambience();
    rig.audio.stop_all_loops();
    EXPECT_EQ(rig.playing_count(), 0);
}

// Music: -40 dB → -8 dB over the fade, linear in decibels.
struct Step {
    double dt;
    double db;
    bool playing;
};

void expect_steps(Rig& rig, const std::vector<Step>& steps, const char* what) {
    double t = 0.0;
    // The steps are relative, and the running time t is only for the message. A whole fade-in
    // covers 32 dB: with the default of 0.8 s, 0.4 s bring the music from -40 to -24 dB.
    for (const Step& s : steps) {
        rig.audio.advance(s.dt);
        t += s.dt;
        EXPECT_NEAR(rig.music_db(), s.db, 1e-9) << what << " at +" << t << " s";
        EXPECT_EQ(rig.backend().is_playing(rig.music()), s.playing) << what << " at +" << t << " s";
    }
}

TEST(AudioManagerLoops, EnabledWrittenDirectlyLeavesLoopsUntilSettingsApply) {
    Rig rig(every_sound());
    rig.audio.start_ambience();
    rig.audio.play_loop("sizzle", -3.0);
    rig.audio.play_bgm("day");

    // This switch concerns new effects. The loops and the music have switches of their own, so
    // what is running goes on.
    rig.audio.enabled = false;  // as the pause screen does
    rig.audio.advance(1.0);
    EXPECT_TRUE(rig.loop_playing("street"));
    EXPECT_TRUE(rig.loop_playing("sizzle"));
    rig.audio.play("click");
    EXPECT_FALSE(rig.backend().is_playing(0));

    // effects at 0 % leave the loops to their own volume
    rig.settings.sfx_volume = 0;
    rig.audio.apply_settings();
    EXPECT_FALSE(rig.audio.enabled);
    EXPECT_TRUE(rig.loop_playing("street"));
    EXPECT_TRUE(rig.loop_playing("sizzle"));

    rig.settings.ambience_volume = 0;
    // apply_settings() derives the switches from the volumes, 0 % meaning off, and stops the loops
    // that run. The flag then also refuses new starts, as the two calls below show.
    rig.audio.apply_settings();
    EXPECT_FALSE(rig.audio.loops_enabled);
    EXPECT_FALSE(rig.loop_playing("street"));
    EXPECT_FALSE(rig.loop_playing("kitchen"));
    EXPECT_FALSE(rig.loop_playing("sizzle"));
    rig.audio.start_ambience();
    rig.audio.play_loop("sizzle", -3.0);
    EXPECT_FALSE(rig.loop_playing("street"));
    EXPECT_FALSE(rig.loop_playing("sizzle"));
    EXPECT_TRUE(rig.backend().is_playing(rig.music()));  // music is the other switch
    EXPECT_EQ(rig.audio.current_bgm, "day");

    rig.settings.sfx_volume = rig.settings.ambience_volume = 50;
    rig.audio.apply_settings();
    EXPECT_TRUE(rig.audio.enabled);
    EXPECT_TRUE(rig.audio.loops_enabled);
    EXPECT_FALSE(rig.loop_playing("sizzle"));  // switching on restarts nothing
}

// Each of the player's volumes moves its own kind of sound by its place on the decibel
// scale, whatever level the game asks for; 0 % plays nothing of that kind.
TEST(AudioManagerVolumes, EachVolumeMovesOnlyItsOwnKindOfSound) {
    // A pointer to member names the setting, so one loop can change any of the three. The sounds
    // below carry the same kind of pointer, and comparing the two tells whether a sound should
    // have moved.
    struct Channel {
        const char* what;
        int Settings::*volume;
    } channels[] = {{"music", &Settings::music_volume},
                    {"effects", &Settings::sfx_volume},
                    {"ambience", &Settings::ambience_volume}};
    for (const Channel& c : channels) {
        for (int percent : {100, 50, 10, 0}) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(percent) + " %");
            Rig rig(every_sound());
            rig.settings.*c.volume = percent;
            rig.audio.apply_settings();
            // No fade, so the music stands at its level without any advance(). One effect alone
            // also loses nothing to the sharing of headroom, which leaves the player's volume as
            // the one shift to measure.
            rig.audio.play_bgm("day", 0.0);
            rig.audio.play("serve", -2.0);
            rig.audio.play_loop("sizzle", -3.0);
            rig.audio.start_ambience();

            struct Sound {
                int Settings::*volume;
                VoiceId voice;
                double asked_db;
            } sounds[] = {{&Settings::music_volume, rig.music(), AudioManager::BGM_VOLUME_DB},
                          {&Settings::sfx_volume, rig.voice_with(rig.audio.streams.at("serve")), -2.0},
                          {&Settings::ambience_volume, rig.loop_voice("sizzle"), -3.0},
                          {&Settings::ambience_volume, rig.loop_voice("street"), -14.0}};
            for (const Sound& s : sounds) {
                const bool moved = s.volume == c.volume;
                if (moved && percent == 0) {
                    // At 0 % a loop may never have been given a voice, and voice_with() then
                    // returns -1, so the id is tested before it is used.
                    EXPECT_FALSE(s.voice >= 0 && rig.backend().is_playing(s.voice));
                    continue;
                }
                ASSERT_GE(s.voice, 0);
                EXPECT_TRUE(rig.backend().is_playing(s.voice));
                // The player's volume is added in decibels to the level the game asked for. 50 %
                // is about -12 dB, so the sizzle asked at -3 plays at about -15.
                const double want = s.asked_db + (moved ? Settings::volume_db(percent) : 0.0);
                EXPECT_NEAR(rig.backend().volume_db(s.voice), want, 1e-9);
            }
        }
    }
}

TEST(AudioManagerVolumes, AChangeReachesWhatPlaysAtOnceAndTheFadeGoesOnAtTheNewLevel) {
    Rig rig(every_sound());
    rig.audio.play_loop("sizzle", -3.0);
    rig.audio.play_bgm("day", 1.0);
    rig.audio.advance(0.5);
    EXPECT_DOUBLE_EQ(rig.music_db(), -24.0);

    const double half = Settings::volume_db(50);
    rig.settings.music_volume = rig.settings.ambience_volume = 50;
    // The new volume shifts the level reached and leaves the fade where it was: the remaining 0.5
    // s still climb 16 dB, through -16 to -8, each moved by half.
    rig.audio.apply_settings();
    EXPECT_DOUBLE_EQ(rig.backend().volume_db(rig.loop_voice("sizzle")), -3.0 + half);
    EXPECT_DOUBLE_EQ(rig.music_db(), -24.0 + half);
    expect_steps(rig, {{0.25, -16.0 + half, true}, {0.25, -8.0 + half, true}, {1.0, -8.0 + half, true}},
                 "fade at 50 %");

    // a fade-out from there ends at the floor moved by the volume, and stops
    rig.audio.stop_bgm(0.5);
    expect_steps(rig, {{0.25, -24.0 + half, true}, {0.25, -40.0 + half, false}}, "fade-out at 50 %");
}

TEST(AudioManagerMusic, FadesAreLinearInDecibels) {
    Rig rig(every_sound());
    rig.audio.play_bgm("night", 1.0);
    EXPECT_EQ(rig.audio.current_bgm, "night");
    EXPECT_DOUBLE_EQ(rig.music_db(), -40.0);
    expect_steps(rig, {{0.25, -32.0, true}, {0.25, -24.0, true}, {0.5, -8.0, true}, {1.0, -8.0, true}},
                 "fade-in");

    rig.audio.stop_bgm(0.6);
    // The name is cleared when the fade-out begins, not when the voice falls silent.
    EXPECT_EQ(rig.audio.current_bgm, "");
    // Over 0.6 s a step of 0.15 s takes off 8 dB. The third lands at 0.55 s, just short of the
    // end, with the voice still playing at about -37.3 dB; the last goes 0.05 s too far and has to
    // hold at -40.
    expect_steps(rig, {{0.15, -16.0, true}, {0.15, -24.0, true}, {0.25, -8.0 - 32.0 * 0.55 / 0.6, true},
                       {0.1, -40.0, false}},
                 "fade-out");

    rig.audio.stop_bgm(0.6);  // not playing: no new fade
    expect_steps(rig, {{1.0, -40.0, false}}, "stopped");
}

TEST(AudioManagerMusic, SameTrackIsLeftAloneUnlessForced) {
    Rig rig(every_sound());
    rig.audio.play_bgm("day");
    rig.audio.advance(1.0);
    rig.audio.play_bgm("day");
    EXPECT_DOUBLE_EQ(rig.music_db(), -8.0);

    rig.audio.play_bgm("day", 0.8, true);
    EXPECT_DOUBLE_EQ(rig.music_db(), -40.0);
    expect_steps(rig, {{0.4, -24.0, true}, {0.4, -8.0, true}}, "forced");

    // There is one music voice, so the old track is cut off and not faded out against the new one.
    rig.audio.play_bgm("tension", 0.5);  // another track starts at once
    EXPECT_EQ(rig.audio.current_bgm, "tension");
    EXPECT_EQ(rig.backend().voice_sound(rig.music()), rig.audio.bgm_streams.at("tension"));
    EXPECT_DOUBLE_EQ(rig.music_db(), -40.0);

    rig.audio.play_bgm("no_such_track");
    EXPECT_EQ(rig.audio.current_bgm, "tension");
}

TEST(AudioManagerMusic, SameTrackDuringItsFadeOutFadesInAgain) {
    Rig rig(every_sound());
    rig.audio.play_bgm("day");
    rig.audio.advance(1.0);
    rig.audio.stop_bgm(0.6);
    rig.audio.advance(0.3);
    EXPECT_DOUBLE_EQ(rig.music_db(), -24.0);

    // stop_bgm() has already cleared the name, so the same track counts as a new request although
    // the voice is still fading. The old fade-out must be dropped, or it would stop the voice 0.3
    // s from now.
    rig.audio.play_bgm("day");
    EXPECT_EQ(rig.audio.current_bgm, "day");
    EXPECT_DOUBLE_EQ(rig.music_db(), -40.0);
    // The fade-out is gone: the voice outlives its 0.6 s and reaches full volume.
    expect_steps(rig, {{0.4, -24.0, true}, {0.4, -8.0, true}, {1.0, -8.0, true}}, "restarted");
}

TEST(AudioManagerMusic, StopDuringFadeInFadesFromTheVolumeReached) {
    Rig rig(every_sound());
    rig.audio.play_bgm("day", 0.8);
    rig.audio.advance(0.4);
    // The fade-out starts at the -24 dB reached after 0.4 s and covers the 16 dB left: -32
    // halfway. Starting from full level would give -24 there.
    rig.audio.stop_bgm(0.6);
    expect_steps(rig, {{0.3, -32.0, true}, {0.3, -40.0, false}, {1.0, -40.0, false}}, "stopped mid fade");
}

TEST(AudioManagerMusic, MusicOffPlaysNothingAndKeepsTheTrackName) {
    Rig rig(every_sound());
    rig.audio.play_bgm("day");
    rig.audio.advance(1.0);
    rig.audio.bgm_enabled = false;
    rig.audio.play_bgm("night", 0.8, true);
    EXPECT_EQ(rig.audio.current_bgm, "day");
    EXPECT_EQ(rig.backend().voice_sound(rig.music()), rig.audio.bgm_streams.at("day"));
    EXPECT_DOUBLE_EQ(rig.music_db(), -8.0);
}

TEST(AudioManagerMusic, SwitchingMusicOffFadesOutAndOnPlaysNothingByItself) {
    Rig rig(every_sound());
    rig.audio.play_bgm("day");
    rig.audio.advance(1.0);

    rig.settings.music_volume = 0;
    // Going to 0 % starts a fade-out of 0.3 s and clears the name at once: the level is -24 dB
    // after 0.15 s.
    rig.audio.apply_settings();
    EXPECT_FALSE(rig.audio.bgm_enabled);
    EXPECT_EQ(rig.audio.current_bgm, "");
    expect_steps(rig, {{0.15, -24.0, true}, {0.15, -40.0, false}}, "switched off");
    rig.audio.play_bgm("day");
    EXPECT_FALSE(rig.backend().is_playing(rig.music()));

    rig.audio.set_bgm_enabled(true);
    rig.audio.advance(0.1);
    EXPECT_FALSE(rig.backend().is_playing(rig.music()));
    EXPECT_EQ(rig.audio.current_bgm, "");
    // With a fade of 0 the full level has to be there before any time passes, which the step of
    // 0.0 s checks.
    rig.audio.play_bgm("night", 0.0);
    expect_steps(rig, {{0.0, -8.0, true}}, "asked again");
}

// ---- the sounds the build synthesises (as WAV) and ships in its assets/audio

const fs::path GENERATED = fs::path(ZHUOYU_SOUND_PCM_DIR);

std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads the highest byte first and shifts it up: 44 AC 00 00 gives 0xAC44, 44100. The cast keeps
// bytes above 0x7F from being sign-extended. Four bytes must be there from at on; the callers
// check.
std::uint32_t le32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = v << 8 | static_cast<unsigned char>(s[at + k]);
    return v;
}

// The samples of a 16-bit PCM WAV file; empty when it is anything else.
std::vector<std::int16_t> pcm16(const fs::path& file) {
    std::string s = read_file(file);
    if (s.size() < 12 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0) return {};
    bool pcm = false;
    // Walks the chunks: 4 bytes of tag, 4 of size, then the body. The data chunk counts only after
    // a format chunk that has set pcm, so any other order or format ends in the empty result.
    for (std::size_t at = 12; at + 8 <= s.size();) {
        std::string id = s.substr(at, 4);
        std::size_t size = le32(s, at + 4);
        // Needs the 8 bytes of header and 16 of body. The word at + 8 joins format and channel
        // count, each 1, into 0x00010001; the upper half of the word at + 20 is the bits per
        // sample.
        if (id == "fmt " && at + 24 <= s.size())
            pcm = le32(s, at + 8) == 0x00010001u && (le32(s, at + 20) >> 16) == 16;  // PCM, mono, 16 bits
        if (id == "data" && pcm) {
            // A size beyond the end of the file is cut to what is there; the loop condition keeps
            // the subtraction from going below zero.
            std::vector<std::int16_t> out(std::min(size, s.size() - at - 8) / 2);
            for (std::size_t i = 0; i < out.size(); ++i)
                out[i] = static_cast<std::int16_t>(static_cast<unsigned char>(s[at + 8 + 2 * i]) |
                                                   static_cast<unsigned char>(s[at + 9 + 2 * i]) << 8);
            return out;
        }
        // Bodies are padded to an even length that the size leaves out: a size of 3 moves on by 8
        // + 3 + 1 = 12.
        at += 8 + size + (size & 1);
    }
    return {};
}

// The samples of a mono Ogg Vorbis file as 16-bit PCM, decoded as the mixer decodes it;
// empty when it is anything else.
std::vector<std::int16_t> ogg16(const fs::path& file) {
    OggVorbis_File vf;
    if (ov_fopen(file.string().c_str(), &vf) != 0) return {};
    std::vector<std::int16_t> out;
    if (ov_info(&vf, -1)->channels == 1) {
        char buf[8192];
        int section = 0;
        // The arguments ask for little-endian, 2-byte, signed samples. ov_read() returns a count
        // of bytes, 0 at the end and a negative value on an error, and the loop ends on either.
        for (long got; (got = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section)) > 0;)
            for (long i = 0; i + 1 < got; i += 2)
                out.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(buf[i]) |
                                                        static_cast<unsigned char>(buf[i + 1]) << 8));
    }
    ov_clear(&vf);
    return out;
}

// Decides how the two ends of a file are judged: an effect has to start and stop near silence, a
// loop has to join up with itself.
enum class Kind { EFFECT, LOOP };

struct Generated {
    std::string file;
    double min_seconds;
    double max_seconds;
    Kind kind;
};

std::vector<Generated> generated_files() {
    std::vector<Generated> files;
    for (std::string_view name : AudioManager::SFX_NAMES)
        files.push_back({"sfx_" + std::string(name) + ".wav", 0.03, 3.0, Kind::EFFECT});
    files.push_back({"sfx_sizzle.wav", 2.0, 10.0, Kind::LOOP});
    files.push_back({"ambient_street.wav", 10.0, 60.0, Kind::LOOP});
    files.push_back({"ambient_kitchen.wav", 10.0, 60.0, Kind::LOOP});
    for (std::string_view name : AudioManager::BGM_NAMES)
        files.push_back({"bgm_" + std::string(name) + ".wav", 30.0, 60.0, Kind::LOOP});
    return files;
}

// One file stands for the whole set, so when another is missing the tests that read it fail
// instead of skipping.
bool generated_present() { return fs::exists(GENERATED / "sfx_click.wav"); }

TEST(GeneratedSounds, EveryFileLoadsWithinItsLengthAndBelowMinusOneDecibel) {
    if (!generated_present()) GTEST_SKIP() << "the build has not synthesised the sounds";
    // -1 dBFS is 32767 * 0.891, cut down to 29203.
    const int ceiling = static_cast<int>(32767.0 * std::pow(10.0, -1.0 / 20.0));
    auto backend = make_silent_audio_backend();
    for (const Generated& g : generated_files()) {
        SCOPED_TRACE(g.file);
        const fs::path file = GENERATED / g.file;
        SoundId sound = backend->load_wav(file);
        ASSERT_NE(sound, NO_SOUND);
        EXPECT_EQ(backend->sample_rate(sound), 44100);
        EXPECT_GE(backend->length(sound), g.min_seconds);
        EXPECT_LE(backend->length(sound), g.max_seconds);

        std::vector<std::int16_t> x = pcm16(file);
        ASSERT_GT(x.size(), 2u);
        int peak = 0;
        std::vector<int> steps;
        for (std::size_t i = 0; i < x.size(); ++i) {
            peak = std::max(peak, std::abs(static_cast<int>(x[i])));
            if (i > 0) steps.push_back(std::abs(x[i] - x[i - 1]));
        }
        EXPECT_LE(peak, ceiling);
        EXPECT_GT(peak, ceiling / 4);  // not silence
        // 330 is about 1 % of full scale, or -40 dBFS.
        if (g.kind == Kind::EFFECT) {
            // ramps at both ends: nothing starts or stops with a click
            EXPECT_LE(std::abs(static_cast<int>(x.front())), 330);
            EXPECT_LE(std::abs(static_cast<int>(x.back())), 330);
        } else {
            // the end runs into the start like the sound's own samples run on:
            // a cut would jump further than all but the rarest of its steps
            auto rare = steps.begin() + static_cast<long>(steps.size() * 0.999);
            // Puts the step that 99.9 % of them do not exceed in its place, without a full sort.
            // In 10 s at 44100 Hz that leaves about 440 larger steps, which would make the largest
            // one too generous a limit for the seam.
            std::nth_element(steps.begin(), rare, steps.end());
            EXPECT_LE(std::abs(x.front() - x.back()), *rare);
        }
    }
}

TEST(GeneratedSounds, ServiceLoadsThemAll) {
    if (!generated_present()) GTEST_SKIP() << "the build has not synthesised the sounds";
    std::ostringstream out, log;
    test_support::TempDir user;
    Settings settings(user.path, out);
    AudioManager audio(settings, fs::path(ZHUOYU_BUILD_GAME_DIR), make_silent_audio_backend(), log);
    EXPECT_EQ(audio.streams.size(), AudioManager::SFX_NAMES.size());
    EXPECT_EQ(audio.bgm_streams.size(), AudioManager::BGM_NAMES.size());
    EXPECT_EQ(audio.loop_streams.size(), AudioManager::LOOP_NAMES.size());
    // what the game plays lasts as long as what was synthesised, to the frame
    auto pcm = make_silent_audio_backend();
    // The head suits all names but street and kitchen, whose files start with ambient_; that is
    // why the loops are checked with sfx_, for the sizzle. An ASSERT inside the lambda leaves only
    // the lambda.
    auto same_length = [&](const AudioManager::SoundMap& loaded, const std::string& head) {
        for (const auto& [name, sound] : loaded) {
            const std::string file = (name == "street" || name == "kitchen" ? "ambient_" : head) + name + ".wav";
            const SoundId synthesised = pcm->load_wav(GENERATED / file);
            ASSERT_NE(synthesised, NO_SOUND) << file;
            EXPECT_NEAR(audio.backend().length(sound), pcm->length(synthesised), 1.0 / 44100) << file;
        }
    };
    same_length(audio.streams, "sfx_");
    same_length(audio.bgm_streams, "bgm_");
    same_length(audio.loop_streams, "sfx_");
}

TEST(GeneratedSounds, SynthesiserWritesTheSameBytesEveryRun) {
    const fs::path tool = fs::path(ZHUOYU_BUILD_DIR) / "tools" / "gen_sounds";
    if (!generated_present() || !fs::exists(tool)) GTEST_SKIP() << "the build has not synthesised the sounds";
    test_support::TempDir scratch;
    const fs::path again = scratch.path / "sounds";
    std::string command = "\"" + tool.string() + "\" \"" + again.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const Generated& g : generated_files())
        EXPECT_TRUE(read_file(again / g.file) == read_file(GENERATED / g.file)) << g.file << " differs";
}

// The effects that the game plays at one moment, summed as the mixer sums its channels
// (each sample scaled by its channel volume out of 128, added, then clipped), peak at
// or below -1 dBFS: a payment (the dish served, the till and the coin), a level-up
// pressed on the settlement, the heat stopped (wok with success or click), a wrong reply.
TEST(AudioManagerMix, EffectsPlayedTogetherKeepTheirHeadroom) {
    struct Voice {
        const char* sfx;
        double db;   // the level its caller plays it at
    };
    // The levels are those the callers ask for, without the reduction AudioManager makes for
    // effects that sound together, so these groups must fit on their own.
    struct Group {
        const char* when;
        std::vector<Voice> voices;
    } groups[] = {
        {"payment", {{"serve", -2.0}, {"cash", 0.0}, {"coin", 0.0}}},
        {"level-up", {{"success", 0.0}, {"levelup", 0.0}}},
        {"perfect stop", {{"wok", 0.0}, {"success", 0.0}}},
        {"other stop", {{"wok", 0.0}, {"click", 0.0}}},
        {"wrong reply", {{"error", 0.0}, {"customer_angry", 0.0}}},
    };
    if (!generated_present()) GTEST_SKIP() << "the build has not synthesised the sounds";
    auto samples = [&](const char* sfx) {
        SDL_AudioSpec spec;
        Uint8* buf = nullptr;
        Uint32 len = 0;
        const std::string file = (GENERATED / ("sfx_" + std::string(sfx) + ".wav")).string();
        std::vector<int> out;
        // The lambda returns a value, so an ASSERT cannot be used in it; ADD_FAILURE() records the
        // failure and the empty vector lets the test go on.
        if (!SDL_LoadWAV(file.c_str(), &spec, &buf, &len)) {
            ADD_FAILURE() << file << " does not load";
            return out;
        }
        EXPECT_EQ(spec.format, AUDIO_S16LSB) << sfx;
        EXPECT_EQ(spec.channels, 1) << sfx;
        // The two bytes are joined low first, and the cast to Sint16 brings back the sign: FF FF
        // is 65535 and becomes -1.
        for (Uint32 i = 0; i + 1 < len; i += 2) out.push_back(static_cast<Sint16>(buf[i] | (buf[i + 1] << 8)));
        SDL_FreeWAV(buf);
        return out;
    };
    const double limit = 32767.0 * std::pow(10.0, -1.0 / 20.0);
    for (const Group& g : groups) {
        SCOPED_TRACE(g.when);
        std::vector<std::pair<std::vector<int>, int>> voices;
        std::size_t n = 0;
        for (const Voice& v : g.voices) {
            voices.emplace_back(samples(v.sfx), mixer_volume(v.db));
            n = std::max(n, voices.back().first.size());
        }
        int peak = 0;
        for (std::size_t i = 0; i < n; ++i) {
            // An int has room for the sum beyond 16 bits, so an overshoot shows in the peak and is
            // not hidden by clipping. At -2 dB the volume is 102, so a sample of 10000 adds 7968.
            int sum = 0;
            for (auto& [s, vol] : voices)
                if (i < s.size()) sum += s[i] * vol / 128;
            peak = std::max(peak, std::abs(sum));
        }
        EXPECT_GT(peak, 0) << "the group makes a sound";
        EXPECT_LE(peak, limit) << "peaks at " << 20 * std::log10(peak / 32767.0) << " dBFS";
    }
}

// The silent backend with a tape: every start, stop and level of every voice with the
// service's time, so a test can play the mix back as the mixer would have.
class TapeBackend final : public AudioBackend {
public:
    // Three kinds of event share this form: a start has a sound, a stop has the flag set, and a
    // level change has neither.
    struct Event {
        double at;
        VoiceId voice;
        SoundId sound;   // NO_SOUND for a level change or a stop
        double db;
        bool stop;
    };

    SoundId load_wav(const fs::path& file) override { return _remember(inner_->load_wav(file), file); }
    SoundId load_music(const fs::path& file) override { return _remember(inner_->load_music(file), file); }
    SoundId copy_sound(SoundId sound) override {
        SoundId copy = inner_->copy_sound(sound);
        // A copy plays the same samples, so it is filed under the original's path. at() requires
        // that the original was loaded through this backend.
        if (copy != NO_SOUND) files.insert_or_assign(copy, files.at(sound));
        return copy;
    }
    void set_loop_end(SoundId sound, std::int64_t end) override {
        inner_->set_loop_end(sound, end);
        // Only the fact of looping is kept, not the end frame; mixed_peak() repeats the whole
        // file.
        looping.insert_or_assign(sound, true);
    }
    double length(SoundId sound) const override { return inner_->length(sound); }
    int sample_rate(SoundId sound) const override { return inner_->sample_rate(sound); }
    VoiceId make_voice() override { return inner_->make_voice(); }
    int voice_count() const override { return inner_->voice_count(); }
    void play(VoiceId voice, SoundId sound) override {
        inner_->play(voice, sound);
        tape.push_back({clock_, voice, sound, inner_->volume_db(voice), false});
    }
    void stop(VoiceId voice) override {
        inner_->stop(voice);
        tape.push_back({clock_, voice, NO_SOUND, 0.0, true});
    }
    void set_volume_db(VoiceId voice, double db) override {
        inner_->set_volume_db(voice, db);
        tape.push_back({clock_, voice, NO_SOUND, db, false});
    }
    double volume_db(VoiceId voice) const override { return inner_->volume_db(voice); }
    bool is_playing(VoiceId voice) const override { return inner_->is_playing(voice); }
    SoundId voice_sound(VoiceId voice) const override { return inner_->voice_sound(voice); }
    void advance(double dt) override {
        inner_->advance(dt);
        // Moves after the events of a frame, so everything between two calls carries the same
        // time.
        clock_ += dt;
    }

    std::vector<Event> tape;
    std::map<SoundId, fs::path> files;
    std::map<SoundId, bool> looping;

private:
    SoundId _remember(SoundId sound, const fs::path& file) {
        if (sound != NO_SOUND) files.insert_or_assign(sound, file);
        return sound;
    }
    std::unique_ptr<AudioBackend> inner_ = make_silent_audio_backend();
    double clock_ = 0.0;
};

// The peak of the tape's mix from `from` to `to` seconds, summed as the mixer sums its
// channels: each sound starts on the frame it was asked in, every sample is scaled by
// its channel's volume out of 128 and added; a voice's level is the last one it was
// given while its start was still that moment (later changes of level are none here).
int mixed_peak(const TapeBackend& be, double from, double to) {
    constexpr int RATE = 44100;
    // Decoded samples stay for the whole run, keyed by path, since the test below calls this for
    // each combination of track, time and moment.
    static std::map<fs::path, std::vector<std::int16_t>> samples;   // the same files every call
    const std::size_t n = static_cast<std::size_t>((to - from) * RATE);
    std::vector<int> mix(n, 0);
    const auto& tape = be.tape;
    for (std::size_t i = 0; i < tape.size(); ++i) {
        const TapeBackend::Event& e = tape[i];
        if (e.sound == NO_SOUND) continue;
        double db = e.db;
        double end = to;
        // Looks ahead for the same voice. The next start or stop ends this sound, and a level set
        // at the very same time replaces the one noted at the start, because no time has passed in
        // between. The times can be compared exactly, as they are copies of one clock that has not
        // moved.
        for (std::size_t j = i + 1; j < tape.size(); ++j) {
            const TapeBackend::Event& later = tape[j];
            if (later.voice != e.voice) continue;
            if (later.sound != NO_SOUND || later.stop) {
                end = later.at;
                break;
            }
            if (later.at == e.at) db = later.db;
        }
        auto [it, fresh] = samples.try_emplace(be.files.at(e.sound));
        if (fresh) it->second = it->first.extension() == ".ogg" ? ogg16(it->first) : pcm16(it->first);
        const std::vector<std::int16_t>& x = it->second;
        if (x.empty()) continue;
        const int vol = mixer_volume(db);
        const bool loops = be.looping.contains(e.sound);
        // Negative for a sound begun before the window. Music started at 0 s and heard from 4.7 s
        // has start = -207270, so at k = 0 it reads frame 207270, wrapped to the file's length.
        const long start = std::lround((e.at - from) * RATE);
        const long stop = std::min<long>(static_cast<long>(n), std::lround((end - from) * RATE));
        for (long k = std::max(0L, start); k < stop; ++k) {
            std::size_t at = static_cast<std::size_t>(k - start);
            if (loops) at %= x.size();
            else if (at >= x.size()) break;
            mix[static_cast<std::size_t>(k)] += x[at] * vol / 128;
        }
    }
    int peak = 0;
    for (int v : mix) peak = std::max(peak, std::abs(v));
    return peak;
}

// The busiest moments real play makes, over the music and the ambience at 100 %, stay
// at or below -1 dBFS wherever in the music they fall: a hitch that hands the game a
// burst of presses in one frame, a fast hand a frame apart, the stove's sizzle under
// the heat and the clicks around it.
TEST(AudioManagerMix, TheBusiestMomentsOfPlayStayUnderFullScale) {
    if (!generated_present()) GTEST_SKIP() << "the build has not synthesised the sounds";
    struct Play {
        double after;     // seconds since the play before
        const char* sfx;  // an effect, or "+sizzle"/"-sizzle" for the stove's loop
        double db;
    };
    struct Moment {
        const char* what;
        std::vector<Play> plays;
    } moments[] = {
        {"two ingredients, two cuts, heat and stop in one frame",
         {{0, "click", 0}, {0, "click", 0}, {0, "knife_chop", 0}, {0, "knife_chop", 0}, {0, "+sizzle", -3},
          {0, "-sizzle", 0}, {0, "wok", 0}, {0, "click", 0}}},
        {"stop, plate and serve with the payment in one frame",
         {{0, "-sizzle", 0}, {0, "wok", 0}, {0, "success", 0}, {0, "plate", -1}, {0, "serve", -2},
          {0, "cash", 0}, {0, "coin", 0}}},
        {"stop, plate and serve a frame apart",
         {{0, "-sizzle", 0}, {0, "wok", 0}, {0, "success", 0}, {1.0 / 60, "plate", -1}, {1.0 / 60, "serve", -2},
          {0, "cash", 0}, {0, "coin", 0}}},
        {"the last cut, the heat and a click on the bar",
         {{0, "knife_chop", 0}, {1.0 / 60, "+sizzle", -3}, {0.05, "click", 0}, {1.0 / 60, "click", 0}}},
        {"the payment as the next customer's bell rings",
         {{0, "serve", -2}, {0, "cash", 0}, {0, "coin", 0}, {0, "door_bell", 0}}},
        {"a wrong reply as the bell rings",
         {{0, "door_bell", 0}, {2.0 / 60, "error", 0}, {0, "customer_angry", 0}}},
        {"a level-up pressed", {{0, "success", 0}, {0, "levelup", 0}}},
        {"the bell, a wrong reply, the kitchen and the heat at a press every few frames",
         {{0, "door_bell", 0}, {8.0 / 60, "error", 0}, {0, "customer_angry", 0}, {4.0 / 60, "click", 0},
          {4.0 / 60, "click", 0}, {1.0 / 60, "click", 0}, {1.0 / 60, "knife_chop", 0}, {2.0 / 60, "+sizzle", -3}}},
    };
    const double limit = 32767.0 * std::pow(10.0, -1.0 / 20.0);
    for (const char* track : {"day", "tension", "night"}) {
        // Six places in each of three tracks, so 144 mixes with the eight moments; a loud passage
        // of the music may lie under any of them.
        for (double into : {0.0, 4.7, 11.3, 18.9, 26.2, 33.5}) {
            for (const Moment& m : moments) {
                SCOPED_TRACE(std::string(m.what) + ", " + track + " at " + std::to_string(into) + " s");
                auto tape = std::make_unique<TapeBackend>();
                // Taken before the pointer is moved into the service. The move hands over
                // ownership and makes no new object, so the reference holds as long as audio
                // lives.
                const TapeBackend& be = *tape;
                std::ostringstream out;
                test_support::TempDir user;
                Settings settings(user.path, out);
                AudioManager audio(settings, fs::path(ZHUOYU_BUILD_GAME_DIR), std::move(tape), out);
                audio.play_bgm(track, 0.0);
                audio.start_ambience();
                audio.advance(into);
                const double from = into;
                for (const Play& p : m.plays) {
                    audio.advance(p.after);
                    const std::string_view sfx = p.sfx;
                    if (sfx == "+sizzle") audio.play_loop("sizzle", p.db);
                    else if (sfx == "-sizzle") audio.stop_loop("sizzle");
                    else audio.play(sfx, p.db);
                }
                audio.advance(2.5);
                const int peak = mixed_peak(be, from, from + 2.5);
                EXPECT_GT(peak, 0);
                EXPECT_LE(peak, limit) << "peaks at " << 20 * std::log10(peak / 32767.0) << " dBFS";
            }
        }
    }
}

}  // namespace

// The same volumes on the real mixer (its dummy device): what reaches the channels.
TEST(AudioManagerMixer, ThePlayersVolumesReachTheMixersChannels) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    const std::string kept = old ? old : "";
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::ostringstream err;
    auto backend = open_audio_backend(err);
    // The driver is chosen while the device opens, so the variable can be put back at once, ahead
    // of the skip below that leaves the test early.
    if (old) ::setenv("SDL_AUDIODRIVER", kept.c_str(), 1);
    else ::unsetenv("SDL_AUDIODRIVER");
    int rate = 0, chans = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&rate, &format, &chans)) GTEST_SKIP() << "no dummy audio device: " << err.str();

    GameDir dir(every_sound());
    test_support::TempDir user;
    std::ostringstream log;
    Settings settings(user.path, log);
    // Set before the service exists, so its constructor has to take them up without
    // apply_settings().
    settings.music_volume = 50;
    settings.sfx_volume = 50;
    settings.ambience_volume = 0;
    AudioManager audio(settings, dir.path(), std::move(backend), log);
    audio.play_bgm("day", 0.0);
    audio.play("cash");
    audio.play_loop("sizzle", -3.0);

    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(Mix_VolumeMusic(-1), mixer_volume(AudioManager::BGM_VOLUME_DB + Settings::volume_db(50)));
    EXPECT_TRUE(Mix_Playing(0));
    EXPECT_EQ(Mix_Volume(0, -1), mixer_volume(Settings::volume_db(50)));
    EXPECT_EQ(Mix_Volume(0, -1), 32);
    // With -1 Mix_Playing() counts the busy channels. Music is not a channel, so the 1 is cash.
    EXPECT_EQ(Mix_Playing(-1), 1) << "the loop at 0 % does not play";

    settings.music_volume = 0;
    settings.sfx_volume = 0;
    audio.apply_settings();
    audio.advance(0.5);   // past the music's fade-out
    EXPECT_FALSE(Mix_PlayingMusic());
    audio.play("cash");
    // Channel 0 may still be busy with the first cash, so a second one would go to channel 1.
    EXPECT_EQ(Mix_Playing(1), 0);

    settings.ambience_volume = 50;
    audio.apply_settings();
    audio.play_loop("sizzle", -3.0);
    // Voices 0 to 7 are the effects and 8 is the music, so the first loop made gets 9.
    const VoiceId loop = AudioManager::PLAYER_COUNT + 1;   // made after the music voice
    EXPECT_TRUE(Mix_Playing(loop));
    EXPECT_EQ(Mix_Volume(loop, -1), mixer_volume(-3.0 + Settings::volume_db(50)));
}
