#include "engine/text_init.h"

#include <SDL_ttf.h>
#include <linebreak.h>

bool text_init() {
    static bool breaks_ready = false;
    if (!breaks_ready) {
        init_linebreak();
        breaks_ready = true;
    }
    // Checked every time: somebody may have shut SDL_ttf down in between.
    if (TTF_WasInit() > 0) return true;
    if (TTF_Init() != 0) {
        SDL_Log("TTF_Init failed: %s", TTF_GetError());
        return false;
    }
    return true;
}
