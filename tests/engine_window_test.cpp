// The real window under SDL's dummy video driver: fullscreen keys stay with the
// window, the close button reaches the tree, and the letterbox scale follows the size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/platform.h"
#include "engine/scene_tree.h"
#include "engine/window.h"

namespace {

struct KeyLog final : Control {
    bool unhandled_key(const KeyEvent& ev) override {
        ++keys;
        last = ev.key;
        return true;
    }
    int keys = 0;
    Key last = Key::Unknown;
};

void push_key(SDL_Keycode k, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 0); }
};

TEST_F(WindowTest, FullscreenKeysToggleTheWindowAndOtherKeysReachTheTree) {
    Window w("test");
    ASSERT_TRUE(w.ok()) << w.error();
    SceneTree tree;
    auto& log = tree.root().add_child<KeyLog>();
    push_key(SDLK_F11);
    w.frame(tree, 0.016);
    EXPECT_TRUE(w.fullscreen());
    push_key(SDLK_RETURN, KMOD_LALT);
    w.frame(tree, 0.016);
    EXPECT_FALSE(w.fullscreen());
    EXPECT_EQ(log.keys, 0) << "the window keeps its own keys";
    push_key(SDLK_AC_BACK);
    w.frame(tree, 0.016);
    EXPECT_EQ(log.last, Key::AcBack) << "the phone's back key is an ordinary key";
}

TEST_F(WindowTest, TheCloseButtonReachesTheTree) {
    Window w("test");
    ASSERT_TRUE(w.ok()) << w.error();
    SceneTree tree;
    int asked = 0;
    tree.close_requested.connect([&] { ++asked; });
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    w.frame(tree, 0.016);
    EXPECT_EQ(asked, 1);
}

TEST_F(WindowTest, GoingToTheBackgroundIsAnnouncedOnceAndAtOnce) {
    Window w("test");
    ASSERT_TRUE(w.ok()) << w.error();
    SceneTree tree;
    int told = 0;
    tree.entering_background.connect([&] { ++told; });
    w.frame(tree, 0.016);   // the window now knows its tree
    SDL_Event e{};
    e.type = SDL_APP_WILLENTERBACKGROUND;
    SDL_PushEvent(&e);
    EXPECT_EQ(told, 1) << "before any poll";
    w.frame(tree, 0.016);
    EXPECT_EQ(told, 1) << "not again from the queue";
}

// Controllers are looked for only once the first frame shows; one plugged in before the
// start is open right after it, and before it nothing is asked of the controller library.
TEST_F(WindowTest, AControllerPluggedInBeforeTheStartIsOpenAfterTheFirstFrame) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 1);
    ASSERT_GE(device, 0) << SDL_GetError();
    {
        Window w("test");
        ASSERT_TRUE(w.ok()) << w.error();
        EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << "not before the first frame";
        SceneTree tree;
        w.frame(tree, 0.016);
        w.frame(tree, 0.016);
        EXPECT_EQ(tree.pads_open(), 1);
    }
    SDL_JoystickDetachVirtual(device);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    clear_quit_request();
}

TEST_F(WindowTest, TheIconIsThePaintedPictureAndAMissingOneIsRefused) {
    Window w("test");
    ASSERT_TRUE(w.ok()) << w.error();
    const std::filesystem::path icons = std::filesystem::path(ZHUOYU_BUILD_GAME_DIR) / "assets/sprites/icon";
    EXPECT_TRUE(w.set_icon(icons / "zhuoyu_64.png"));
    EXPECT_FALSE(w.set_icon(icons / "none.png"));
    clear_quit_request();
}

TEST_F(WindowTest, TheLogicalScreenLetterboxesIntoAnySize) {
    Window w("test", {1280, 720}, 1600, 900);
    ASSERT_TRUE(w.ok()) << w.error();
    EXPECT_FLOAT_EQ(w.canvas().output_scale(), 1.25f);
    SDL_SetWindowSize(w.sdl_window(), 1280, 1000);   // taller: the width decides
    SceneTree tree;
    w.frame(tree, 0.016);
    EXPECT_FLOAT_EQ(w.canvas().output_scale(), 1.0f);
    clear_quit_request();
}

}  // namespace

// A driver that shows nothing is taken only when it was asked for by name: otherwise a
// game started without a display would run on, invisible, instead of saying so.
TEST(WindowWithoutDisplay, AFallbackToADriverThatShowsNothingIsRefused) {
    const char* before = std::getenv("SDL_VIDEODRIVER");
    const std::string saved = before ? before : "";
    unsetenv("SDL_VIDEODRIVER");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    {
        Window w("test");
        EXPECT_FALSE(w.ok());
        EXPECT_NE(w.error().find("没有可用的显示"), std::string::npos) << w.error();
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    {
        Window w("test");
        EXPECT_TRUE(w.ok()) << w.error();
    }
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (saved.empty()) unsetenv("SDL_VIDEODRIVER"); else setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
}
