// The bare twin of the game's start: SDL2 and SDL2_ttf only. A window with the renderer
// the game would get (the same hints and fallback), the same font file, one label drawn
// and presented, then out. Started by bench_startup with the font file as its argument.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>

#include "bench_bare.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) return 1;
    const bench::BareWindow bare = bench::open_bare_window();
    SDL_Window* w = bare.window;
    SDL_Renderer* r = bare.renderer;
    if (!r) return 1;
    SDL_RenderSetLogicalSize(r, 1280, 720);
    TTF_Font* font = TTF_OpenFont(argv[1], 28);
    if (!font) return 1;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, "灼语食堂", SDL_Color{255, 255, 255, 255});
    SDL_Texture* t = s ? SDL_CreateTextureFromSurface(r, s) : nullptr;
    SDL_SetRenderDrawColor(r, 30, 20, 15, 255);
    SDL_RenderClear(r);
    if (t) {
        SDL_Rect dst{100, 100, s->w, s->h};
        SDL_RenderCopy(r, t, nullptr, &dst);
    }
    SDL_RenderPresent(r);
    std::puts("FIRST_FRAME_PRESENTED");
    std::fflush(stdout);
    if (t) SDL_DestroyTexture(t);
    if (s) SDL_FreeSurface(s);
    TTF_CloseFont(font);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    TTF_Quit();
    SDL_Quit();
    return 0;
}
