// Voices that play loaded sounds, over SDL_mixer or without any device.
//
// Sounds and voices are small handles. A sound's length comes from its file's header;
// its samples are decoded when it first plays, and music is streamed from its file
// (one music voice at a time, as the mixer has one music stream). A voice is a reserved mixer channel, so
// nothing played elsewhere on "any free channel" can steal a loop or the music.
// A sound plays once, or loops from its first frame to its loop end when a loop
// end was set. Volumes are in decibels (0 dB = the sound's own level).
//
// The silent backend keeps exactly the state the mixer one keeps: sounds have
// their real lengths, a voice plays for that long as time advances, loops never
// end. Fades are not the backend's business: callers tween the volume on the
// game clock (the mixer's own fades follow the wall clock).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>

using SoundId = int;
using VoiceId = int;
inline constexpr SoundId NO_SOUND = -1;

// Mixer channel volume for a level in dB: round(128 * 10^(dB/20)), clamped to 0..128.
int mixer_volume(double db);

// What a WAV file's header says: frames of its data and their rate. Empty when the
// file is not a RIFF WAVE of plain or float samples with a data chunk.
struct WavInfo {
    std::int64_t frames = 0;
    int rate = 0;
    int channels = 0;
};
bool read_wav_info(const std::filesystem::path& file, WavInfo& info);
// The same from an Ogg Vorbis file's first and last pages (its length is the last
// page's sample position), so an Ogg sound too waits undecoded until it first plays.
bool read_ogg_info(const std::filesystem::path& file, WavInfo& info);
// Either of the two.
bool read_sound_info(const std::filesystem::path& file, WavInfo& info);

class AudioBackend {
public:
    AudioBackend() = default;
    AudioBackend(const AudioBackend&) = delete;
    AudioBackend& operator=(const AudioBackend&) = delete;
    virtual ~AudioBackend() = default;

    // NO_SOUND when the file is missing or is not a sound we can decode.
    virtual SoundId load_wav(const std::filesystem::path& file) = 0;
    // A long sound played from its file as it goes, never held whole in memory.
    virtual SoundId load_music(const std::filesystem::path& file) { return load_wav(file); }
    // A private copy of the samples, so its loop settings are its own.
    virtual SoundId copy_sound(SoundId sound) = 0;
    // Loops the sound forward from frame 0 to end_frame (clamped to its length).
    // A loop end of 0 ends the sound at once.
    virtual void set_loop_end(SoundId sound, std::int64_t end_frame) = 0;
    virtual double length(SoundId sound) const = 0;  // seconds, 0 for NO_SOUND
    virtual int sample_rate(SoundId sound) const = 0;

    // Voices are numbered from 0 in the order they were made.
    virtual VoiceId make_voice() = 0;
    virtual int voice_count() const = 0;
    // Starts the sound from its beginning, cutting off whatever the voice played.
    virtual void play(VoiceId voice, SoundId sound) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void set_volume_db(VoiceId voice, double db) = 0;
    virtual double volume_db(VoiceId voice) const = 0;
    virtual bool is_playing(VoiceId voice) const = 0;
    // The sound the voice was last given, NO_SOUND before its first play.
    virtual SoundId voice_sound(VoiceId voice) const = 0;

    // Game-clock time passes: one-shot sounds of the silent backend run out.
    virtual void advance(double dt) = 0;
    // Bytes of decoded samples held.
    virtual std::size_t sample_bytes() const { return 0; }
    // Decodes the sound's samples now, so its first play reads no file; nothing for
    // music, which streams. May run on a thread of its own beside the game's.
    virtual void decode(SoundId) {}
    // Decoding ahead is over: decode() does nothing from now on, so a game that is
    // leaving does not wait for sounds it will not play. Safe from any thread.
    virtual void stop_decoding() {}
};

std::unique_ptr<AudioBackend> make_silent_audio_backend();

// Opens the audio device through SDL_mixer; when no device opens, says so on
// err and answers the silent backend.
std::unique_ptr<AudioBackend> open_audio_backend(std::ostream& err);
// The same, opened by the first decode (a loading thread's) instead of now: until then
// sounds and voices are kept as the silent backend keeps them, and the device takes over
// their state when it opens (what plays then goes on playing). What cannot be opened is
// said on err then, which must outlive the backend. Start-up needs neither the library
// nor the device before its first frame.
std::unique_ptr<AudioBackend> open_audio_backend_later(std::ostream& err);
