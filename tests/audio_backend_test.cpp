/*
 * Runs the audio backends through the AudioBackend interface and checks what they report. Fixture
 * files, or headers built byte by byte, are loaded into sound ids, a sound is started on a voice,
 * and the voice's state and volume are read back. The silent tests move time themselves with
 * advance(), while the mixer tests run on SDL's dummy driver and also ask SDL_mixer directly. The
 * mixer and the SDL_AUDIODRIVER variable belong to the whole process, so a mixer test sets the
 * driver before it opens a backend.
 */
#include "engine/audio_backend.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

namespace {

const std::filesystem::path WAVS = std::filesystem::path(ZHUOYU_FIXTURES) / "audio_wav";

// The gain is 10^(dB/20) on SDL_mixer's scale of 0 to 128, rounded to the nearest step: -20 dB
// gives 12.8 and so 13, -40 dB gives 1.28 and so 1, and -80 dB falls to 0. A level above 0 dB
// stays at 128, the loudest a channel goes.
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

TEST(SilentBackend, LoadsSoundFilesWithTheirRealLength) {
    struct Case {
        const char* file;
        double seconds;
        int rate;
    };
    const Case cases[] = {
        {"short.wav", 0.25, 8000},     // 16-bit mono
        {"long.wav", 2.0, 4000},       // 8-bit mono
        {"stereo.wav", 0.1, 11025},    // 16-bit stereo: frames, not samples
        {"short.ogg", 0.25, 8000},     // Ogg Vorbis, from its first and last pages
        {"long.ogg", 2.0, 4000},
    };
    auto backend = make_silent_audio_backend();
    for (const Case& c : cases) {
        SoundId s = backend->load_wav(WAVS / c.file);
        ASSERT_NE(s, NO_SOUND) << c.file;
        EXPECT_NEAR(backend->length(s), c.seconds, 1e-3) << c.file;
        EXPECT_EQ(backend->sample_rate(s), c.rate) << c.file;
    }
}

// A WAV file as some writers leave them: chunks before the data, odd-sized chunks
// padded, a data size never filled in.
struct WavBytes {
    std::string bytes;
    // Writes the lowest byte first whatever the host's byte order, as WAV requires: 22050 is
    // 0x5622 and goes out as 22 56 00 00.
    void u32(Uint32 v) { for (int i = 0; i < 4; ++i) bytes += static_cast<char>(v >> (8 * i) & 0xFF); }
    void u16(Uint16 v) { for (int i = 0; i < 2; ++i) bytes += static_cast<char>(v >> (8 * i) & 0xFF); }
    void tag(const char* t) { bytes.append(t, 4); }
    // The body is 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes, the size written before it. The bytes per
    // second and per frame are derived from the other values: 22050 Hz, one channel and 16 bits
    // give 44100 and 2.
    void fmt(Uint16 format, Uint16 channels, Uint32 rate, Uint16 bits) {
        tag("fmt ");
        u32(16);
        u16(format);
        u16(channels);
        u32(rate);
        u32(rate * channels * bits / 8);
        u16(static_cast<Uint16>(channels * bits / 8));
        u16(bits);
    }
    // With size_filled false the size field holds the largest 32-bit value while the real bytes
    // still follow, so a reader has to take the length from where the file ends. No pad byte is
    // written, which suits the even byte counts passed here.
    void data(std::size_t sample_bytes, bool size_filled = true) {
        tag("data");
        u32(size_filled ? static_cast<Uint32>(sample_bytes) : 0xFFFFFFFFu);
        bytes.append(sample_bytes, '\0');
    }
    // The RIFF size counts the WAVE tag and the chunks but not its own eight bytes. For the
    // odd-sized list case that is 24 + 12 + 2008 + 4 = 2048. The temporary stream closes at the
    // end of the statement, so the file is complete before a test reads it.
    void write(const std::filesystem::path& file) const {
        std::string riff = "RIFF";
        for (int i = 0; i < 4; ++i) riff += static_cast<char>((bytes.size() + 4) >> (8 * i) & 0xFF);
        std::ofstream(file, std::ios::binary) << riff << "WAVE" << bytes;
    }
};

TEST(WavHeader, TheLengthComesFromTheHeaderAsTheDecoderWouldFindIt) {
    const auto dir = std::filesystem::temp_directory_path() / ("zhuoyu_wav_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    struct Case {
        const char* what;
        std::function<void(WavBytes&)> build;
        std::int64_t frames;
        int rate;
    };
    const Case cases[] = {
        {"a list chunk of odd size before the data",
         [](WavBytes& w) {
             w.fmt(1, 1, 22050, 16);
             w.tag("LIST");
             // The size field says 3 and leaves out the pad byte that follows. A reader has to
             // step over 4 bytes here, or it looks for the next tag one byte early and misses the
             // 2000 data bytes, 1000 frames of 2 bytes.
             w.u32(3);
             w.bytes += "abc";
             w.bytes += '\0';
             w.data(2000);
         },
         1000, 22050},
        {"the data size left unfilled", [](WavBytes& w) { w.fmt(1, 2, 8000, 16); w.data(4 * 300, false); }, 300, 8000},
        {"float samples", [](WavBytes& w) { w.fmt(3, 1, 48000, 32); w.data(4 * 480); }, 480, 48000},
    };
    auto backend = make_silent_audio_backend();
    for (const Case& c : cases) {
        WavBytes w;
        c.build(w);
        const auto file = dir / "case.wav";
        w.write(file);
        WavInfo info;
        ASSERT_TRUE(read_wav_info(file, info)) << c.what;
        EXPECT_EQ(info.frames, c.frames) << c.what;
        EXPECT_EQ(info.rate, c.rate) << c.what;
        SoundId s = backend->load_wav(file);
        EXPECT_NEAR(backend->length(s), static_cast<double>(c.frames) / c.rate, 1e-9) << c.what;
    }
    // the shipped fixtures: the header agrees with SDL's decoder
    for (const char* name : {"short.wav", "long.wav", "stereo.wav"}) {
        SDL_AudioSpec spec{};
        Uint8* data = nullptr;
        Uint32 bytes = 0;
        ASSERT_NE(SDL_LoadWAV((WAVS / name).string().c_str(), &spec, &data, &bytes), nullptr) << name;
        SDL_FreeWAV(data);
        WavInfo info;
        ASSERT_TRUE(read_wav_info(WAVS / name, info)) << name;
        EXPECT_EQ(info.frames, bytes / (SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels)) << name;
        EXPECT_EQ(info.rate, spec.freq) << name;
    }
    WavInfo none;
    EXPECT_FALSE(read_wav_info(WAVS / "not_a_sound.wav", none));
    EXPECT_FALSE(read_wav_info(WAVS / "missing.wav", none));
    std::filesystem::remove_all(dir);
}

TEST(OggHeader, AnOggFileCutShortOrNotVorbisIsNoSound) {
    const auto dir = std::filesystem::temp_directory_path() / ("zhuoyu_ogg_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ifstream in(WAVS / "short.ogg", std::ios::binary);
    const std::string whole{std::istreambuf_iterator<char>(in), {}};
    // A fixture that cannot be opened reads as an empty string, and replace() below throws when
    // its offset lies past the end; this stops the test with a plain failure first.
    ASSERT_GT(whole.size(), 100u);
    std::string other = whole;
    // An Ogg page header takes 27 bytes and one more for a single-entry segment table; the first
    // packet then opens with a type byte at offset 28 and its codec name at 29. The new name is
    // also six letters, so nothing after it moves.
    other.replace(29, 6, "theora");   // an Ogg stream of something else
    // The first page ends at 28 + 30 = 58, the identification packet being 30 bytes long, and
    // leaves a reader without the end position that gives the length. A cut at 20 falls inside the
    // 27-byte page header.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"only the first page, whose position is 0", whole.substr(0, 58)},
        {"the header alone", whole.substr(0, 20)},
        {"not Vorbis", other},
    };
    auto backend = make_silent_audio_backend();
    for (const auto& c : cases) {
        const auto file = dir / "case.ogg";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        WavInfo info;
        EXPECT_FALSE(read_ogg_info(file, info)) << c.what;
        EXPECT_EQ(backend->load_wav(file), NO_SOUND) << c.what;
    }
    WavInfo wav;
    EXPECT_FALSE(read_ogg_info(WAVS / "short.wav", wav));
    EXPECT_TRUE(read_sound_info(WAVS / "short.wav", wav));
    std::filesystem::remove_all(dir);
}

TEST(SilentBackend, RefusesWhatIsNotASound) {
    auto backend = make_silent_audio_backend();
    for (const char* file : {"missing.wav", "not_a_sound.wav"})
        EXPECT_EQ(backend->load_wav(WAVS / file), NO_SOUND) << file;
    EXPECT_EQ(backend->load_wav(WAVS), NO_SOUND);  // a folder
    EXPECT_EQ(backend->copy_sound(NO_SOUND), NO_SOUND);
    EXPECT_EQ(backend->length(42), 0.0);
}

// The file lasts 0.25 s: after 0.2 s it still has 0.05 s to go, and the next 0.06 s carry the
// clock past the end. A new voice has no sound until its first play().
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
    // 2000 frames at 8000 Hz are the whole 0.25 s, so the 10 s below take the copy round 40 times.
    // The loop is set on the copy alone: the original has to run out once.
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

// Voice ids count up from 0 in the order of make_voice(), and the mixer tests use them as channel
// numbers. A volume belongs to the voice and can be set before it has a sound; a new voice starts
// at 0 dB.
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
        // The old value is copied into a string first, because setenv() may invalidate the pointer
        // getenv() returned. An empty old_ means the variable was not set, which the destructor
        // has to tell apart from a variable set to nothing.
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Kept as a pointer, not a copy, so the name must outlive the object. The tests pass literals,
    // and they declare the object before the backend, which is therefore destroyed first.
    const char* name_;
    std::optional<std::string> old_;
};

