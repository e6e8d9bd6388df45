// Creates the four services in their fixed order (none calls another while being
// made), then the window and the main screen above them, and runs the frame loop.
#include <iostream>

#include "engine/platform.h"
#include "engine/scene_tree.h"
#include "engine/window.h"
#include "game/data_manager.h"
#include "game/game_state.h"
#include "game/save_manager.h"
#include "main_screen/main_screen.h"
#include "ui/audio_manager.h"
#include "ui/services.h"
#include "ui/ui_kit.h"

namespace {

// Moves the music fades and the silent voices on the game clock, once a frame.
class AudioClock final : public Node {
public:
    explicit AudioClock(AudioManager& audio) : audio_(audio) {}
    void process(double dt) override { audio_.advance(dt); }

private:
    AudioManager& audio_;
};

}  // namespace

int main(int argc, char** argv) {
    set_user_args(argc, argv);
    const auto dir = game_dir();

    DataManager data(dir);               // prints the start-up report
    GameState state(data);               // seeds its random generator
    SaveManager saves(user_data_dir());  // copies an older save over when there is none
    AudioManager audio(state, dir, open_audio_backend(std::cerr));
    UiKit::set_game_dir(dir);
    Services services{data, state, saves, audio};

    Window window("灼语食堂");
    if (!window.ok()) {
        std::cerr << "无法打开窗口：" << window.error() << "\n";
        return 1;
    }

    SceneTree tree;
    tree.clear_color = UiKit::C_BG;
    tree.root().add_child<AudioClock>(audio);
    // The main screen sets its own theme, answers the close request and the phone's
    // move to the background, and on "--capture-all" runs the screenshot run instead.
    tree.root().add_child<MainScreen>(services);
    return window.run(tree);
}
