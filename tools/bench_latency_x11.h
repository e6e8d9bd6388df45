// The X side of bench_latency, apart from the game's headers (Xlib's names clash with
// them): XTest input to a window and a read-back of its middle.
#pragma once

#include <string>

struct SDL_Window;

namespace xinput {

// The X window under an SDL window (0 when it is not on X11).
unsigned long window_of(SDL_Window* w);

// Opens the display; false without one or without XTest.
bool open();
void close();
// Raises and focuses the window; answers its size in pixels.
bool focus(unsigned long window, int& w, int& h);
// Sends a key (an X keysym name: "Escape", "F1") or a click at window pixels, then
// reads the middle of the window until it changes: milliseconds, or -1 after a second.
double key_latency(unsigned long window, const std::string& keysym);
double click_latency(unsigned long window, int x, int y);
void key(const std::string& keysym);

}  // namespace xinput
