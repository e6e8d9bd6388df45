// The four process-wide services, made once by main() in this order and handed by
// reference to the main screen, the panels and the overlays, with the player's own
// settings read before them. Tests build their own.
#pragma once

class Settings;
class DataManager;
class GameState;
class SaveManager;
class AudioManager;

struct Services {
    DataManager& data;
    GameState& state;
    SaveManager& saves;
    AudioManager& audio;
    Settings& settings;
};
