// What the sound service is playing, read from its silent backend: the voices keep the
// sound they were started with, so a test can tell which effects a press made.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/audio_manager.h"

namespace test_support {

// How many one-shot voices are playing the named effect right now.
int playing(const AudioManager& audio, std::string_view sfx);

// The effects sounding now, one entry a voice, in voice order: the pool fills its
// voices in order, so while no time passes for the service this is the order they
// were asked for.
std::vector<std::string> sounding(const AudioManager& audio);

// The same, each with the level it was asked for (dB, the player's volume included),
// before the effects starting with it shared the headroom.
std::vector<std::pair<std::string, double>> sounding_levels(const AudioManager& audio);

}  // namespace test_support
