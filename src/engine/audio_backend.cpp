#include "engine/audio_backend.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

std::string utf8_path(const std::filesystem::path& file) {
    auto u8 = file.u8string();
    return std::string(reinterpret_cast<const char*>(u8.c_str()), u8.size());
}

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

// SDL_mixer chunks on reserved channels; channel n is voice n.
class MixerAudioBackend final : public AudioBackend {
public:
    MixerAudioBackend(int rate, int frame_bytes) : rate_(rate), frame_bytes_(frame_bytes) {}

    ~MixerAudioBackend() override {
        Mix_HaltChannel(-1);
        for (const Chunk& c : chunks_) Mix_FreeChunk(c.chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    SoundId load_wav(const std::filesystem::path& file) override {
        SDL_RWops* rw = SDL_RWFromFile(utf8_path(file).c_str(), "rb");
        if (!rw) return NO_SOUND;
        Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
        if (!chunk) return NO_SOUND;
        chunks_.push_back({chunk, chunk->alen});
        return model_.add_sound(chunk->alen / frame_bytes_, rate_);
    }

    SoundId copy_sound(SoundId id) override {
        const Chunk* src = chunk(id);
        if (!src) return NO_SOUND;
        auto* samples = static_cast<Uint8*>(SDL_malloc(src->bytes > 0 ? src->bytes : 1));
        if (!samples) return NO_SOUND;
        std::memcpy(samples, src->chunk->abuf, src->bytes);
        Mix_Chunk* copy = Mix_QuickLoad_RAW(samples, src->bytes);
        if (!copy) {
            SDL_free(samples);
            return NO_SOUND;
        }
        copy->allocated = 1;  // Mix_FreeChunk frees the samples with it
        copy->alen = src->chunk->alen;
        chunks_.push_back({copy, src->bytes});
        return model_.copy_sound(id);
    }

    void set_loop_end(SoundId id, std::int64_t end_frame) override {
        const Chunk* c = chunk(id);
        if (!c) return;
        model_.set_loop_end(id, end_frame);
        // The mixer loops whole chunks: the loop ends where the chunk's playable part does.
        c->chunk->alen = static_cast<Uint32>(model_.sound(id)->loop_end * frame_bytes_);
    }

    double length(SoundId id) const override { return model_.length(id); }
    int sample_rate(SoundId id) const override { return model_.sample_rate(id); }

    VoiceId make_voice() override {
        VoiceId id = model_.make_voice();
        int count = model_.voice_count();
        if (count > allocated_) {
            allocated_ = std::max(count, 2 * allocated_);
            Mix_AllocateChannels(allocated_);
        }
        Mix_ReserveChannels(count);
        Mix_Volume(id, MIX_MAX_VOLUME);
        return id;
    }

    int voice_count() const override { return model_.voice_count(); }

    void play(VoiceId voice, SoundId id) override {
        if (voice < 0 || voice >= model_.voice_count()) return;
        model_.play(voice, id);
        if (!model_.is_playing(voice)) {
            Mix_HaltChannel(voice);
            return;
        }
        Mix_PlayChannel(voice, chunks_[id].chunk, model_.sound(id)->looping ? -1 : 0);
    }

    void stop(VoiceId voice) override {
        if (voice < 0 || voice >= model_.voice_count()) return;
        model_.stop(voice);
        Mix_HaltChannel(voice);
    }

    void set_volume_db(VoiceId voice, double db) override {
        if (voice < 0 || voice >= model_.voice_count()) return;
        model_.set_volume_db(voice, db);
        Mix_Volume(voice, mixer_volume(db));
    }

    double volume_db(VoiceId voice) const override { return model_.volume_db(voice); }

    bool is_playing(VoiceId voice) const override {
        return voice >= 0 && voice < model_.voice_count() && Mix_Playing(voice) != 0;
    }

    SoundId voice_sound(VoiceId voice) const override { return model_.voice_sound(voice); }

    void advance(double dt) override { model_.advance(dt); }

private:
    struct Chunk {
        Mix_Chunk* chunk;
        Uint32 bytes;  // the whole sound, whatever its loop end
    };

    const Chunk* chunk(SoundId id) const {
        return id >= 0 && id < static_cast<SoundId>(chunks_.size()) ? &chunks_[id] : nullptr;
    }

    int rate_;
    int frame_bytes_;
    int allocated_ = MIX_CHANNELS;
    SilentAudioBackend model_;
    std::vector<Chunk> chunks_;
};

}  // namespace

std::unique_ptr<AudioBackend> make_silent_audio_backend() {
    return std::make_unique<SilentAudioBackend>();
}

std::unique_ptr<AudioBackend> open_audio_backend(std::ostream& err) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        err << "音频系统无法启动（" << SDL_GetError() << "），静音运行\n";
        return make_silent_audio_backend();
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        err << "无法打开音频设备（" << Mix_GetError() << "），静音运行\n";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return make_silent_audio_backend();
    }
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    int frame_bytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    if (rate <= 0 || frame_bytes <= 0) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        err << "无法打开音频设备（格式无效），静音运行\n";
        return make_silent_audio_backend();
    }
    Mix_AllocateChannels(MIX_CHANNELS);
    return std::make_unique<MixerAudioBackend>(rate, frame_bytes);
}
