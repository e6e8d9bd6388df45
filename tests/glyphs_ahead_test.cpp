// What the title fills into the game font's atlases for the screens after it: which
// characters, at which sizes and outlines, in which order, at the window's scale.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "engine/font.h"
#include "game/data_manager.h"
#include "ui/glyphs_ahead.h"

namespace {

namespace fs = std::filesystem;
const fs::path GAME_FONT = fs::path(ZHUOYU_BUILD_GAME_DIR) / "assets/fonts/game_font.ttf";

// A catalogue of two story entries and nothing else.
struct Story {
    std::ostringstream out, err;
    std::unique_ptr<DataManager> data;
    Story() {
        const std::string story = R"([
            {"id": "ch1", "title": "第一章", "lines": [{"speaker": "旁白", "text": "清晨"}, {"text": "灶火"}]},
            {"id": "ch2", "title": "终章", "lines": [{"speaker": "王阿姨", "text": "来一碗"}]}
        ])";
        auto reader = [story](std::string_view path, std::string& text) {
            if (path != "data/story.json") return false;
            text = story;
            return true;
        };
        data = std::make_unique<DataManager>(fs::path(ZHUOYU_FIXTURES) / "catalogue_empty", reader, out, err);
    }
};

bool holds(const std::u32string& chars, std::u32string_view wanted) {
    for (char32_t c : wanted)
        if (chars.find(c) == std::u32string::npos) return false;
    return true;
}

TEST(GlyphsAheadTest, TheStorysOutlinedLinesComeFirstThenEveryCharacterAtTheBodySizes) {
    auto font = Font::open(GAME_FONT);
    ASSERT_NE(font, nullptr);
    Story story;
    const auto jobs = glyph_fill_jobs(*story.data, *font, 1.0f);
    ASSERT_GE(jobs.size(), 2u);
    // the story screen's lines: outlined, then plain, at the same size
    EXPECT_EQ(jobs[0].px, 26);
    EXPECT_EQ(jobs[0].outline_px, 6);
    EXPECT_EQ(jobs[1].px, 26);
    EXPECT_EQ(jobs[1].outline_px, 0);
    for (int i : {0, 1}) {
        EXPECT_TRUE(holds(jobs[i].characters, U"清晨灶火来一碗")) << "job " << i;
        EXPECT_FALSE(holds(jobs[i].characters, U"终")) << "a title is not set at the lines' size";
    }
    // titles and speakers at theirs, the speakers of every entry included
    bool titled = false;
    for (const auto& job : jobs)
        if (job.px == 30 && job.outline_px == 6) titled = holds(job.characters, U"第一章终旁白王阿姨");
    EXPECT_TRUE(titled);
    // the body sizes take every character of the font, not only the story's
    const std::u32string every = font->characters();
    std::map<int, bool> body;
    for (const auto& job : jobs)
        if (job.outline_px == 0 && job.characters == every) body[job.px] = true;
    for (int px : {16, 18, 20, 21}) EXPECT_TRUE(body[px]) << px;
}

TEST(GlyphsAheadTest, SizesFollowTheWindowsScale) {
    auto font = Font::open(GAME_FONT);
    ASSERT_NE(font, nullptr);
    Story story;
    const auto plain = glyph_fill_jobs(*story.data, *font, 1.0f);
    const auto scaled = glyph_fill_jobs(*story.data, *font, 1.5f);
    ASSERT_EQ(plain.size(), scaled.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(scaled[i].px, static_cast<int>(std::lround(plain[i].px * 1.5))) << i;
        EXPECT_EQ(scaled[i].outline_px, static_cast<int>(std::lround(plain[i].outline_px * 1.5))) << i;
        EXPECT_EQ(scaled[i].characters, plain[i].characters) << i;
    }
}

}  // namespace
