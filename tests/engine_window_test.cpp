// The real window under SDL's dummy video driver: fullscreen keys stay with the
// window, the close button reaches the tree, and the letterbox scale follows the size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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
    SDL_SetWindowSize(w.sdl_window(), 1600, 900);   // past the dummy display, as a player may drag it
    w.canvas().update_output_scale();
    EXPECT_FLOAT_EQ(w.canvas().output_scale(), 1.25f);
    SDL_SetWindowSize(w.sdl_window(), 1280, 1000);   // taller: the width decides
    SceneTree tree;
    w.frame(tree, 0.016);
    EXPECT_FLOAT_EQ(w.canvas().output_scale(), 1.0f);
    clear_quit_request();
}

// A damaged settings file may ask for any size and place: the window is made no larger
// than a display's usable area and is put wholly on one.
TEST_F(WindowTest, AHugeOrFarAwayWindowIsFittedOnADisplay) {
    using P = Window::Placement;
    const std::vector<SDL_Rect> one = {{0, 0, 1920, 1050}};   // a panel takes the bottom 30
    const std::vector<SDL_Rect> two = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    struct Row {
        const char* what;
        std::vector<SDL_Rect> usable;
        P want;
        Window::Borders borders;
        P fitted;
    } rows[] = {
        {"fits already", one, {100, 80, 1280, 720}, {}, {100, 80, 1280, 720}},
        {"huge and far left", one, {-99999999, -99999999, 99999999, 99999999}, {}, {0, 0, 1920, 1050}},
        {"off the right edge", one, {1500, 500, 1280, 720}, {}, {640, 330, 1280, 720}},
        {"the title bar counts", one, {0, 0, 1920, 1050}, {20, 1, 1, 1}, {0, 0, 1918, 1029}},
        {"mostly on the second display", two, {2500, 100, 1280, 720}, {}, {1920, 100, 1280, 720}},
        {"on no display", two, {-5000, 9000, 1280, 720}, {}, {0, 360, 1280, 720}},
        {"no displays known", {}, {-5, -5, 2000, 2000}, {}, {-5, -5, 2000, 2000}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const P got = Window::fit_on_displays(r.want, r.usable, r.borders);
        EXPECT_EQ(std::vector<int>({got.x, got.y, got.w, got.h}),
                  std::vector<int>({r.fitted.x, r.fitted.y, r.fitted.w, r.fitted.h}));
    }

    Window w("test", {1280, 720}, 99999999, 99999999);
    ASSERT_TRUE(w.ok()) << w.error();
    SDL_Rect usable;
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    // the dummy display stands in for none: it bounds the window, but never below the screen
    usable.w = std::max(usable.w, 1280);
    usable.h = std::max(usable.h, 720);
    int width = 0, height = 0;
    SDL_GetWindowSize(w.sdl_window(), &width, &height);
    EXPECT_LE(width, usable.w);
    EXPECT_LE(height, usable.h);
    w.place({-99999999, -99999999, 99999999, 99999999});
    const Window::Placement p = w.placement();
    EXPECT_GE(p.x, usable.x);
    EXPECT_GE(p.y, usable.y);
    EXPECT_LE(p.x + p.w, usable.x + usable.w);
    EXPECT_LE(p.y + p.h, usable.y + usable.h);
}

// Headless (the screenshot run), the window is the logical screen, however small the
// stand-in display: the pictures are 1280 × 720.
TEST_F(WindowTest, AHeadlessWindowKeepsTheScreensSize) {
    SDL_Rect usable;
    Window w("test", {1280, 720}, 1280, 720);
    ASSERT_TRUE(w.ok()) << w.error();
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    ASSERT_LT(usable.w, 1280) << "the dummy display is smaller than the screen";
    int width = 0, height = 0;
    SDL_GetWindowSize(w.sdl_window(), &width, &height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
}

// A window manager puts a new window's frame where it is asked, the client area below
// its title bar; SDL learns the borders only later. Stored and restored by the frame's
// corner, the window stands still over many launches instead of creeping down.
TEST_F(WindowTest, ThePlaceStoredIsThePlaceRestored) {
    const Window::Borders real{20, 1, 1, 1};
    SDL_Point stored{101, 150};
    for (int launch = 0; launch < 4; ++launch) {
        SCOPED_TRACE(launch);
        // at launch SDL knows no borders yet; the frame goes where the request lands
        const SDL_Point frame = Window::position_request(stored, {});
        const SDL_Point client{frame.x + real.left, frame.y + real.top};
        // at the end of the session it knows them
        const SDL_Point saved = Window::frame_corner(client, real);
        EXPECT_EQ(saved.x, 101);
        EXPECT_EQ(saved.y, 150);
        stored = saved;
    }
    // once SDL knows the borders it takes them off the request itself
    const SDL_Point asked = Window::position_request({101, 150}, real);
    EXPECT_EQ(asked.x - real.left, 101);
    EXPECT_EQ(asked.y - real.top, 150);
}

// After the window changes (going fullscreen at launch, a resize), the picture is drawn
// again for a while without any input, then the still screen rests again.
TEST_F(WindowTest, ThePictureIsDrawnAgainOnceTheWindowHasSettled) {
    Window w("test");
    ASSERT_TRUE(w.ok()) << w.error();
    SceneTree tree;
    for (int i = 0; i < 5; ++i) w.frame(tree, 0.2);   // past the window's own first events
    ASSERT_FALSE(tree.drew()) << "a still screen draws nothing";
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.windowID = SDL_GetWindowID(w.sdl_window());
    SDL_PushEvent(&e);
    w.frame(tree, 0.016);
    EXPECT_TRUE(tree.drew());
    int drawn_after = 0;
    for (int i = 0; i < 10; ++i) {
        w.frame(tree, 0.05);
        drawn_after += tree.drew() ? 1 : 0;
    }
    EXPECT_GE(drawn_after, 5) << "the window manager may still be resizing";
    for (int i = 0; i < 10; ++i) w.frame(tree, 0.1);
    w.frame(tree, 0.016);
    EXPECT_FALSE(tree.drew()) << "and then it rests";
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
