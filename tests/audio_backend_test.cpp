#include "engine/audio_backend.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

namespace {

const std::filesystem::path WAVS = std::filesystem::path(ZHUOYU_FIXTURES) / "audio_wav";

TEST(MixerVolume, MapsDecibelsToLinearChannelVolume) {
    struct Case {
        double db;
        int volume;
    };
    const Case cases[] = {
        {0.0, 128}, {-6.0, 64}, {-20.0, 13}, {-40.0, 1}, {3.0, 128}, {-80.0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(mixer_volume(c.db), c.volume) << c.db << " dB";
}

TEST(SilentBackend, LoadsWavFilesWithTheirRealLength) {
    struct Case {
        const char* file;
        double seconds;
        int rate;
    };
    const Case cases[] = {
        {"short.wav", 0.25, 8000},     // 16-bit mono
        {"long.wav", 2.0, 4000},       // 8-bit mono
        {"stereo.wav", 0.1, 11025},    // 16-bit stereo: frames, not samples
    };
    auto backend = make_silent_audio_backend();
    for (const Case& c : cases) {
        SoundId s = backend->load_wav(WAVS / c.file);
        ASSERT_NE(s, NO_SOUND) << c.file;
        EXPECT_NEAR(backend->length(s), c.seconds, 1e-3) << c.file;
        EXPECT_EQ(backend->sample_rate(s), c.rate) << c.file;
    }
}

TEST(SilentBackend, RefusesWhatIsNotASound) {
    auto backend = make_silent_audio_backend();
    for (const char* file : {"missing.wav", "not_a_sound.wav"})
        EXPECT_EQ(backend->load_wav(WAVS / file), NO_SOUND) << file;
    EXPECT_EQ(backend->load_wav(WAVS), NO_SOUND);  // a folder
    EXPECT_EQ(backend->copy_sound(NO_SOUND), NO_SOUND);
    EXPECT_EQ(backend->length(42), 0.0);
}

TEST(SilentBackend, OneShotPlaysForItsLengthThenStops) {
    auto backend = make_silent_audio_backend();
    SoundId s = backend->load_wav(WAVS / "short.wav");
    VoiceId v = backend->make_voice();
    EXPECT_FALSE(backend->is_playing(v));
    EXPECT_EQ(backend->voice_sound(v), NO_SOUND);
    backend->play(v, s);
    EXPECT_TRUE(backend->is_playing(v));
    EXPECT_EQ(backend->voice_sound(v), s);
    backend->advance(0.2);
    EXPECT_TRUE(backend->is_playing(v));
    backend->advance(0.06);
    EXPECT_FALSE(backend->is_playing(v));
}

TEST(SilentBackend, PlayingAgainRestartsFromTheBeginning) {
    auto backend = make_silent_audio_backend();
    SoundId s = backend->load_wav(WAVS / "short.wav");
    VoiceId v = backend->make_voice();
    backend->play(v, s);
    backend->advance(0.2);
    backend->play(v, s);
    backend->advance(0.2);  // 0.4 s after the first start
    EXPECT_TRUE(backend->is_playing(v));
    backend->stop(v);
    EXPECT_FALSE(backend->is_playing(v));
}

TEST(SilentBackend, LoopsRunUntilStoppedAndCopiesKeepTheirOwnLoop) {
    auto backend = make_silent_audio_backend();
    SoundId original = backend->load_wav(WAVS / "short.wav");
    SoundId copy = backend->copy_sound(original);
    ASSERT_NE(copy, NO_SOUND);
    ASSERT_NE(copy, original);
    EXPECT_EQ(backend->length(copy), backend->length(original));
    backend->set_loop_end(copy, 2000);

    VoiceId looping = backend->make_voice();
    VoiceId once = backend->make_voice();
    backend->play(looping, copy);
    backend->play(once, original);
    for (int i = 0; i < 100; ++i) backend->advance(0.1);
    EXPECT_TRUE(backend->is_playing(looping));
    EXPECT_FALSE(backend->is_playing(once));
}

TEST(SilentBackend, LoopEndOfZeroEndsAtOnce) {
    auto backend = make_silent_audio_backend();
    SoundId s = backend->load_wav(WAVS / "short.wav");
    backend->set_loop_end(s, 0);
    VoiceId v = backend->make_voice();
    backend->play(v, s);
    EXPECT_FALSE(backend->is_playing(v));
}

TEST(SilentBackend, VoicesKeepTheirVolumeAndIgnoreUnknownIds) {
    auto backend = make_silent_audio_backend();
    VoiceId a = backend->make_voice();
    VoiceId b = backend->make_voice();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(backend->voice_count(), 2);
    backend->set_volume_db(a, -14.0);
    EXPECT_DOUBLE_EQ(backend->volume_db(a), -14.0);
    EXPECT_DOUBLE_EQ(backend->volume_db(b), 0.0);

    backend->play(7, 0);
    backend->stop(-1);
    backend->set_volume_db(9, -3.0);
    backend->play(a, 99);  // no such sound
    EXPECT_FALSE(backend->is_playing(a));
    EXPECT_FALSE(backend->is_playing(7));
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

bool device_open() {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    return Mix_QuerySpec(&rate, &format, &channels) != 0;
}

TEST(MixerBackend, NoDeviceFallsBackToSilentVoices) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    std::ostringstream err;
    auto backend = open_audio_backend(err);
    ASSERT_NE(backend, nullptr);
    EXPECT_FALSE(device_open());
    EXPECT_NE(err.str().find("静音运行"), std::string::npos) << err.str();

    SoundId s = backend->load_wav(WAVS / "short.wav");
    VoiceId v = backend->make_voice();
    backend->play(v, s);
    EXPECT_TRUE(backend->is_playing(v));
    backend->advance(0.3);
    EXPECT_FALSE(backend->is_playing(v));
}

TEST(MixerBackend, PlaysOnReservedChannelsOfTheDummyDevice) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    std::ostringstream err;
    auto backend = open_audio_backend(err);
    if (!device_open()) GTEST_SKIP() << "no dummy audio device: " << err.str();

    SoundId once = backend->load_wav(WAVS / "short.wav");
    SoundId loop = backend->copy_sound(backend->load_wav(WAVS / "long.wav"));
    ASSERT_NE(once, NO_SOUND);
    ASSERT_NE(loop, NO_SOUND);
    EXPECT_NEAR(backend->length(once), 0.25, 1e-3);  // converted to the device rate
    backend->set_loop_end(loop, static_cast<std::int64_t>(backend->length(loop) * backend->sample_rate(loop)));

    VoiceId voices[MIX_CHANNELS];
    for (VoiceId& v : voices) v = backend->make_voice();
    backend->play(voices[3], loop);
    backend->set_volume_db(voices[3], -6.0);
    EXPECT_EQ(Mix_Volume(voices[3], -1), 64);
    EXPECT_TRUE(backend->is_playing(voices[3]));
    EXPECT_FALSE(backend->is_playing(voices[0]));

    // Every channel is one of our voices, idle or not: playback on "any free
    // channel" must not take one.
    Mix_Chunk* stray = Mix_LoadWAV((WAVS / "short.wav").string().c_str());
    ASSERT_NE(stray, nullptr);
    EXPECT_EQ(Mix_PlayChannel(-1, stray, 0), -1);
    Mix_FreeChunk(stray);

    // A ninth voice grows the channel pool.
    VoiceId extra = backend->make_voice();
    backend->play(extra, once);
    EXPECT_TRUE(backend->is_playing(extra));
    // The device mixes on the wall clock; a noisy machine may lag a little.
    for (int waited = 0; waited < 3000 && backend->is_playing(extra); waited += 20) SDL_Delay(20);
    EXPECT_FALSE(backend->is_playing(extra));
    EXPECT_TRUE(backend->is_playing(voices[3]));  // loops never end
    backend->stop(voices[3]);
    EXPECT_FALSE(backend->is_playing(voices[3]));
}

}  // namespace