bool device_open() {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // Mix_QuerySpec() returns how many times the device has been opened, 0 when it is closed. The
    // answer comes from SDL_mixer itself and not from a backend.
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
    // A volume of -1 only asks SDL_mixer for the current value. The voice id is also the channel
    // number, and -6 dB is 0.501 * 128, rounded to 64.
    EXPECT_EQ(Mix_Volume(voices[3], -1), 64);
    EXPECT_TRUE(backend->is_playing(voices[3]));
    EXPECT_FALSE(backend->is_playing(voices[0]));

    // Every channel is one of our voices, idle or not: playback on "any free
    // channel" must not take one.
    Mix_Chunk* stray = Mix_LoadWAV((WAVS / "short.wav").string().c_str());
    ASSERT_NE(stray, nullptr);
    // A channel of -1 means the first free unreserved one. Seven of the eight are idle here, so
    // the refusal shows that they are reserved.
    EXPECT_EQ(Mix_PlayChannel(-1, stray, 0), -1);
    Mix_FreeChunk(stray);

    // A ninth voice grows the channel pool.
    VoiceId extra = backend->make_voice();
    backend->play(extra, once);
    EXPECT_TRUE(backend->is_playing(extra));
    // The device mixes on the wall clock; a noisy machine may lag a little.
    for (int waited = 0; waited < 3000 && backend->is_playing(extra); waited += 20) SDL_Delay(20);
    // The wait ends with the sound or after about 3 s, so a voice that never finishes fails here
    // and does not hang the run.
    EXPECT_FALSE(backend->is_playing(extra));
    EXPECT_TRUE(backend->is_playing(voices[3]));  // loops never end
    backend->stop(voices[3]);
    EXPECT_FALSE(backend->is_playing(voices[3]));
}

