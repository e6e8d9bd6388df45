// What the title tells the player when the game's content could not be loaded from its
// folder: the folder searched and what is missing there.
#pragma once

#include <string>

class DataManager;

// True when the catalogue cooks only its built-in dish: the data folder is missing or
// unusable. A game on that content must neither load nor write the player's save.
bool on_fallback_content(const DataManager& data);

// The notice, several lines; "" when the content loaded.
std::string game_folder_notice(const DataManager& data);
