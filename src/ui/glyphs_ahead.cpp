#include "ui/glyphs_ahead.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/line_break.h"
#include "ui/ui_kit.h"

namespace {

// Every character of the strings in a record, its keys left out.
void characters_of(const Record& r, std::set<char32_t>& out) {
    if (r.is_string()) {
        const std::string& s = r.get_ref<const std::string&>();
        for (std::size_t i = 0; i < s.size();) out.insert(next_code_point(s, &i));
    } else if (r.is_structured()) {
        for (const Record& v : r) characters_of(v, out);
    }
}

std::u32string joined(const std::set<char32_t>& chars) { return {chars.begin(), chars.end()}; }

// The story screen's sizes and outlines: its lines, and its titles and speakers.
constexpr int STORY_TEXT = 26, STORY_TEXT_OUTLINE = 6;
constexpr int STORY_TITLE = 30, STORY_TITLE_OUTLINE = 6;
constexpr int STORY_SPEAKER = 24, STORY_SPEAKER_OUTLINE = 5;
// The sizes of most of the other screens' texts (shop entries at 16 and 21, the day
// card at 13, 18 and 20, the settlement's rows at 18 and 21, a customer's line at 19).
// Every other size is rasterised where it is first drawn: a size of 20 px holds some
// 0.5 MB of every character.
constexpr int BODY_SIZES[] = {16, 18, 20, 21, 13, 19};

}  // namespace

std::vector<GlyphFill::Job> glyph_fill_jobs(const DataManager& data, Font& font, float scale) {
    const auto px = [scale](int size) { return std::max(1, static_cast<int>(std::lround(size * scale))); };
    std::set<char32_t> lines, heads;
    for (const auto& [id, entry] : data.story) {
        characters_of(rec::list(entry, "lines"), lines);
        for (const Record& line : rec::list(entry, "lines"))
            if (const Record* speaker = rec::find(line, "speaker")) characters_of(*speaker, heads);
        if (const Record* title = rec::find(entry, "title")) characters_of(*title, heads);
    }
    const std::u32string story = joined(lines), titles = joined(heads);
    std::vector<GlyphFill::Job> jobs = {
        {px(STORY_TEXT), px(STORY_TEXT_OUTLINE), story},       {px(STORY_TEXT), 0, story},
        {px(STORY_TITLE), px(STORY_TITLE_OUTLINE), titles},    {px(STORY_TITLE), 0, titles},
        {px(STORY_SPEAKER), px(STORY_SPEAKER_OUTLINE), titles}, {px(STORY_SPEAKER), 0, titles},
    };
    const std::u32string every = font.characters();
    for (int size : BODY_SIZES) jobs.push_back({px(size), 0, every});
    return jobs;
}

std::unique_ptr<GlyphFill> fill_glyphs_ahead(const DataManager& data, float scale) {
    const std::shared_ptr<Font> font = UiKit::get_font();
    if (!font) return nullptr;
    return std::make_unique<GlyphFill>(font, glyph_fill_jobs(data, *font, scale));
}
