// The four process-wide services, made once by main() in this order and handed by
// reference to the main screen, the panels and the overlays. Tests build their own.
#pragma once

class DataManager;
class GameState;
class SaveManager;
class AudioManager;

struct Services {
    DataManager& data;
    GameState& state;
    SaveManager& saves;
    AudioManager& audio;
};
