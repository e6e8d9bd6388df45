// The game's window and its main screen, made at the same time: the window's driver
// takes its time on this thread while the main screen (its pictures, the font, the
// title) is built on another. The game and the start-up tool open the game this way.
#pragma once

#include <memory>

#include "main_screen/main_screen.h"

class Boot;
class Window;

struct GameStart {
    std::unique_ptr<Window> window;        // check ok() before use
    std::unique_ptr<MainScreen> screen;    // not yet in a tree
};

// The window as the player left it, and the main screen over the services.
GameStart open_game(Boot& boot, MainScreen::Opening opening = MainScreen::Opening::TITLE);
