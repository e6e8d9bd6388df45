// Creates the process-wide services in their fixed order. No window yet.
#include "engine/platform.h"
#include "game/data_manager.h"
#include "game/game_state.h"
#include "game/save_manager.h"

int main(int argc, char** argv) {
    set_user_args(argc, argv);
    DataManager data(game_dir());        // prints the start-up report
    GameState state(data);               // seeds its random generator
    SaveManager saves(user_data_dir());  // copies an older save over when there is none
    return quit_requested() ? quit_status() : 0;
}
