// Library state for text: SDL_ttf and libunibreak are set up once, on first use.
#pragma once

// Idempotent; false when SDL_ttf could not be initialised (then no font opens).
bool text_init();