// Decoded ahead (on the loading thread), a sound's first play reads no more; music is
// left to stream, and a second decode changes nothing.
TEST(MixerBackend, ASoundDecodedAheadPlaysWithoutDecodingAgain) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    std::ostringstream err;
    auto backend = open_audio_backend(err);
    if (!device_open()) GTEST_SKIP() << "no dummy audio device: " << err.str();

    SoundId loop = backend->load_wav(WAVS / "long.wav");
    SoundId music = backend->load_music(WAVS / "long.wav");
    ASSERT_NE(loop, NO_SOUND);
    backend->decode(music);
    EXPECT_EQ(backend->sample_bytes(), 0u) << "music streams";
    backend->decode(loop);
    const std::size_t decoded = backend->sample_bytes();
    EXPECT_GT(decoded, 0u);
    backend->decode(loop);
    VoiceId voice = backend->make_voice();
    backend->play(voice, loop);
    EXPECT_TRUE(backend->is_playing(voice));
    // The same count after the second decode() and the play() covers both: neither added to the
    // decoded samples.
    EXPECT_EQ(backend->sample_bytes(), decoded);
}

// Ogg Vorbis as well as WAV: the game's own sounds are Ogg.
TEST(MixerBackend, DecodesASoundWhenItFirstPlaysAndStreamsTheMusic) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    for (const std::string kind : {".wav", ".ogg"}) {
    SCOPED_TRACE(kind);
    std::ostringstream err;
    auto backend = open_audio_backend(err);
    if (!device_open()) GTEST_SKIP() << "no dummy audio device: " << err.str();

    SoundId once = backend->load_wav(WAVS / ("short" + kind));
    SoundId later = backend->load_wav(WAVS / ("long" + kind));
    SoundId music = backend->load_music(WAVS / ("long" + kind));
    ASSERT_NE(once, NO_SOUND);
    ASSERT_NE(music, NO_SOUND);
    EXPECT_EQ(backend->sample_bytes(), 0u) << "nothing decoded before it plays";
    EXPECT_NEAR(backend->length(once), 0.25, 1e-3);
    EXPECT_NEAR(backend->length(music), 2.0, 1e-3);

    VoiceId effect = backend->make_voice();
    VoiceId bgm = backend->make_voice();
    backend->play(effect, once);
    EXPECT_TRUE(backend->is_playing(effect));
    const std::size_t decoded = backend->sample_bytes();
    EXPECT_GT(decoded, 0u);

    backend->set_loop_end(music, static_cast<std::int64_t>(backend->length(music) * backend->sample_rate(music)));
    backend->set_volume_db(bgm, -8.0);
    backend->play(bgm, music);
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_TRUE(backend->is_playing(bgm));
    EXPECT_EQ(Mix_VolumeMusic(-1), mixer_volume(-8.0));
    backend->set_volume_db(bgm, -20.0);
    EXPECT_EQ(Mix_VolumeMusic(-1), 13) << "the music voice's volume is the music stream's";
    EXPECT_EQ(backend->sample_bytes(), decoded) << "music is not decoded";

    // an effect on the music voice ends the music
    backend->play(bgm, later);
    // SDL_mixer keeps its music stream apart from the channels, while a voice holds one sound.
    // Starting an effect therefore has to halt the stream as well, or both would be heard from one
    // voice.
    EXPECT_FALSE(Mix_PlayingMusic());
    EXPECT_TRUE(backend->is_playing(bgm));
    EXPECT_GT(backend->sample_bytes(), decoded);
    backend->play(bgm, music);
    backend->stop(bgm);
    EXPECT_FALSE(Mix_PlayingMusic());
    EXPECT_FALSE(backend->is_playing(bgm));
    }
}

