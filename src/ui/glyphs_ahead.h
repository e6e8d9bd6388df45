// The glyphs of the screens after the title, put into the game font's atlases while the
// title shows, so that opening those screens copies glyphs instead of rasterising them.
#pragma once

#include <memory>
#include <vector>

#include "engine/font.h"
#include "game/data_manager.h"

// The jobs, in the order they are filled: the story's lines at the story screen's
// outlined sizes first (a new game opens on it, and an outlined glyph costs most), its
// titles and speakers at theirs, then every character of the font at the sizes most
// texts of the day, its cards, the settlement and the shop are set in. scale: the
// window's pixels per logical pixel.
std::vector<GlyphFill::Job> glyph_fill_jobs(const DataManager& data, Font& font, float scale);

// Starts filling the game font's atlases with those jobs; nullptr without a game font.
// Destroying the answer stops the fill between two glyphs.
std::unique_ptr<GlyphFill> fill_glyphs_ahead(const DataManager& data, float scale);
