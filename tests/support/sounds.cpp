/*
 * Answers what is sounding by walking the player's voices and matching each one's sound id against
 * the named streams. The list of names is derived from the list of levels, so both keep the same
 * order.
 */
#include "support/sounds.h"

#include "engine/audio_backend.h"

namespace test_support {

int playing(const AudioManager& audio, std::string_view sfx) {
    auto it = audio.streams.find(sfx);
    // An unknown name counts as 0, just like a silent effect.
    if (it == audio.streams.end()) return 0;
    int n = 0;
    for (VoiceId v = 0; v < AudioManager::PLAYER_COUNT; ++v)
        n += audio.backend().is_playing(v) && audio.backend().voice_sound(v) == it->second;
    return n;
}

std::vector<std::pair<std::string, double>> sounding_levels(const AudioManager& audio) {
    const AudioBackend& be = audio.backend();
    std::vector<std::pair<std::string, double>> out;
    for (VoiceId v = 0; v < AudioManager::PLAYER_COUNT; ++v) {
        if (!be.is_playing(v)) continue;
        // The search goes from id back to name and does not stop at a match: names sharing one id
        // would each be listed.
        for (const auto& [name, id] : audio.streams)
            if (id == be.voice_sound(v)) out.emplace_back(name, audio.effect_level_db(v));
    }
    return out;
}

std::vector<std::string> sounding(const AudioManager& audio) {
    std::vector<std::string> names;
    for (auto& [name, level] : sounding_levels(audio)) names.push_back(name);
    return names;
}

}  // namespace test_support