// Decoding ahead stopped (the game is leaving): a later decode decodes nothing, and a
// backend whose device was not open yet does not open it for that.
TEST(MixerBackend, NoDecodingAfterItWasStopped) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    struct Case {
        const char* name;
        std::unique_ptr<AudioBackend> (*open)(std::ostream&);
    };
    for (const Case& c : {Case{"now", &open_audio_backend}, Case{"later", &open_audio_backend_later}}) {
        SCOPED_TRACE(c.name);
        std::ostringstream err;
        auto backend = c.open(err);
        const SoundId sound = backend->load_wav(WAVS / "long.ogg");
        ASSERT_NE(sound, NO_SOUND);
        // Taken before the decode and compared afterwards, so the test holds with the device open,
        // still closed, or not available.
        const bool was_open = device_open();
        backend->stop_decoding();
        backend->decode(sound);
        EXPECT_EQ(backend->sample_bytes(), 0u);
        EXPECT_EQ(device_open(), was_open);
    }
}

// A backend opened by its first decode: until then nothing reaches the device; the
// decode opens it, the music that was playing goes on at its volume, ids handed out
// before (a missing file among them) name the same sounds, and what comes after goes
// straight to the mixer.
TEST(MixerBackend, OpenedLaterTakesOverWhatWasPlaying) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    std::ostringstream err;
    auto backend = open_audio_backend_later(err);
    ASSERT_NE(backend, nullptr);
    EXPECT_FALSE(device_open()) << "the device opened before the first decode";

    // The failed load comes first, so a count of loads that included it would shift the ids of the
    // sounds after it when they are carried over to the device.
    const SoundId missing = backend->load_wav(WAVS / "no_such_sound.wav");
    const SoundId music = backend->load_music(WAVS / "long.ogg");
    const SoundId once = backend->load_wav(WAVS / "short.wav");
    EXPECT_EQ(missing, NO_SOUND);
    ASSERT_NE(music, NO_SOUND);
    ASSERT_NE(once, NO_SOUND);
    EXPECT_NEAR(backend->length(once), 0.25, 1e-3);
    const VoiceId bgm = backend->make_voice();
    const VoiceId effect = backend->make_voice();
    backend->set_loop_end(music, static_cast<std::int64_t>(backend->length(music) * backend->sample_rate(music)));
    backend->set_volume_db(bgm, -8.0);
    backend->play(bgm, music);
    EXPECT_TRUE(backend->is_playing(bgm));
    // The backend already reports the music as playing, but SDL_mixer has heard nothing of it yet;
    // the decode below is what opens the device.
    EXPECT_FALSE(Mix_PlayingMusic());

    backend->decode(once);
    if (!device_open()) GTEST_SKIP() << "no dummy audio device: " << err.str();
    EXPECT_TRUE(Mix_PlayingMusic()) << "the music playing before the device opened was dropped";
    EXPECT_TRUE(backend->is_playing(bgm));
    EXPECT_EQ(Mix_VolumeMusic(-1), mixer_volume(-8.0));
    EXPECT_GT(backend->sample_bytes(), 0u) << "the decode that opened the device decoded nothing";
    EXPECT_EQ(backend->voice_sound(bgm), music);

    backend->play(effect, once);
    EXPECT_TRUE(Mix_Playing(effect)) << "a sound after the opening did not reach the mixer";
    backend->set_volume_db(bgm, -20.0);
    EXPECT_EQ(Mix_VolumeMusic(-1), 13);
    backend->stop(bgm);
    EXPECT_FALSE(Mix_PlayingMusic());
    EXPECT_TRUE(err.str().empty()) << err.str();
}

}  // namespace
