// The widget kit's gallery in the real window: resizable, letterboxed, F11 or
// Alt+Enter for fullscreen. The window's close button ends it.
//
//   build/tools/window_demo [--shot file.png] [--frames N]
// --shot writes the window's picture after N frames (default 30) and ends; for a
// check under Xvfb: xvfb-run -s "-screen 0 1600x900x24" build/tools/window_demo --shot s.png
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/platform.h"
#include "engine/scene_tree.h"
#include "engine/window.h"
#include "support/gallery.h"

int main(int argc, char** argv) {
    std::string shot;
    int frames = 30;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--shot") && i + 1 < argc) shot = argv[++i];
        else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::atoi(argv[++i]);
    }
    std::filesystem::path dir = ZHUOYU_DEFAULT_GAME_DIR;
    if (const char* env = std::getenv("ZHUOYU_GAME_DIR")) dir = env;
    UiKit::set_game_dir(dir);

    int status = 0;
    {
        Window window("灼语食堂 · 控件一览", {1280, 720}, 1600, 900);
        if (!window.ok()) {
            std::fprintf(stderr, "window_demo: no window: %s\n", window.error().c_str());
            return 1;
        }
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(window.canvas().renderer(), &info);
        std::printf("window_demo: renderer %s, output scale %.2f\n", info.name, window.canvas().output_scale());
        SceneTree tree;
        test_support::Gallery g = test_support::build_gallery(tree.root());
        // Each press on a gallery button floats a coin text, so input is easy to see.
        for (Button* b : {g.hover_sample, g.pressed_sample})
            b->pressed.connect([&g] { UiKit::float_text(*g.float_host, "+1 金币", {120, 80}); });
        tree.close_requested.connect([] {
            std::printf("window_demo: close requested\n");
            request_quit(0);
        });
        if (shot.empty()) {
            status = window.run(tree);
        } else {
            for (int i = 0; i < frames && !quit_requested(); ++i) window.frame(tree, 1.0 / 60);
            int rc = window.save_png(shot);
            std::printf("window_demo: %s err=%d\n", shot.c_str(), rc);
            status = rc == 0 ? 0 : 1;
        }
    }
    SDL_Quit();
    return status;
}
