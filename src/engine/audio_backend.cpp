#include "engine/audio_backend.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

int mixer_volume(double db) {
    if (std::isnan(db)) return 0;
    double v = std::round(128.0 * std::pow(10.0, db / 20.0));
    return static_cast<int>(std::clamp(v, 0.0, 128.0));
}

namespace {

#define ZHUOYU_MIX_FUNCTIONS(X) X(AllocateChannels) X(CloseAudio) X(FreeChunk) X(FreeMusic) X(HaltChannel) X(HaltMusic) X(LoadMUS) X(LoadWAV_RW) X(OpenAudio) X(PlayChannelTimed) X(PlayMusic) X(Playing) X(PlayingMusic) X(QuerySpec) X(QuickLoad_RAW) X(ReserveChannels) X(Volume) X(VolumeMusic)

// SDL_mixer and what it brings (FluidSynth, JACK, GLib, ...) take some milliseconds to
// load and link; where the game loads it by name the process starts without them, and
// they are loaded when the sound is first opened.
struct MixerLibrary {
#define ZHUOYU_MIX_FUNCTION(name) decltype(&::Mix_##name) name = nullptr;
    ZHUOYU_MIX_FUNCTIONS(ZHUOYU_MIX_FUNCTION)
#undef ZHUOYU_MIX_FUNCTION
};

const MixerLibrary* mix = nullptr;

// The library's functions; nullptr when it cannot be loaded. Loaded once, from whichever
// thread asks first.
const MixerLibrary* load_mixer() {
    static const MixerLibrary* const loaded = [] () -> const MixerLibrary* {
        static MixerLibrary lib;
#if ZHUOYU_MIXER_BY_NAME
        void* object = SDL_LoadObject("libSDL2_mixer-2.0.so.0");
        if (!object) return nullptr;
        bool all = true;
#define ZHUOYU_MIX_FUNCTION(name)                                                               \
        lib.name = reinterpret_cast<decltype(lib.name)>(SDL_LoadFunction(object, "Mix_" #name)); \
        all = all && lib.name;
        ZHUOYU_MIX_FUNCTIONS(ZHUOYU_MIX_FUNCTION)
#undef ZHUOYU_MIX_FUNCTION
        if (!all) return nullptr;
#else
#define ZHUOYU_MIX_FUNCTION(name) lib.name = &::Mix_##name;
        ZHUOYU_MIX_FUNCTIONS(ZHUOYU_MIX_FUNCTION)
#undef ZHUOYU_MIX_FUNCTION
#endif
        return &lib;
    }();
    if (loaded) mix = loaded;
    return loaded;
}

std::string utf8_path(const std::filesystem::path& file) {
    auto u8 = file.u8string();
    return std::string(reinterpret_cast<const char*>(u8.c_str()), u8.size());
}

Uint32 le32(const Uint8* p) { return Uint32(p[0]) | Uint32(p[1]) << 8 | Uint32(p[2]) << 16 | Uint32(p[3]) << 24; }
Uint16 le16(const Uint8* p) { return static_cast<Uint16>(p[0] | p[1] << 8); }

}  // namespace

namespace {

bool wav_info(SDL_RWops* rw, WavInfo& info) {
    const Sint64 size = SDL_RWsize(rw);
    Uint8 head[12];
    bool ok = false;
    int block = 0;
    if (size >= 12 && SDL_RWread(rw, head, 1, 12) == 12 && std::memcmp(head, "RIFF", 4) == 0 &&
        std::memcmp(head + 8, "WAVE", 4) == 0) {
        Sint64 at = 12;
        Uint8 chunk[8];
        // chunks in any order; "fmt " must come before "data" to be used
        while (at + 8 <= size && SDL_RWseek(rw, at, RW_SEEK_SET) == at && SDL_RWread(rw, chunk, 1, 8) == 8) {
            const Uint32 length = le32(chunk + 4);
            if (std::memcmp(chunk, "fmt ", 4) == 0 && length >= 16) {
                Uint8 fmt[16];
                if (SDL_RWread(rw, fmt, 1, 16) != 16) break;
                const Uint16 tag = le16(fmt);
                // plain PCM, float and their extensible form; packed formats are decoded to learn their length
                if (tag != 1 && tag != 3 && tag != 0xFFFE) break;
                info.channels = le16(fmt + 2);
                info.rate = static_cast<int>(le32(fmt + 4));
                block = le16(fmt + 12);
            } else if (std::memcmp(chunk, "data", 4) == 0) {
                if (block <= 0 || info.rate <= 0) break;
                // a writer that never came back to fill the size in: the data runs to the end
                const Sint64 bytes = std::min<Sint64>(length, size - at - 8);
                info.frames = bytes / block;
                ok = true;
                break;
            }
            at += 8 + length + (length & 1);
        }
    }
    return ok;
}

bool ogg_info(SDL_RWops* rw, WavInfo& info) {
    const Sint64 size = SDL_RWsize(rw);
    bool ok = false;
    // first page: its header, the segment table, then the identification packet
    Uint8 head[27 + 255];
    if (size >= 58 && SDL_RWread(rw, head, 1, 27) == 27 && std::memcmp(head, "OggS", 4) == 0 && head[4] == 0) {
        const int segments = head[26];
        Uint8 id[16];
        if (SDL_RWread(rw, head + 27, 1, segments) == static_cast<size_t>(segments) &&
            SDL_RWread(rw, id, 1, 16) == 16 && id[0] == 1 && std::memcmp(id + 1, "vorbis", 6) == 0) {
            info.channels = id[11];
            info.rate = static_cast<int>(le32(id + 12));
            // the last page is within its largest possible size of the end
            const Sint64 tail_size = std::min<Sint64>(size, 27 + 255 + 255 * 255);
            std::vector<Uint8> tail(static_cast<std::size_t>(tail_size));
            if (info.channels > 0 && info.rate > 0 && SDL_RWseek(rw, size - tail_size, RW_SEEK_SET) >= 0 &&
                SDL_RWread(rw, tail.data(), 1, tail.size()) == tail.size()) {
                for (Sint64 at = tail_size - 27; at >= 0; --at) {
                    const Uint8* page = tail.data() + at;
                    if (std::memcmp(page, "OggS", 4) != 0 || page[4] != 0) continue;
                    std::int64_t granule = 0;
                    for (int k = 7; k >= 0; --k) granule = granule << 8 | page[6 + k];
                    info.frames = granule;
                    ok = granule > 0;
                    break;
                }
            }
        }
    }
    return ok;
}

// The file opened once for whichever of the readers is asked.
template <class Reader>
bool read_info(const std::filesystem::path& file, WavInfo& info, Reader reader) {
    SDL_RWops* rw = SDL_RWFromFile(utf8_path(file).c_str(), "rb");
    if (!rw) return false;
    const bool ok = reader(rw, info);
    SDL_RWclose(rw);
    return ok;
}

}  // namespace

bool read_wav_info(const std::filesystem::path& file, WavInfo& info) { return read_info(file, info, wav_info); }

bool read_ogg_info(const std::filesystem::path& file, WavInfo& info) { return read_info(file, info, ogg_info); }

bool read_sound_info(const std::filesystem::path& file, WavInfo& info) {
    return read_info(file, info, [](SDL_RWops* rw, WavInfo& found) {
        if (wav_info(rw, found)) return true;
        found = {};
        return SDL_RWseek(rw, 0, RW_SEEK_SET) == 0 && ogg_info(rw, found);
    });
}

namespace {

struct SoundState {
    std::int64_t frames = 0;
    int rate = 0;
    bool looping = false;
    std::int64_t loop_end = 0;
};

struct VoiceState {
    SoundId sound = NO_SOUND;
    double volume_db = 0.0;
    bool playing = false;
    double position = 0.0;  // seconds into the sound
};

// The state of every sound and voice, played out on the game clock. On its own
// it is the silent backend; the mixer backend keeps its bookkeeping in one too.
class SilentAudioBackend final : public AudioBackend {
public:
    SoundId add_sound(std::int64_t frames, int rate) {
        sounds_.push_back({std::max<std::int64_t>(frames, 0), std::max(rate, 0), false, 0});
        return static_cast<SoundId>(sounds_.size() - 1);
    }

    const SoundState* sound(SoundId id) const {
        return id >= 0 && id < static_cast<SoundId>(sounds_.size()) ? &sounds_[id] : nullptr;
    }

    SoundId load_wav(const std::filesystem::path& file) override {
        if (WavInfo info; read_sound_info(file, info)) return add_sound(info.frames, info.rate);
        SDL_RWops* rw = SDL_RWFromFile(utf8_path(file).c_str(), "rb");
        if (!rw) return NO_SOUND;
        SDL_AudioSpec spec{};
        Uint8* data = nullptr;
        Uint32 bytes = 0;
        if (!SDL_LoadWAV_RW(rw, 1, &spec, &data, &bytes)) return NO_SOUND;
        SDL_FreeWAV(data);
        int frame_bytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
        if (frame_bytes <= 0 || spec.freq <= 0) return NO_SOUND;
        return add_sound(bytes / frame_bytes, spec.freq);
    }

    SoundId copy_sound(SoundId id) override {
        const SoundState* s = sound(id);
        if (!s) return NO_SOUND;
        SoundState copy = *s;
        sounds_.push_back(copy);
        return static_cast<SoundId>(sounds_.size() - 1);
    }

    void set_loop_end(SoundId id, std::int64_t end_frame) override {
        if (!sound(id)) return;
        SoundState& s = sounds_[id];
        s.looping = true;
        s.loop_end = std::clamp<std::int64_t>(end_frame, 0, s.frames);
    }

    double length(SoundId id) const override {
        const SoundState* s = sound(id);
        return s && s->rate > 0 ? static_cast<double>(s->frames) / s->rate : 0.0;
    }

    int sample_rate(SoundId id) const override {
        const SoundState* s = sound(id);
        return s ? s->rate : 0;
    }

    VoiceId make_voice() override {
        voices_.emplace_back();
        return static_cast<VoiceId>(voices_.size() - 1);
    }

    int voice_count() const override { return static_cast<int>(voices_.size()); }

    void play(VoiceId id, SoundId sound_id) override {
        VoiceState* v = voice(id);
        if (!v) return;
        v->sound = sound(sound_id) ? sound_id : NO_SOUND;
        v->position = 0.0;
        v->playing = _play_seconds(v->sound) > 0.0;
    }

    void stop(VoiceId id) override {
        if (VoiceState* v = voice(id)) v->playing = false;
    }

    void set_volume_db(VoiceId id, double db) override {
        if (VoiceState* v = voice(id)) v->volume_db = db;
    }

    double volume_db(VoiceId id) const override {
        const VoiceState* v = voice(id);
        return v ? v->volume_db : 0.0;
    }

    bool is_playing(VoiceId id) const override {
        const VoiceState* v = voice(id);
        return v && v->playing;
    }

    SoundId voice_sound(VoiceId id) const override {
        const VoiceState* v = voice(id);
        return v ? v->sound : NO_SOUND;
    }

    void advance(double dt) override {
        if (!(dt > 0.0) || !std::isfinite(dt)) return;
        for (VoiceState& v : voices_) {
            if (!v.playing) continue;
            double span = _play_seconds(v.sound);
            if (sounds_[v.sound].looping) {
                v.position = std::fmod(v.position + dt, span);
            } else {
                v.position += dt;
                if (v.position >= span) v.playing = false;
            }
        }
    }

private:
    VoiceState* voice(VoiceId id) {
        return id >= 0 && id < static_cast<VoiceId>(voices_.size()) ? &voices_[id] : nullptr;
    }
    const VoiceState* voice(VoiceId id) const {
        return id >= 0 && id < static_cast<VoiceId>(voices_.size()) ? &voices_[id] : nullptr;
    }

    // How long one pass of the sound lasts: up to the loop end when it loops.
    double _play_seconds(SoundId id) const {
        const SoundState* s = sound(id);
        if (!s || s->rate <= 0) return 0.0;
        return static_cast<double>(s->looping ? s->loop_end : s->frames) / s->rate;
    }

    std::vector<SoundState> sounds_;
    std::vector<VoiceState> voices_;
};

// SDL_mixer chunks on reserved channels; channel n is voice n. A chunk is decoded when
// it first plays; music streams through the mixer's one music stream on whichever
// voice last took a music sound.
class MixerAudioBackend final : public AudioBackend {
public:
    MixerAudioBackend(int rate, int frame_bytes) : rate_(rate), frame_bytes_(frame_bytes) {}

    ~MixerAudioBackend() override {
        mix->HaltChannel(-1);
        mix->HaltMusic();
        for (const Sound& c : sounds_) {
            if (c.chunk) mix->FreeChunk(c.chunk);
            if (c.music) mix->FreeMusic(c.music);
        }
        mix->CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    SoundId load_wav(const std::filesystem::path& file) override {
        if (WavInfo info; read_sound_info(file, info)) {
            sounds_.push_back({nullptr, 0, utf8_path(file), nullptr});
            return model_.add_sound(_device_frames(info), rate_);
        }
        // not a plain WAV: decoded now, to learn what it is and how long
        SDL_RWops* rw = SDL_RWFromFile(utf8_path(file).c_str(), "rb");
        if (!rw) return NO_SOUND;
        Mix_Chunk* chunk = mix->LoadWAV_RW(rw, 1);
        if (!chunk) return NO_SOUND;
        sounds_.push_back({chunk, chunk->alen, {}, nullptr});
        decoded_bytes_ += chunk->alen;
        return model_.add_sound(chunk->alen / frame_bytes_, rate_);
    }

    SoundId load_music(const std::filesystem::path& file) override {
        WavInfo info;
        if (!read_sound_info(file, info)) return load_wav(file);
        Mix_Music* music = mix->LoadMUS(utf8_path(file).c_str());
        if (!music) return load_wav(file);
        sounds_.push_back({nullptr, 0, {}, music});
        return model_.add_sound(_device_frames(info), rate_);
    }

    SoundId copy_sound(SoundId id) override {
        const Sound* src = sound(id);
        if (!src) return NO_SOUND;
        if (src->music || !src->chunk) {
            // not decoded yet (or streamed): the copy decodes its own samples
            Sound copy = *src;
            if (copy.music) {
                copy.music = mix->LoadMUS(src->file.c_str());
                if (!copy.music) return NO_SOUND;
            }
            sounds_.push_back(copy);
            return model_.copy_sound(id);
        }
        auto* samples = static_cast<Uint8*>(SDL_malloc(src->bytes > 0 ? src->bytes : 1));
        if (!samples) return NO_SOUND;
        std::memcpy(samples, src->chunk->abuf, src->bytes);
        Mix_Chunk* copy = mix->QuickLoad_RAW(samples, src->bytes);
        if (!copy) {
            SDL_free(samples);
            return NO_SOUND;
        }
        copy->allocated = 1;  // the mixer frees the samples with the chunk
        copy->alen = src->chunk->alen;
        const Uint32 bytes = src->bytes;
        sounds_.push_back({copy, bytes, {}, nullptr});
        decoded_bytes_ += bytes;
        return model_.copy_sound(id);
    }

    void set_loop_end(SoundId id, std::int64_t end_frame) override {
        if (!sound(id)) return;
        model_.set_loop_end(id, end_frame);
        _apply_loop_end(id);
    }

    double length(SoundId id) const override { return model_.length(id); }
    int sample_rate(SoundId id) const override { return model_.sample_rate(id); }

    VoiceId make_voice() override {
        VoiceId id = model_.make_voice();
        int count = model_.voice_count();
        if (count > allocated_) {
            allocated_ = std::max(count, 2 * allocated_);
            mix->AllocateChannels(allocated_);
        }
        mix->ReserveChannels(count);
        mix->Volume(id, MIX_MAX_VOLUME);
        return id;
    }

    int voice_count() const override { return model_.voice_count(); }

    void play(VoiceId voice, SoundId id) override {
        if (voice < 0 || voice >= model_.voice_count()) return;
        model_.play(voice, id);
        Sound* s = model_.is_playing(voice) ? sound(id) : nullptr;
        if (s && s->music) {
            mix->HaltChannel(voice);
            music_voice_ = voice;
            mix->VolumeMusic(mixer_volume(model_.volume_db(voice)));
            if (mix->PlayMusic(s->music, model_.sound(id)->looping ? -1 : 0) != 0) model_.stop(voice);
            return;
        }
        if (voice == music_voice_) {
            mix->HaltMusic();
            music_voice_ = -1;
        }
        Mix_Chunk* chunk = s ? _decoded(id) : nullptr;
        if (!chunk) {
            model_.stop(voice);
            mix->HaltChannel(voice);
            return;
        }
        mix->PlayChannelTimed(voice, chunk, model_.sound(id)->looping ? -1 : 0, -1);
    }

    void stop(VoiceId voice) override {
        if (voice < 0 || voice >= model_.voice_count()) return;
        model_.stop(voice);
        if (voice == music_voice_) mix->HaltMusic();
        else mix->HaltChannel(voice);
    }

    void set_volume_db(VoiceId voice, double db) override {
        if (voice < 0 || voice >= model_.voice_count()) return;
        model_.set_volume_db(voice, db);
        if (voice == music_voice_) mix->VolumeMusic(mixer_volume(db));
        else mix->Volume(voice, mixer_volume(db));
    }

    double volume_db(VoiceId voice) const override { return model_.volume_db(voice); }

    bool is_playing(VoiceId voice) const override {
        if (voice < 0 || voice >= model_.voice_count()) return false;
        return voice == music_voice_ ? mix->PlayingMusic() != 0 : mix->Playing(voice) != 0;
    }

    SoundId voice_sound(VoiceId voice) const override { return model_.voice_sound(voice); }

    void advance(double dt) override { model_.advance(dt); }

    std::size_t sample_bytes() const override { return decoded_bytes_; }
    void decode(SoundId id) override {
        if (!stopped_.load()) _decoded(id);
    }
    void stop_decoding() override { stopped_.store(true); }

private:
    struct Sound {
        Mix_Chunk* chunk;
        Uint32 bytes;        // the whole sound, whatever its loop end
        std::string file;    // where an undecoded chunk comes from
        Mix_Music* music;    // a streamed sound
        bool failed = false;
    };

    Sound* sound(SoundId id) { return id >= 0 && id < static_cast<SoundId>(sounds_.size()) ? &sounds_[id] : nullptr; }

    std::int64_t _device_frames(const WavInfo& info) const {
        return static_cast<std::int64_t>(std::llround(static_cast<double>(info.frames) * rate_ / info.rate));
    }

    // The chunk, decoded on its first use; nullptr when its file can no longer be read.
    // A loading thread may be decoding ahead meanwhile.
    Mix_Chunk* _decoded(SoundId id) {
        std::lock_guard<std::mutex> lock(decoding_);
        Sound* s = sound(id);
        if (!s || s->music) return nullptr;
        if (!s->chunk && !s->failed) {
            SDL_RWops* rw = SDL_RWFromFile(s->file.c_str(), "rb");
            s->chunk = rw ? mix->LoadWAV_RW(rw, 1) : nullptr;
            s->failed = !s->chunk;
            if (s->chunk) {
                s->bytes = s->chunk->alen;
                decoded_bytes_ += s->bytes;
                _apply_loop_end(id);
            }
        }
        return s->chunk;
    }

    // The mixer loops whole chunks: the loop ends where the chunk's playable part does.
    void _apply_loop_end(SoundId id) {
        Sound* s = sound(id);
        const SoundState* state = model_.sound(id);
        if (!s || !s->chunk || !state || !state->looping) return;
        const std::int64_t end = std::min<std::int64_t>(state->loop_end * frame_bytes_, s->bytes);
        s->chunk->alen = static_cast<Uint32>(end - end % frame_bytes_);
    }

    int rate_;
    int frame_bytes_;
    int allocated_ = MIX_CHANNELS;
    VoiceId music_voice_ = -1;
    std::atomic<std::size_t> decoded_bytes_ = 0;
    std::atomic<bool> stopped_ = false;
    std::mutex decoding_;
    SilentAudioBackend model_;
    std::vector<Sound> sounds_;
};

}  // namespace

std::unique_ptr<AudioBackend> make_silent_audio_backend() {
    return std::make_unique<SilentAudioBackend>();
}

namespace {

// The mixer on the sound device; the silent backend, said so on err, when either cannot be had.
std::unique_ptr<AudioBackend> open_mixer(std::ostream& err) {
    if (!load_mixer()) {
        err << "找不到声音库 SDL_mixer（" << SDL_GetError() << "），静音运行\n";
        return make_silent_audio_backend();
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        err << "音频系统无法启动（" << SDL_GetError() << "），静音运行\n";
        return make_silent_audio_backend();
    }
    if (mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        err << "无法打开音频设备（" << SDL_GetError() << "），静音运行\n";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return make_silent_audio_backend();
    }
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    mix->QuerySpec(&rate, &format, &channels);
    int frame_bytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    if (rate <= 0 || frame_bytes <= 0) {
        mix->CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        err << "无法打开音频设备（格式无效），静音运行\n";
        return make_silent_audio_backend();
    }
    mix->AllocateChannels(MIX_CHANNELS);
    return std::make_unique<MixerAudioBackend>(rate, frame_bytes);
}

// Sounds and voices kept by the silent backend's bookkeeping until the device is opened,
// by the first decode (the loading thread's, once the first frame shows): the mixer
// then loads the same sounds in the same order, takes the voices' volumes, and goes on
// with what was playing then (the music, the loops).
class LateAudioBackend final : public AudioBackend {
public:
    explicit LateAudioBackend(std::ostream& err) : err_(err) {}

    SoundId load_wav(const std::filesystem::path& file) override { return _load(Op::WAV, file, NO_SOUND); }
    SoundId load_music(const std::filesystem::path& file) override { return _load(Op::MUSIC, file, NO_SOUND); }
    SoundId copy_sound(SoundId sound) override { return _load(Op::COPY, {}, sound); }

    void set_loop_end(SoundId sound, std::int64_t end_frame) override {
        std::lock_guard lock(mutex_);
        if (!model_.sound(sound)) return;
        model_.set_loop_end(sound, end_frame);
        // frames of the rate sample_rate() answered: the file's until the device opens
        const int rate = real_ ? real_->sample_rate(_real(sound)) : model_.sample_rate(sound);
        ops_.push_back({Op::LOOP_END, {}, sound, end_frame, rate});
        if (real_) real_->set_loop_end(_real(sound), end_frame);
    }

    double length(SoundId sound) const override {
        std::lock_guard lock(mutex_);
        return model_.length(sound);
    }
    int sample_rate(SoundId sound) const override {
        std::lock_guard lock(mutex_);
        return real_ ? real_->sample_rate(_real(sound)) : model_.sample_rate(sound);
    }

    VoiceId make_voice() override {
        std::lock_guard lock(mutex_);
        const VoiceId voice = model_.make_voice();
        ops_.push_back({Op::VOICE, {}, voice, 0, 0});
        if (real_) real_->make_voice();
        return voice;
    }
    int voice_count() const override {
        std::lock_guard lock(mutex_);
        return model_.voice_count();
    }

    void play(VoiceId voice, SoundId sound) override {
        std::lock_guard lock(mutex_);
        model_.play(voice, sound);
        if (real_) real_->play(voice, _real(sound));
    }
    void stop(VoiceId voice) override {
        std::lock_guard lock(mutex_);
        model_.stop(voice);
        if (real_) real_->stop(voice);
    }
    void set_volume_db(VoiceId voice, double db) override {
        std::lock_guard lock(mutex_);
        model_.set_volume_db(voice, db);
        if (real_) real_->set_volume_db(voice, db);
    }
    double volume_db(VoiceId voice) const override {
        std::lock_guard lock(mutex_);
        return model_.volume_db(voice);
    }
    bool is_playing(VoiceId voice) const override {
        std::lock_guard lock(mutex_);
        return real_ ? real_->is_playing(voice) : model_.is_playing(voice);
    }
    SoundId voice_sound(VoiceId voice) const override {
        std::lock_guard lock(mutex_);
        return model_.voice_sound(voice);
    }

    void advance(double dt) override {
        std::lock_guard lock(mutex_);
        model_.advance(dt);
        if (real_) real_->advance(dt);
    }
    std::size_t sample_bytes() const override {
        std::lock_guard lock(mutex_);
        return real_ ? real_->sample_bytes() : 0;
    }

    void decode(SoundId sound) override {
        // a game leaving before the device opened never opens it
        if (stopped_.load()) return;
        _open();
        AudioBackend* real = nullptr;
        SoundId id = NO_SOUND;
        {
            std::lock_guard lock(mutex_);
            real = real_.get();
            id = _real(sound);
        }
        // outside the lock: decoding takes a while, and the game thread must not wait
        if (real && id != NO_SOUND) real->decode(id);
    }
    void stop_decoding() override {
        stopped_.store(true);
        std::lock_guard lock(mutex_);
        if (real_) real_->stop_decoding();
    }

private:
    struct Op {
        enum Kind { WAV, MUSIC, COPY, LOOP_END, VOICE } kind;
        std::filesystem::path file;
        SoundId id;            // the sound copied, looped or made; the voice made
        std::int64_t frames;   // a loop's end
        int rate = 0;          // of those frames
    };

    SoundId _load(Op::Kind kind, const std::filesystem::path& file, SoundId from) {
        std::lock_guard lock(mutex_);
        const SoundId id = kind == Op::COPY ? model_.copy_sound(from) : model_.load_wav(file);
        if (id == NO_SOUND) return NO_SOUND;
        ops_.push_back({kind, file, kind == Op::COPY ? from : id, 0, 0});
        if (real_) _replay(*real_, ops_.back());
        return id;
    }

    SoundId _real(SoundId sound) const {
        return sound >= 0 && sound < static_cast<SoundId>(real_ids_.size()) ? real_ids_[sound] : NO_SOUND;
    }

    // One operation on the real backend, which has seen every one before it.
    void _replay(AudioBackend& real, const Op& op) {
        switch (op.kind) {
        case Op::WAV: real_ids_.push_back(real.load_wav(op.file)); break;
        case Op::MUSIC: real_ids_.push_back(real.load_music(op.file)); break;
        case Op::COPY: real_ids_.push_back(real.copy_sound(_real(op.id))); break;
        case Op::LOOP_END: {
            // the mixer counts frames at the device's rate
            const SoundId id = _real(op.id);
            const int rate = real.sample_rate(id);
            const std::int64_t frames =
                op.rate > 0 && rate > 0 ? std::llround(static_cast<double>(op.frames) * rate / op.rate) : op.frames;
            real.set_loop_end(id, frames);
            break;
        }
        case Op::VOICE: real.make_voice(); break;
        }
    }

    // Opens the device once. The slow part (loading the library, opening the device,
    // the mixer's own look at each file) runs without the lock; only what was added
    // meanwhile and the voices' state are caught up under it.
    void _open() {
        std::call_once(opened_, [this] {
            std::unique_ptr<AudioBackend> real = open_mixer(err_);
            std::size_t done = 0;
            for (;;) {
                std::vector<Op> pending;
                {
                    std::lock_guard lock(mutex_);
                    if (done == ops_.size()) {
                        for (VoiceId v = 0; v < model_.voice_count(); ++v) {
                            real->set_volume_db(v, model_.volume_db(v));
                            if (model_.is_playing(v)) real->play(v, _real(model_.voice_sound(v)));
                        }
                        real_ = std::move(real);
                        return;
                    }
                    pending.assign(ops_.begin() + static_cast<std::ptrdiff_t>(done), ops_.end());
                }
                // real_ids_ is only read under the lock once real_ is set; before, this
                // thread alone writes it
                for (const Op& op : pending) _replay(*real, op);
                done += pending.size();
            }
        });
    }

    std::ostream& err_;
    std::atomic<bool> stopped_ = false;
    mutable std::mutex mutex_;
    std::once_flag opened_;
    SilentAudioBackend model_;
    std::vector<Op> ops_;
    std::unique_ptr<AudioBackend> real_;
    std::vector<SoundId> real_ids_;   // the real backend's id of each of ours
};

}  // namespace

std::unique_ptr<AudioBackend> open_audio_backend(std::ostream& err) { return open_mixer(err); }

std::unique_ptr<AudioBackend> open_audio_backend_later(std::ostream& err) {
    return std::make_unique<LateAudioBackend>(err);
}
