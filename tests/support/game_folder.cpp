/*
 * Builds test folders on disk, making the directories each item needs before writing it. Pictures
 * pass through save_surface, which takes over the surface.
 */
#include "support/game_folder.h"

#include <SDL_image.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "support/services_fixture.h"

namespace fs = std::filesystem;

namespace test_support {

void write_text(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of the statement, so the text can be read back on
    // return; earlier content is replaced.
    std::ofstream(file) << text;
}

void save_surface(SDL_Surface* surface, const fs::path& file) {
    fs::create_directories(file.parent_path());
    const int rc = IMG_SavePNG(surface, file.string().c_str());
    // Freed before the check, so a failed write does not leak it.
    SDL_FreeSurface(surface);
    if (rc != 0) throw std::runtime_error("cannot write " + file.string() + ": " + SDL_GetError());
}

void write_filled_png(const fs::path& file, SDL_Color colour, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, colour.r, colour.g, colour.b, 255));
    save_surface(s, file);
}

void link_shipped_sounds(const fs::path& game_dir) {
    fs::create_directories(game_dir / "assets");
    // Throws if the link already exists, so call it once per folder.
    fs::create_directory_symlink(shipped_game_dir() / "assets/audio", game_dir / "assets/audio");
}

}  // namespace test_support
