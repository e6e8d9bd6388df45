// Creates the four services in their fixed order, then the window and the main screen
// above them, and runs the frame loop.
#include <iostream>

#include "engine/audio_backend.h"
#include "engine/platform.h"
#include "engine/scene_tree.h"
#include "engine/window.h"
#include "main_screen/main_screen.h"
#include "ui/boot.h"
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

    Boot boot(dir, user_data_dir(), open_audio_backend(std::cerr), std::cout, std::cerr);

    Window window("灼语食堂");
    if (!window.ok()) {
        std::cerr << "无法打开窗口：" << window.error() << "\n";
        return 1;
    }

    SceneTree tree;
    tree.clear_color = UiKit::C_BG;
    tree.root().add_child<AudioClock>(boot.audio);
    // The main screen sets its own theme, answers the close request and the phone's
    // move to the background, and on "--capture-all" runs the screenshot run instead.
    tree.root().add_child<MainScreen>(boot.services);
    return window.run(tree);
}
