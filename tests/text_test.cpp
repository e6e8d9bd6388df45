// Fonts, line breaking and the text cache, on the game font and a software renderer.
#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>


#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/button.h"
#include "engine/font.h"
#include "engine/glyph_atlas.h"
#include "engine/label.h"
#include "engine/line_break.h"
#include "engine/text_block.h"
#include "engine/text_cache.h"

namespace {

namespace fs = std::filesystem;

const fs::path GAME_FONT = fs::path(ZHUOYU_BUILD_GAME_DIR) / "assets/fonts/game_font.ttf";

using Lines = std::vector<std::string>;

// fontconfig keeps its configuration until FcFini; the leak checker of the debug
// build would count it against us.
class FontconfigEnvironment final : public ::testing::Environment {
public:
    void TearDown() override { FcFini(); }
};
[[maybe_unused]] auto* const fontconfig_environment = ::testing::AddGlobalTestEnvironment(new FontconfigEnvironment);

// The characters of a UTF-8 text, each as its own string.
Lines characters(std::string_view s) {
    Lines out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = 1;
        while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
        out.emplace_back(s.substr(i, n));
        i += n;
    }
    return out;
}

std::string joined(const Lines& lines, std::string_view separator = "") {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += separator;
        out += lines[i];
    }
    return out;
}

class FontFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { font_ = Font::open(GAME_FONT); }
    static void TearDownTestSuite() { font_.reset(); }
    void SetUp() override {
        if (!fs::exists(GAME_FONT)) GTEST_SKIP() << "the game font is not installed";
        ASSERT_NE(font_, nullptr);
    }
    static std::shared_ptr<Font> font_;
};
std::shared_ptr<Font> FontFixture::font_;

// ---- fonts ----

using FontTest = FontFixture;

// The shipped font is the one face cut from the collection; the collection itself
// (the font the build cuts from) shows the choice among faces.
TEST_F(FontTest, CollectionFaceIsChosenByFamilyName) {
    EXPECT_EQ(font_->family(), "Noto Sans CJK SC");
    const fs::path collection = ZHUOYU_FONT_COLLECTION;
    if (collection.empty() || !fs::exists(collection)) GTEST_SKIP() << "no font collection to cut from";
    auto sc = Font::open(collection);
    ASSERT_NE(sc, nullptr);
    EXPECT_EQ(sc->family(), "Noto Sans CJK SC");
    EXPECT_EQ(sc->face_index(), 2);

    struct Case { const char* wanted; const char* family; int face; };
    const Case cases[] = {
        {"Noto Sans CJK TC", "Noto Sans CJK TC", 3},
        {"Noto Sans Mono CJK SC", "Noto Sans Mono CJK SC", 7},
        {"No Such Family", "Noto Sans CJK JP", 0},   // unknown: the first face
    };
    for (const Case& c : cases) {
        auto font = Font::open(collection, c.wanted);
        ASSERT_NE(font, nullptr) << c.wanted;
        EXPECT_EQ(font->family(), c.family) << c.wanted;
        EXPECT_EQ(font->face_index(), c.face) << c.wanted;
    }
}

TEST_F(FontTest, FilesThatAreNoFontOpenAsNothing) {
    const fs::path dir = fs::path(ZHUOYU_BUILD_DIR) / "text_test";
    fs::create_directories(dir);
    std::ofstream(dir / "empty.ttf").close();
    std::ofstream(dir / "words.ttf") << "这不是字体文件 not a font";
    std::ofstream(dir / "cut.ttf", std::ios::binary) << std::ifstream(GAME_FONT, std::ios::binary).rdbuf()->sgetc();

    for (const fs::path& file : {dir / "missing.ttf", dir / "empty.ttf", dir / "words.ttf", dir / "cut.ttf", dir}) {
        EXPECT_EQ(Font::open(file), nullptr) << file;
    }
}

TEST_F(FontTest, InstancesAreKeptPerSizeAndOutline) {
    TTF_Font* plain = font_->sized(20);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(font_->sized(20), plain);
    EXPECT_EQ(font_->outlined(20, 0), plain);
    TTF_Font* outlined = font_->outlined(20, 3);
    ASSERT_NE(outlined, nullptr);
    EXPECT_NE(outlined, plain);
    EXPECT_EQ(font_->outlined(20, 3), outlined);
    EXPECT_NE(font_->outlined(20, 2), outlined);
    EXPECT_NE(font_->sized(21), plain);
    // Outlining one instance must leave the plain one alone.
    EXPECT_EQ(TTF_GetFontOutline(plain), 0);
    EXPECT_EQ(TTF_GetFontOutline(outlined), 3);
    EXPECT_EQ(TTF_GetFontHinting(plain), TTF_HINTING_NONE);
}

TEST_F(FontTest, MetricsAndCoverage) {
    EXPECT_EQ(font_->line_height(20), TTF_FontLineSkip(font_->sized(20)));
    EXPECT_GT(font_->line_height(40), font_->line_height(20));
    EXPECT_GT(font_->ascent(20), 0);
    EXPECT_LT(font_->ascent(20), font_->line_height(20));

    EXPECT_EQ(font_->measure(20, ""), 0);
    // Chinese characters and full-width punctuation are one em wide.
    EXPECT_EQ(font_->measure(20, "灼"), 20);
    EXPECT_EQ(font_->measure(20, "灼语食堂，"), 100);
    EXPECT_LT(font_->measure(20, "il"), font_->measure(20, "灼语"));

    EXPECT_TRUE(font_->has_glyph(U'灼'));
    EXPECT_TRUE(font_->has_glyph(U'A'));
    EXPECT_FALSE(font_->has_glyph(U'\U0010FFFD'));   // private use: no font has it
}

TEST(SystemFontTest, SystemDefaultCoversChineseAndIsFoundOnce) {
    auto font = Font::system_default();
    if (!font) GTEST_SKIP() << "no Chinese font installed on this system";
    EXPECT_TRUE(font->has_glyph(U'灼'));
    EXPECT_TRUE(font->has_glyph(U'语'));
    EXPECT_EQ(Font::system_default(), font);
}

// The file fontconfig picks for a pattern, so no path is written down; "" for none.
std::string system_font_file(const char* pattern) {
    FcInit();
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, wanted, &result);
    FcChar8* file = nullptr;
    std::string path;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) path = reinterpret_cast<char*>(file);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(wanted);
    return path;
}

// A single-face font file.
TEST(PlainFontTest, SingleFaceFileOpens) {
    const std::string path = system_font_file("DejaVu Sans:fontformat=TrueType");
    if (fs::path(path).extension() != ".ttf") GTEST_SKIP() << "no single-face .ttf installed";

    auto font = Font::open(path);
    ASSERT_NE(font, nullptr) << path;
    EXPECT_EQ(font->face_index(), 0);
    EXPECT_FALSE(font->family().empty());
    EXPECT_GT(font->measure(20, "abc"), 0);
}

// ---- the marks: the cut font draws them itself ----

const char* const CAUGHT = "✔ 接住了！小费加成";
const char* const MISSED = "✘ 没接住……小费没了（订单继续）";

// ---- line breaking ----

using WrapTest = FontFixture;

// Each Chinese character and full-width mark is 20 px at size 20, so widths count characters.
TEST_F(WrapTest, ChinesePunctuationStaysWithItsNeighbour) {
    struct Case { const char* text; int width; Lines lines; };
    const Case cases[] = {
        // "，" may not open a line: the character before it moves down with it.
        {"一二三四，五六七八。", 80, {"一二三", "四，五六", "七八。"}},
        // "（" may not end one.
        {"一二三（四五）六", 80, {"一二三", "（四", "五）六"}},
        {"他说「你好」。", 60, {"他说", "「你", "好」。"}},
        {"好吃！！真的？", 60, {"好", "吃！！", "真的？"}},
        {"甲、乙；丙：丁", 40, {"甲、", "乙；", "丙：", "丁"}},
        // Chinese quotation marks open and close like brackets.
        {"我说“好的”吧", 60, {"我说", "“好", "的”吧"}},
        {"一二三四五六", 60, {"一二三", "四五六"}},
        {"一二三", 60, {"一二三"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wrap_text(*font_, 20, c.text, c.width), c.lines) << c.text << " at " << c.width;
    }
}

TEST_F(WrapTest, ChineseDialogueFitsAtEveryWidth) {
    const std::string text =
        "老板，今天的红烧肉（加辣）还有吗？我朋友说「灼语食堂」的菜是整条街最好吃的，"
        "所以我特意从城东赶过来。要是卖完了，来一碗番茄炒蛋饭也行！";
    const std::vector<std::string> closers = {"，", "。", "！", "？", "）", "」", "、"};
    const std::vector<std::string> openers = {"（", "「"};
    for (int width : {45, 60, 100, 150, 237, 450}) {
        const Lines lines = wrap_text(*font_, 20, text, width);
        ASSERT_GT(lines.size(), 1u) << width;
        EXPECT_EQ(joined(lines), text) << width;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Lines chars = characters(lines[i]);
            ASSERT_FALSE(chars.empty()) << width << " line " << i;
            EXPECT_LE(font_->measure(20, lines[i]), width) << lines[i];
            for (const std::string& c : closers) EXPECT_NE(chars.front(), c) << width << ": " << lines[i];
            for (const std::string& o : openers) EXPECT_NE(chars.back(), o) << width << ": " << lines[i];
            // Greedy: the next line's first character would not have fitted, unless the
            // line had to break early to keep a mark with its neighbour.
            if (i + 1 < lines.size() && width >= 100) {
                const std::string longer = lines[i] + characters(lines[i + 1]).front();
                EXPECT_GT(font_->measure(20, longer) + 2 * 20, width) << width << ": " << lines[i];
            }
        }
    }
}

TEST_F(WrapTest, LinesWithMarksKeepThePunctuationRules) {
    const std::vector<std::string> closers = {"，", "。", "！", "）", "…"};
    for (const std::string text : {CAUGHT, MISSED}) {
        std::string unspaced = text;
        std::erase(unspaced, ' ');
        // From 60 on no word is wider than the line ("住……" is 60), so no break is forced.
        for (int width : {60, 75, 100, 130, 170}) {
            const Lines lines = wrap_text(*font_, 20, text, width);
            std::string rebuilt = joined(lines);
            std::erase(rebuilt, ' ');
            EXPECT_EQ(rebuilt, unspaced) << width;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const Lines chars = characters(lines[i]);
                ASSERT_FALSE(chars.empty()) << width << " line " << i;
                EXPECT_LE(font_->measure(20, lines[i]), width) << lines[i];
                for (const std::string& c : closers) EXPECT_NE(chars.front(), c) << width << ": " << lines[i];
                EXPECT_NE(chars.back(), "（") << width << ": " << lines[i];
            }
        }
    }
    // Exactly as wide as "✔ 接住了！": the first line fills it to the pixel.
    const int exact = font_->measure(20, "✔ 接住了！");
    EXPECT_EQ(wrap_text(*font_, 20, CAUGHT, exact), (Lines{"✔ 接住了！", "小费加成"}));
    std::vector<int> widths;
    wrap_text(*font_, 20, CAUGHT, 0, widths);
    EXPECT_EQ(widths, std::vector<int>{font_->measure(20, CAUGHT)});
}

TEST_F(WrapTest, LatinBreaksAtSpacesAndDropsThem) {
    const std::string text = "the quick brown fox jumps over the lazy dog";
    for (int width : {60, 120, 200}) {
        const Lines lines = wrap_text(*font_, 20, text, width);
        ASSERT_GT(lines.size(), 1u);
        EXPECT_EQ(joined(lines, " "), text) << width;   // whole words, one space lost per break
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_LE(font_->measure(20, lines[i]), width) << lines[i];
            EXPECT_NE(lines[i].front(), ' ');
            EXPECT_NE(lines[i].back(), ' ');
            if (i + 1 < lines.size()) {
                const std::string next_word = lines[i + 1].substr(0, lines[i + 1].find(' '));
                EXPECT_GT(font_->measure(20, lines[i] + " " + next_word), width) << lines[i];
            }
        }
    }
    // Runs of spaces at a break vanish whole.
    const int word = std::max(font_->measure(20, "hello"), font_->measure(20, "world"));
    EXPECT_EQ(wrap_text(*font_, 20, "hello      world", word), (Lines{"hello", "world"}));
}

TEST_F(WrapTest, WordWiderThanTheLineBreaksAnywhere) {
    const std::string word = "Supercalifragilisticexpialidocious";
    const Lines lines = wrap_text(*font_, 20, "a " + word + " b", 100);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.front(), "a");   // the short word before it keeps its own line
    EXPECT_EQ(lines[1].substr(0, 5), "Super");
    for (const std::string& line : lines) {
        EXPECT_FALSE(line.empty());
        EXPECT_LE(font_->measure(20, line), 100) << line;
    }
    // Nothing is lost but the spaces at the breaks.
    std::string rebuilt = joined(lines);
    std::erase(rebuilt, ' ');
    EXPECT_EQ(rebuilt, "a" + word + "b");
    // Spaces before a long word do not make a line of their own.
    const Lines indented = wrap_text(*font_, 20, "   " + word, 100);
    EXPECT_EQ(indented.front().substr(0, 4), "   S");
    // Narrower than one character: one character a line, never an empty line or a hang.
    EXPECT_EQ(wrap_text(*font_, 20, "灼语食", 5), (Lines{"灼", "语", "食"}));
}

// A last line of one character takes the word before it when the two fit.
TEST_F(WrapTest, NoLoneCharacterOnTheLastLine) {
    struct Case { const char* text; int width; Lines lines; };
    const Case cases[] = {
        {"一二三四五六七", 60, {"一二三", "四五", "六七"}},
        {"一二三四五六七八九", 80, {"一二三四", "五六七", "八九"}},
        {"一二三四五", 40, {"一二", "三四", "五"}},   // the line above would be left with one
        // already two on the last line
        {"一二三四五六七", 80, {"一二三四", "五六七"}},
        {"老板来一碗饭！", 120, {"老板来一", "碗饭！"}},
        // the marks that close a last character do not keep it company
        {"我留下来的。", 80, {"我留下", "来的。"}},
        {"你想好了？", 60, {"你想", "好了？"}},
        {"忙得团团转。", 100, {"忙得团", "团转。"}},
        {"其实不贵。", 60, {"其实", "不贵。"}},
        {"一二三四五！！", 100, {"一二三", "四五！！"}},
        {"一二三四五六七。", 60, {"一二三", "四五", "六七。"}},
        // "～" opens no line either, and the pair it leaves is no better
        {"一二三四五六「七八」～", 160, {"一二三四五六", "「七八」～"}},
        // nothing to hand down: the line above is one character, or the pair is too wide
        {"灼语食", 5, {"灼", "语", "食"}},
        {"甲、乙；丙：丁", 40, {"甲、", "乙；", "丙：", "丁"}},
        {"一二三四五六七", 140, {"一二三四五六七"}},
    };
    for (const Case& c : cases) {
        std::vector<int> widths;
        const Lines lines = wrap_text(*font_, 20, c.text, c.width, widths);
        EXPECT_EQ(lines, c.lines) << c.text << " at " << c.width;
        for (std::size_t i = 0; i < lines.size() && i < widths.size(); ++i)
            EXPECT_EQ(widths[i], font_->measure(20, lines[i])) << lines[i];
        for (const std::string& line : lines) {
            ASSERT_FALSE(line.empty()) << c.text;
            for (const char* closer : {"，", "。", "！", "？", "”"}) EXPECT_FALSE(line.starts_with(closer)) << line;
        }
    }
    // Latin: the last word joins its neighbour on the last line
    const int width = font_->measure(20, "ab cd");
    ASSERT_LT(width, font_->measure(20, "ab cd e"));
    ASSERT_LE(font_->measure(20, "cd e"), width);
    EXPECT_EQ(wrap_text(*font_, 20, "ab cd e", width), (Lines{"ab", "cd e"}));
}

// A list of names glued by word joiners breaks only after "、", and the joiners
// themselves are never part of a line.
TEST_F(WrapTest, NamesKeptTogetherBreakOnlyBetweenNames) {
    const Lines names = {"番茄炒蛋", "青椒肉丝", "红烧狮子头", "酸辣土豆丝", "蛋"};
    std::string glued = "解锁新菜：";
    std::string plain = glued;
    for (std::size_t i = 0; i < names.size(); ++i) {
        glued += (i ? "、" : "") + keep_together(names[i]);
        plain += (i ? "、" : "") + names[i];
    }
    EXPECT_NE(glued, plain);
    for (int width : {130, 150, 210, 260, 330}) {   // each name with its "、" fits
        const Lines lines = wrap_text(*font_, 20, glued, width);
        ASSERT_GT(lines.size(), 1u) << width;
        EXPECT_EQ(joined(lines), plain) << width;
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            const std::string& line = lines[i];
            const bool at_a_seam = line.ends_with("、") || line.ends_with("：");
            EXPECT_TRUE(at_a_seam) << width << ": " << line;
        }
    }
    EXPECT_EQ(wrap_text(*font_, 20, keep_together("灼语"), 0), (Lines{"灼语"}));
    EXPECT_EQ(wrap_text(*font_, 20, "\xE2\x81\xA0", 100), (Lines{""}));
}

// The cost of breaking grows with the text, not with its square: eight times the
// text may take about eight times as long, never sixty-four.
TEST_F(WrapTest, BreakingALongTextIsLinear) {
    const std::string sentence = "老板，今天的红烧肉（加辣）还有吗？我朋友说「灼语食堂」的菜最好吃。";
    auto text_of = [&](int n) {
        std::string t;
        for (int i = 0; i < n; ++i) t += sentence;
        return t;
    };
    // the glyphs the font looked at to break it: the same count on every machine
    auto measured = [&](const std::string& text) {
        const std::size_t before = font_->glyphs_measured();
        const Lines lines = wrap_text(*font_, 20, text, 400);
        EXPECT_GT(lines.size(), 1u);
        return font_->glyphs_measured() - before;
    };
    const std::string small = text_of(60), large = text_of(480);   // ~2,000 and ~16,000 characters
    const std::size_t few = measured(small), many = measured(large);
    ASSERT_GT(few, 0u);
    // every character is looked at a bounded number of times: eight times the text,
    // about eight times the glyphs (a break that measured from the paragraph's start
    // again would look at sixty-four times as many)
    const double ratio = static_cast<double>(many) / static_cast<double>(few);
    EXPECT_LT(ratio, 9.0) << "eight times the text measured " << ratio << " times as many glyphs";
    EXPECT_LT(many, 8 * large.size()) << "glyphs measured per byte of text";
}

// Labels and buttons lay out at most TextBlock::MAX_CHARACTERS characters: a huge text
// from a damaged data file is cut with "…" instead of stalling every frame.
TEST(TextCap, LabelsAndButtonsCutHugeTextsWithAnEllipsis) {
    const std::size_t most = TextBlock::MAX_CHARACTERS;
    auto repeat = [](std::string_view piece, std::size_t n) {
        std::string t;
        for (std::size_t i = 0; i < n; ++i) t += piece;
        return t;
    };
    struct Case { const char* name; std::string text; std::string shown; };
    const Case cases[] = {
        {"short", "灼语食堂", "灼语食堂"},
        {"exactly at the cap", repeat("灼", most), repeat("灼", most)},
        {"one more", repeat("灼", most + 1), repeat("灼", most) + "…"},
        {"ten megabytes", std::string(10'000'000, 'x'), std::string(most, 'x') + "…"},
        {"ill-formed bytes", std::string(most + 5, '\xff'), std::string(most, '\xff') + "…"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label label(c.text);
        EXPECT_EQ(label.text(), c.shown);
        label.set_text(c.text);
        EXPECT_EQ(label.text(), c.shown);
        Button button(c.text);
        EXPECT_EQ(button.text(), c.shown);
    }
}

// The widths handed out with the lines are those of the lines as returned.
TEST_F(WrapTest, WidthsBelongToTheReturnedLines) {
    const char* texts[] = {"老板，来一碗番茄炒蛋饭！\n再加一个蛋。", "   Supercalifragilisticexpialidocious  b  ",
                           "the quick brown fox\n\njumps", ""};
    for (const char* text : texts) {
        for (int width : {0, 55, 130}) {
            std::vector<int> widths;
            const Lines lines = wrap_text(*font_, 20, text, width, widths);
            ASSERT_EQ(widths.size(), lines.size()) << text;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                EXPECT_EQ(widths[i], font_->measure(20, lines[i])) << "[" << lines[i] << "] at " << width;
            }
            EXPECT_EQ(lines, wrap_text(*font_, 20, text, width));
        }
    }
}

TEST_F(WrapTest, NewlinesAlwaysBreak) {
    struct Case { const char* text; int width; Lines lines; };
    const Case cases[] = {
        {"", 0, {""}},
        {"", 100, {""}},
        {"灼语", 0, {"灼语"}},
        {"a\nb", 0, {"a", "b"}},
        {"a\nb", 500, {"a", "b"}},
        {"a\n\nb", 0, {"a", "", "b"}},
        {"a\r\nb", 0, {"a", "b"}},
        {"a\n", 0, {"a", ""}},
        {"\n", 100, {"", ""}},
        {"一二三四\n五", 60, {"一二", "三四", "五"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wrap_text(*font_, 20, c.text, c.width), c.lines) << "[" << c.text << "] at " << c.width;
    }
}

TEST_F(WrapTest, WithoutAWidthOnlyNewlinesBreak) {
    const std::string long_line(200, 'x');
    for (int width : {0, -5}) {
        EXPECT_EQ(wrap_text(*font_, 20, long_line + " 灼语，食堂。", width), (Lines{long_line + " 灼语，食堂。"}));
    }
}

TEST_F(WrapTest, IllFormedTextWrapsAsReplacementCharacters) {
    const Lines lines = wrap_text(*font_, 20, "\xff\xfe灼\xe7\x81", 0);
    EXPECT_EQ(lines, (Lines{"\xEF\xBF\xBD\xEF\xBF\xBD灼\xEF\xBF\xBD\xEF\xBF\xBD"}));
    // A cut-off sequence must not stop the breaking of what follows.
    EXPECT_EQ(wrap_text(*font_, 20, "\xe7一二三四", 60).size(), 2u);
}

// ---- the text cache ----

class TextCacheTest : public FontFixture {
protected:
    void SetUp() override {
        FontFixture::SetUp();
        if (IsSkipped()) return;
        target_ = SDL_CreateRGBSurfaceWithFormat(0, 640, 360, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(target_, nullptr);
        renderer_ = SDL_CreateSoftwareRenderer(target_);
        ASSERT_NE(renderer_, nullptr);
    }
    void TearDown() override {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (target_) SDL_FreeSurface(target_);
    }
    TextRequest request(std::string text) const {
        TextRequest r;
        r.font = font_.get();
        r.text = std::move(text);
        return r;
    }
    // Draws the image at (at, at) on black and answers the columns that received ink.
    std::vector<int> inked_columns(const TextImage& image, int row_from, int row_to, float at = 0) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_FRect to{at, at, image.w, image.h};
        SDL_RenderCopyF(renderer_, image.texture, nullptr, &to);
        SDL_RenderFlush(renderer_);
        std::vector<int> columns;
        for (int x = 0; x < target_->w; ++x) {
            for (int y = row_from; y < row_to; ++y) {
                if (red_at(x, y) > 128) {
                    columns.push_back(x);
                    break;
                }
            }
        }
        return columns;
    }
    Uint8 red_at(int x, int y) const { return channel_at(x, y, 16); }
    Uint8 channel_at(int x, int y, int shift) const {
        const auto* row = static_cast<const Uint8*>(target_->pixels) + y * target_->pitch;
        return static_cast<Uint8>(reinterpret_cast<const Uint32*>(row)[x] >> shift);
    }

    SDL_Surface* target_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

TEST_F(TextCacheTest, HitRasterisesNothing) {
    TextCache cache(renderer_);
    // The second holds a mark drawn into the cut font.
    std::vector<TextRequest> labels = {request("今天的招牌菜是红烧肉"), request(CAUGHT)};
    labels.push_back(labels.back());
    labels.back().outline = 2;
    std::vector<SDL_Texture*> textures;
    for (const TextRequest& label : labels) {
        textures.push_back(cache.get(label).texture);
        ASSERT_NE(textures.back(), nullptr) << label.text;
        EXPECT_EQ(cache.rasterisations(), textures.size()) << label.text;
    }

    for (int frame = 0; frame < 3; ++frame) {
        for (std::size_t i = 0; i < labels.size(); ++i) {
            EXPECT_EQ(cache.get(labels[i]).texture, textures[i]);
            cache.measure(labels[i]);
        }
    }
    EXPECT_EQ(cache.rasterisations(), labels.size());
    EXPECT_EQ(cache.size(), labels.size());
}

TEST_F(TextCacheTest, EveryFieldOfTheRequestCounts) {
    TextCache cache(renderer_);
    const TextRequest base = request("灼语食堂欢迎你");
    SDL_Texture* base_texture = cache.get(base).texture;
    ASSERT_NE(base_texture, nullptr);

    struct Case { const char* what; void (*change)(TextRequest&); };
    const Case cases[] = {
        {"text", [](TextRequest& r) { r.text = "灼语食堂欢迎您"; }},
        {"size", [](TextRequest& r) { r.px = 22; }},
        {"wrap", [](TextRequest& r) { r.wrap_width = 60; }},
        {"align", [](TextRequest& r) { r.align = TextAlign::Center; }},
        {"outline", [](TextRequest& r) { r.outline = 2; }},
        {"scale", [](TextRequest& r) { r.scale = 1.5f; }},
    };
    std::size_t expected = 1;
    for (const Case& c : cases) {
        TextRequest changed = base;
        c.change(changed);
        const TextImage& image = cache.get(changed);
        EXPECT_EQ(cache.rasterisations(), ++expected) << c.what;
        EXPECT_NE(image.texture, nullptr) << c.what;
        EXPECT_NE(image.texture, base_texture) << c.what;
        cache.get(changed);
        EXPECT_EQ(cache.rasterisations(), expected) << c.what << " is cached too";
    }
    EXPECT_EQ(cache.get(base).texture, base_texture);
    EXPECT_EQ(cache.rasterisations(), expected);
}

TEST_F(TextCacheTest, LeastRecentlyUsedEntriesAreEvicted) {
    TextCache cache(renderer_, 3);
    const Lines texts = {"一", "二", "三", "四", "五"};
    for (const std::string& t : texts) cache.get(request(t));
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_EQ(cache.rasterisations(), 5u);

    cache.get(request("三"));   // used again: now the most recent
    cache.get(request("六"));   // pushes out "四", the oldest left
    EXPECT_EQ(cache.rasterisations(), 6u);
    cache.get(request("三"));
    cache.get(request("五"));
    EXPECT_EQ(cache.rasterisations(), 6u);
    cache.get(request("四"));
    EXPECT_EQ(cache.rasterisations(), 7u);
    EXPECT_EQ(cache.size(), 3u);

    // Measuring takes a slot too, but never a texture.
    const std::size_t bytes = cache.texture_bytes();
    cache.measure(request("七"));
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_LT(cache.texture_bytes(), bytes);
}

TEST_F(TextCacheTest, TextureBytesAreBounded) {
    TextCache probe(renderer_);
    probe.get(request("一二三四五六七八九十"));
    const std::size_t one = probe.texture_bytes();
    ASSERT_GT(one, 0u);

    TextCache cache(renderer_, 100, one * 2 + one / 2);
    for (const char* t : {"一二三四五六七八九十", "十九八七六五四三二一", "二三四五六七八九十一", "三四五六七八九十一二"}) {
        const TextImage& image = cache.get(request(t));
        EXPECT_NE(image.texture, nullptr) << t;   // the newest entry survives its own eviction
        EXPECT_LE(cache.texture_bytes(), one * 2 + one / 2);
    }
    EXPECT_EQ(cache.size(), 2u);
    // A single block bigger than the whole budget is still drawn.
    TextCache tiny(renderer_, 100, 1);
    EXPECT_NE(tiny.get(request("灼语")).texture, nullptr);
    tiny.get(request("食堂"));
    EXPECT_EQ(tiny.size(), 1u);

    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.texture_bytes(), 0u);
    cache.get(request("一二三四五六七八九十"));
    EXPECT_EQ(cache.rasterisations(), 5u);
}

// A caller that keeps its own copy lets the pixels go: the entry keeps its size, and the
// block comes back the same when it is asked for again.
TEST_F(TextCacheTest, AReleasedBlockKeepsItsSizeAndIsRasterisedAgainAlike) {
    TextCache cache(renderer_);
    TextRequest wrapped = request("今天的招牌菜是红烧肉，明天的是糖醋排骨");
    wrapped.wrap_width = 120;
    for (const TextRequest& r : {request("灼语食堂欢迎你"), wrapped}) {
        SCOPED_TRACE(r.text);
        const TextImage first = cache.get(r);
        ASSERT_NE(first.texture, nullptr);
        const std::vector<int> ink = inked_columns(first, 0, 40);
        const std::size_t rasterised = cache.rasterisations(), entries = cache.size();

        cache.release(r);
        EXPECT_EQ(cache.texture_bytes(), 0u);
        EXPECT_EQ(cache.size(), entries);
        const TextCache::Extent e = cache.measure(r);
        EXPECT_EQ(e.w, first.w);
        EXPECT_EQ(e.h, first.h);
        EXPECT_EQ(e.line_count, first.line_count);
        EXPECT_EQ(cache.rasterisations(), rasterised) << "measuring draws nothing";

        const TextImage again = cache.get(r);
        ASSERT_NE(again.texture, nullptr);
        EXPECT_EQ(cache.rasterisations(), rasterised + 1);
        EXPECT_EQ(inked_columns(again, 0, 40), ink);
        EXPECT_GT(cache.texture_bytes(), 0u);
        cache.release(r);
    }
    cache.release(request("从没画过"));   // nothing to let go
    EXPECT_EQ(cache.size(), 2u);
}

TEST_F(TextCacheTest, EmptyTextKeepsOneLineOfHeight) {
    TextCache cache(renderer_);
    for (int wrap : {0, 200}) {
        TextRequest empty = request("");
        empty.wrap_width = wrap;
        const TextImage& image = cache.get(empty);
        EXPECT_EQ(image.texture, nullptr);
        EXPECT_EQ(image.w, 0.0f);
        EXPECT_EQ(image.h, static_cast<float>(font_->line_height(20)));
        EXPECT_EQ(image.line_count, 1);
    }
    const TextImage& blank_lines = cache.get(request("\n\n"));
    EXPECT_EQ(blank_lines.texture, nullptr);
    EXPECT_EQ(blank_lines.h, static_cast<float>(3 * font_->line_height(20)));
    EXPECT_EQ(cache.rasterisations(), 0u);

    TextRequest no_font = request("灼语");
    no_font.font = nullptr;
    const TextImage& nothing = cache.get(no_font);
    EXPECT_EQ(nothing.texture, nullptr);
    EXPECT_EQ(nothing.w, 0.0f);
    EXPECT_EQ(nothing.h, 0.0f);
}

// A wrapped label asks this before it has a width; a height apart from the measured
// one would show for a frame, or for good where the label never gets a width.
TEST_F(TextCacheTest, UnwrappedHeightIsTheMeasuredOneWithoutMeasuring) {
    struct Case {
        const char* text;
        int px, outline, wrap;
        float scale;
    };
    const Case cases[] = {
        {"灼语食堂", 20, 0, 0, 1.0f},
        {"第一行\n第二行", 20, 0, 0, 1.0f},
        {"结尾换行\n", 16, 0, 0, 1.0f},
        {"\n\n", 20, 0, 0, 1.0f},
        {"一\r\n二\u2028三", 18, 0, 0, 1.0f},
        {"   ", 20, 0, 0, 1.0f},
        {"描边\n两行", 22, 2, 0, 1.0f},
        {"放大的\n文字", 21, 1, 0, 1.5f},
        // the wrap width is left out: a long line counts as one
        {"一段很长很长很长很长很长很长的说明文字，窄处本会折行。", 16, 0, 60, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextCache cache(renderer_);
        TextRequest r = request(c.text);
        r.px = c.px;
        r.outline = c.outline;
        r.scale = c.scale;
        r.wrap_width = c.wrap;
        const TextCache::Extent quick = cache.unwrapped_height(r);
        EXPECT_EQ(cache.size(), 0u);   // nothing measured, nothing kept
        r.wrap_width = 0;
        const TextCache::Extent measured = cache.measure(r);
        EXPECT_EQ(quick.h, measured.h);
        EXPECT_EQ(quick.line_count, measured.line_count);
    }
}

TEST_F(TextCacheTest, BlockTooLargeForATextureIsMeasuredButNotDrawn) {
    TextCache cache(renderer_);
    TextRequest huge = request("灼语食堂灼语食堂灼语食堂灼语食堂灼语食堂");
    huge.px = 2000;
    const TextImage& image = cache.get(huge);
    EXPECT_EQ(image.texture, nullptr);
    EXPECT_EQ(image.w, 40000.0f);
    EXPECT_EQ(cache.texture_bytes(), 0u);
}

TEST_F(TextCacheTest, BlockSizes) {
    TextCache cache(renderer_);
    const float skip = static_cast<float>(font_->line_height(20));

    const TextImage& one = cache.get(request("灼语食堂"));
    EXPECT_EQ(one.w, 80.0f);
    EXPECT_EQ(one.h, skip);
    EXPECT_EQ(one.line_count, 1);

    // Three lines, as wide as the widest.
    const TextImage& three = cache.get(request("灼\n灼语食堂，\n语"));
    EXPECT_EQ(three.w, 100.0f);
    EXPECT_EQ(three.h, 3 * skip);
    EXPECT_EQ(three.line_count, 3);

    // Wrapped text is as wide as its wrap width, whatever its lines.
    TextRequest wrapped = request("一二三四五六七");
    wrapped.wrap_width = 70;
    const TextImage& block = cache.get(wrapped);
    EXPECT_EQ(block.w, 70.0f);
    EXPECT_EQ(block.line_count, 3);
    EXPECT_EQ(block.h, 3 * skip);
    int w = 0, h = 0;
    SDL_QueryTexture(block.texture, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 70);
    EXPECT_EQ(h, static_cast<int>(3 * skip));
}

TEST_F(TextCacheTest, OutlineMakesTheBlockLargerOnEachSide) {
    TextCache cache(renderer_);
    for (const char* text : {"灼语食堂", "一二三\n四"}) {
        const TextImage plain = cache.get(request(text));
        for (int outline : {1, 2, 6}) {
            TextRequest outlined = request(text);
            outlined.outline = outline;
            const TextImage& image = cache.get(outlined);
            ASSERT_NE(image.texture, nullptr);
            EXPECT_EQ(image.w, plain.w + 2 * outline) << text << " outline " << outline;
            EXPECT_EQ(image.h, plain.h + 2 * outline) << text << " outline " << outline;
            EXPECT_EQ(image.line_count, plain.line_count);
        }
    }
}

// Drawn at -outline, the outline surrounds the plain glyphs evenly, on every line and
// whatever the alignment.
TEST_F(TextCacheTest, OutlineLinesUpWithThePlainText) {
    TextCache cache(renderer_);
    const int outline = 4;
    const int rows = font_->line_height(20);
    for (TextAlign align : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
        TextRequest r = request("一一一\n一");
        r.wrap_width = 200;
        r.align = align;
        for (int line = 0; line < 2; ++line) {
            const int from = outline + line * rows, to = outline + (line + 1) * rows;
            const std::vector<int> plain = inked_columns(cache.get(r), from, to, outline);
            r.outline = outline;
            const std::vector<int> ring = inked_columns(cache.get(r), from, to, 0);
            r.outline = 0;
            ASSERT_FALSE(plain.empty());
            ASSERT_FALSE(ring.empty());
            const int left = plain.front() - ring.front(), right = ring.back() - plain.back();
            EXPECT_GE(left, outline - 1) << static_cast<int>(align) << " line " << line;
            EXPECT_NEAR(left, right, 1) << static_cast<int>(align) << " line " << line;
        }
    }
}

TEST_F(TextCacheTest, ScaleRasterisesSharperAtTheSameLogicalSize) {
    TextCache cache(renderer_);
    const TextImage plain = cache.get(request("灼语食堂，欢迎光临"));
    for (float scale : {1.5f, 2.0f, 3.0f}) {
        TextRequest sharp = request("灼语食堂，欢迎光临");
        sharp.scale = scale;
        const TextImage& image = cache.get(sharp);
        ASSERT_NE(image.texture, nullptr);
        int w = 0, h = 0;
        SDL_QueryTexture(image.texture, nullptr, nullptr, &w, &h);
        EXPECT_NEAR(image.w, plain.w, 1.0f) << scale;
        EXPECT_NEAR(image.h, plain.h, 1.0f) << scale;
        EXPECT_NEAR(w, plain.w * scale, scale) << scale;
        EXPECT_NEAR(image.w * scale, static_cast<float>(w), 0.01f) << scale;
    }
}

TEST_F(TextCacheTest, MeasureMatchesTheImageWithoutRasterising) {
    TextCache cache(renderer_);
    std::vector<TextRequest> requests;
    for (const char* text : {"灼语", "老板，来一碗番茄炒蛋饭！\n再加一个蛋。", ""}) {
        for (int wrap : {0, 90}) {
            for (int outline : {0, 3}) {
                TextRequest r = request(text);
                r.wrap_width = wrap;
                r.outline = outline;
                r.px = 18;
                requests.push_back(r);
            }
        }
    }
    std::vector<TextCache::Extent> measured;
    for (const TextRequest& r : requests) measured.push_back(cache.measure(r));
    EXPECT_EQ(cache.rasterisations(), 0u);

    for (std::size_t i = 0; i < requests.size(); ++i) {
        const TextImage& image = cache.get(requests[i]);
        EXPECT_EQ(image.w, measured[i].w) << requests[i].text;
        EXPECT_EQ(image.h, measured[i].h) << requests[i].text;
        EXPECT_EQ(image.line_count, measured[i].line_count) << requests[i].text;
    }
    EXPECT_GT(cache.rasterisations(), 0u);
}

TEST_F(TextCacheTest, LinesAreAlignedInsideTheBlock) {
    TextCache cache(renderer_);
    const int rows = font_->line_height(20);
    struct Case { TextAlign align; int first, last; };
    // "一" is a horizontal stroke: its ink spans most of its 20 px cell.
    const Case cases[] = {
        {TextAlign::Left, 0, 20},
        {TextAlign::Center, 140, 160},
        {TextAlign::Right, 280, 300},
    };
    for (const Case& c : cases) {
        TextRequest r = request("一\n一一一");
        r.wrap_width = 300;
        r.align = c.align;
        const std::vector<int> ink = inked_columns(cache.get(r), 0, rows);
        ASSERT_FALSE(ink.empty());
        EXPECT_GE(ink.front(), c.first) << static_cast<int>(c.align);
        EXPECT_LE(ink.back(), c.last) << static_cast<int>(c.align);
        EXPECT_GT(ink.back() - ink.front(), 10);
        // The second line is three times as wide and aligned the same way.
        const std::vector<int> second = inked_columns(cache.get(r), rows, 2 * rows);
        ASSERT_FALSE(second.empty());
        EXPECT_GT(second.back() - second.front(), 50);
    }
}

// A coloured block is the white block with its colour in place of white, pixel for
// pixel: plain, outlined (lines put together over their neighbours) and several lines.
TEST_F(TextCacheTest, AColouredBlockIsTheWhiteOneInItsColour) {
    struct Case { const char* name; std::string text; int outline; int wrap; };
    const Case cases[] = {
        {"one line", "一二三", 0, 0},
        {"outlined lines", "红烧肉\n（加辣）", 2, 0},
        {"wrapped", "老板，今天的红烧肉还有吗？我朋友说这里的菜最好吃。", 0, 120},
    };
    const Uint32 colour = 0x3A7FC2;
    // the texture copied as it is onto a cleared target, every pixel answered
    const auto pixels_of = [&](SDL_Texture* tex, int w, int h) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
        SDL_Rect to{0, 0, w, h};
        SDL_RenderCopy(renderer_, tex, nullptr, &to);
        SDL_RenderFlush(renderer_);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        std::vector<Uint32> out;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                out.push_back(reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(target_->pixels) + y * target_->pitch)[x]);
        return out;
    };
    for (const Case& c : cases) {
        TextCache cache(renderer_);
        TextRequest r = request(c.text);
        r.outline = c.outline;
        r.wrap_width = c.wrap;
        SDL_Texture* coloured = cache.coloured(r, colour);
        ASSERT_NE(coloured, nullptr) << c.name;
        int w = 0, h = 0;
        SDL_QueryTexture(coloured, nullptr, nullptr, &w, &h);
        const std::vector<Uint32> got = pixels_of(coloured, w, h);
        SDL_DestroyTexture(coloured);

        const TextImage& white = cache.get(r);
        ASSERT_NE(white.texture, nullptr) << c.name;
        std::vector<Uint32> want = pixels_of(white.texture, w, h);
        std::size_t inked = 0;
        for (Uint32& p : want) {
            inked += (p >> 24) != 0;
            p = (p & 0xFF000000u) | colour;
        }
        EXPECT_GT(inked, 0u) << c.name;
        EXPECT_EQ(got, want) << c.name;
    }
}

TEST_F(TextCacheTest, GlyphsAreWhiteAndTakeTheTint) {
    TextCache cache(renderer_);
    const TextImage& image = cache.get(request("一"));
    ASSERT_NE(image.texture, nullptr);
    const std::vector<int> ink = inked_columns(image, 0, target_->h);
    ASSERT_FALSE(ink.empty());
    const int x = ink[ink.size() / 2];
    int y = 0;
    while (y < target_->h && red_at(x, y) < 250) ++y;
    ASSERT_LT(y, target_->h) << "no fully covered pixel";
    EXPECT_GE(channel_at(x, y, 8), 250);
    EXPECT_GE(channel_at(x, y, 0), 250);
    // A block composed of several lines draws each line exactly as the line alone:
    // composing must not darken the anti-aliased edges.
    const int rows = font_->line_height(20);
    const auto snapshot = [&](const TextImage& drawn) {
        inked_columns(drawn, 0, 1);
        std::vector<Uint32> pixels;
        for (int yy = 0; yy < rows; ++yy) {
            for (int xx = 0; xx < 20; ++xx) pixels.push_back(channel_at(xx, yy, 0) | channel_at(xx, yy, 16) << 16);
        }
        return pixels;
    };
    const std::vector<Uint32> alone = snapshot(image);
    EXPECT_EQ(snapshot(cache.get(request("一\n一"))), alone);
    TextRequest wide = request("一");
    wide.wrap_width = 100;
    EXPECT_EQ(snapshot(cache.get(wide)), alone);

    SDL_SetTextureColorMod(image.texture, 255, 0, 0);
    inked_columns(image, 0, 1);
    EXPECT_GE(red_at(x, y), 250);
    EXPECT_EQ(channel_at(x, y, 8), 0);
    SDL_SetTextureColorMod(image.texture, 255, 255, 255);
    EXPECT_EQ(cache.rasterisations(), 3u);
}

// ---- the glyph atlas ----

// Blocks compared with SDL_ttf's own rendering of the same line by the same instance.
class AtlasCacheTest : public TextCacheTest {
protected:
    // Red (= coverage on black) of the columns [x0, x1) and rows [0, rows) after drawing
    // texture at (x, y).
    std::vector<Uint8> drawn(SDL_Texture* texture, int x, int y, int x0, int x1, int rows) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        int w = 0, h = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        const SDL_Rect to{x, y, w, h};
        SDL_RenderCopy(renderer_, texture, nullptr, &to);
        SDL_RenderFlush(renderer_);
        std::vector<Uint8> pixels;
        for (int row = 0; row < rows; ++row) {
            for (int col = x0; col < x1; ++col) pixels.push_back(red_at(col, row));
        }
        return pixels;
    }
    // A line rendered by SDL_ttf, as a texture.
    SDL_Texture* rendered(TTF_Font* ttf, const std::string& text) {
        SDL_Surface* line = TTF_RenderUTF8_Blended(ttf, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!line) return nullptr;
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, line);
        SDL_FreeSurface(line);
        if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        return texture;
    }
};

// Every glyph lands where SDL_ttf puts it, with SDL_ttf's coverage: proportional Latin
// with kerning and fractional advances, digits, the marks drawn into the cut, full-width
// punctuation, outlines and odd sizes.
TEST_F(AtlasCacheTest, ALineIsTheSamePictureSdlTtfRenders) {
    const char* const texts[] = {
        "今天的招牌菜是红烧肉", CAUGHT, MISSED, "AVATAR Lv.10 To Wa", "¥1,280 × 3 = 3840", "「好吃！」……开始做菜 ▶",
        "jiff (y) Tj", "ΑΩ ∞ ·—",
    };
    const int rows = 80;
    for (int px : {14, 20, 31}) {
        for (int outline : {0, 2, 3}) {
            for (const char* text : texts) {
                SCOPED_TRACE(std::string(text) + " px " + std::to_string(px) + " outline " + std::to_string(outline));
                TextCache cache(renderer_);
                TextRequest r = request(text);
                r.px = px;
                r.outline = outline;
                const TextImage& image = cache.get(r);
                ASSERT_NE(image.texture, nullptr);
                SDL_Texture* expected = rendered(font_->outlined(px, outline), text);
                ASSERT_NE(expected, nullptr);
                int w = 0, h = 0, ew = 0, eh = 0;
                SDL_QueryTexture(image.texture, nullptr, nullptr, &w, &h);
                SDL_QueryTexture(expected, nullptr, nullptr, &ew, &eh);
                EXPECT_EQ(w, ew);
                const std::vector<Uint8> want = drawn(expected, 0, 0, 0, ew + 4, rows);
                SDL_DestroyTexture(expected);
                const std::vector<Uint8> got = drawn(image.texture, 0, 0, 0, ew + 4, rows);
                EXPECT_GT(*std::max_element(got.begin(), got.end()), 200) << "no ink";
                EXPECT_TRUE(got == want) << "the atlas's picture differs from SDL_ttf's";
            }
        }
    }
}

// A glyph larger than an atlas page is kept on its own and drawn the same.
TEST_F(AtlasCacheTest, AGlyphLargerThanAPageIsTheSamePictureToo) {
    TextCache cache(renderer_);
    TextRequest r = request("灼");
    r.px = 640;
    const TextImage& image = cache.get(r);
    ASSERT_NE(image.texture, nullptr);
    SDL_Texture* expected = rendered(font_->sized(640), "灼");
    ASSERT_NE(expected, nullptr);
    const std::vector<Uint8> want = drawn(expected, -100, -150, 0, target_->w, target_->h);
    SDL_DestroyTexture(expected);
    const std::vector<Uint8> got = drawn(image.texture, -100, -150, 0, target_->w, target_->h);
    EXPECT_GT(*std::max_element(got.begin(), got.end()), 200) << "no ink";
    EXPECT_TRUE(got == want);
}

// Wrapped and aligned blocks: each line is SDL_ttf's picture of it, put where the block
// puts its lines.
TEST_F(AtlasCacheTest, WrappedLinesAreSdlTtfLinesInPlace) {
    TextCache cache(renderer_);
    TextRequest r = request("老板，今天的红烧肉还有吗？我特意从城东赶过来尝 Lv.3 的招牌！");
    r.wrap_width = 150;
    r.align = TextAlign::Center;
    const TextImage& image = cache.get(r);
    ASSERT_NE(image.texture, nullptr);
    ASSERT_GT(image.line_count, 2);
    std::vector<int> widths;
    const Lines lines = wrap_text(*font_, 20, r.text, 150, widths);
    const int skip = font_->line_height(20);
    const int block_w = std::max(150, *std::max_element(widths.begin(), widths.end()));
    const std::vector<Uint8> got = drawn(image.texture, 0, 0, 0, block_w, skip * static_cast<int>(lines.size()));
    // The lines of the block one by one, each on a canvas of its own.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        SDL_Texture* line = rendered(font_->sized(20), lines[i]);
        ASSERT_NE(line, nullptr);
        const int x = (block_w - widths[i]) / 2;
        const std::vector<Uint8> want = drawn(line, x, static_cast<int>(i) * skip, 0, block_w,
                                              skip * static_cast<int>(lines.size()));
        SDL_DestroyTexture(line);
        for (int row = static_cast<int>(i) * skip; row < static_cast<int>(i + 1) * skip; ++row) {
            const auto from = static_cast<std::size_t>(row) * block_w;
            ASSERT_TRUE(std::equal(want.begin() + from, want.begin() + from + block_w, got.begin() + from))
                << "row " << row;
        }
    }
}

// A glyph is rasterised once per size and outline; a new text of known characters
// copies only, and a glyph filled ahead is not rasterised again.
TEST_F(AtlasCacheTest, EachGlyphIsRasterisedOnce) {
    auto font = Font::open(GAME_FONT);   // atlases of its own, so the counts start at zero
    ASSERT_NE(font, nullptr);
    TextCache cache(renderer_);
    TextRequest r;
    r.font = font.get();
    r.text = "红烧肉红烧肉";
    cache.get(r);
    EXPECT_EQ(font->atlas_rasterisations(), 3u);
    r.text = "肉烧红";
    cache.get(r);
    EXPECT_EQ(font->atlas_rasterisations(), 3u) << "known glyphs were rasterised again";
    EXPECT_EQ(cache.rasterisations(), 2u);
    r.outline = 2;
    cache.get(r);
    EXPECT_EQ(font->atlas_rasterisations(), 6u) << "an outline has glyphs of its own";

    font->fill_ahead(20, 0, "番茄炒蛋");
    EXPECT_EQ(font->atlas_rasterisations(), 10u);
    r.outline = 0;
    r.text = "番茄炒蛋红烧肉";
    cache.get(r);
    EXPECT_EQ(font->atlas_rasterisations(), 10u) << "a glyph filled ahead was rasterised again";
    EXPECT_GT(font->atlas_bytes(), 0u);
}

// Every window size brings sizes of its own: only the atlases used last are kept, and
// the count of rasterised glyphs still counts the ones let go.
TEST_F(AtlasCacheTest, OnlyTheAtlasesUsedLastAreKept) {
    auto font = Font::open(GAME_FONT);
    ASSERT_NE(font, nullptr);
    const int first = 10, sizes = static_cast<int>(Font::MAX_ATLASES);
    for (int px = first; px < first + sizes; ++px) font->fill_ahead(px, 0, "灼");
    ASSERT_EQ(font->atlas_rasterisations(), Font::MAX_ATLASES);
    font->fill_ahead(first + 1, 0, "灼");   // used again: kept, the first is now the oldest
    font->fill_ahead(first + sizes, 0, "灼");   // one more than the cap lets the first go
    EXPECT_EQ(font->atlas_rasterisations(), Font::MAX_ATLASES + 1);
    font->fill_ahead(first + 1, 0, "灼");
    EXPECT_EQ(font->atlas_rasterisations(), Font::MAX_ATLASES + 1) << "a size used lately was let go";
    font->fill_ahead(first, 0, "灼");
    EXPECT_EQ(font->atlas_rasterisations(), Font::MAX_ATLASES + 2) << "the oldest size was kept";
}

// Filling ahead on another thread while texts are put together on this one: every
// block comes out as it does without the second thread.
TEST_F(AtlasCacheTest, FillingOnAnotherThreadLeavesTheBlocksAlone) {
    const std::string text = "我朋友说「灼语食堂」的菜是整条街最好吃的，所以我特意从城东赶过来。";
    TextRequest r = request(text);
    TextCache quiet(renderer_);
    const TextImage& alone = quiet.get(r);
    ASSERT_NE(alone.texture, nullptr);
    const std::vector<Uint8> want = drawn(alone.texture, 0, 0, 0, static_cast<int>(alone.w), 30);

    auto font = Font::open(GAME_FONT);
    ASSERT_NE(font, nullptr);
    std::thread filler([&font, &text] {
        for (int px = 10; px < 40; ++px) font->fill_ahead(px, 0, text);
    });
    std::vector<std::vector<Uint8>> got;
    for (int i = 0; i < 20; ++i) {
        TextCache cache(renderer_);
        TextRequest mine = r;
        mine.font = font.get();
        const TextImage& image = cache.get(mine);
        got.push_back(image.texture ? drawn(image.texture, 0, 0, 0, static_cast<int>(alone.w), 30) : std::vector<Uint8>{});
    }
    filler.join();
    for (const auto& pixels : got) EXPECT_TRUE(pixels == want);
}

// A fill behind the title: once through, the texts of its jobs are put together from
// copies only, at each size and outline it filled, and it filled every glyph the font
// has at a size it was given every character for.
TEST_F(AtlasCacheTest, ABackgroundFillLeavesNothingToRasteriseForItsTexts) {
    auto font = Font::open(GAME_FONT);
    ASSERT_NE(font, nullptr);
    const std::u32string every = font->characters();
    ASSERT_GT(every.size(), 1000u) << "the cut font holds every character the game uses";
    EXPECT_NE(every.find(U'灼'), std::u32string::npos);
    EXPECT_NE(every.find(U'✔'), std::u32string::npos);
    struct Case {
        int px, outline;
        std::string text;
    };
    const Case cases[] = {
        {26, 6, "清晨五点半，槐树街还没睡醒。"},
        {26, 0, "清晨五点半，槐树街还没睡醒。"},
        {16, 0, "番茄炒蛋 ✔ 12.50"},
    };
    std::vector<GlyphFill::Job> jobs;
    for (const Case& c : cases) {
        std::u32string chars;
        for (std::size_t i = 0; i < c.text.size();) chars += next_code_point(c.text, &i);
        jobs.push_back({c.px, c.outline, chars});
    }
    jobs.push_back({18, 0, every});
    GlyphFill fill(font, jobs);
    ASSERT_TRUE(fill.wait());
    const std::size_t filled = font->atlas_rasterisations();
    EXPECT_GE(filled, every.size()) << "the size given every character holds fewer";

    TextCache cache(renderer_);
    for (const Case& c : cases) {
        TextRequest r;
        r.font = font.get();
        r.text = c.text;
        r.px = c.px;
        r.outline = c.outline;
        EXPECT_NE(cache.get(r).texture, nullptr);
        EXPECT_EQ(font->atlas_rasterisations(), filled) << c.text << " at " << c.px << "/" << c.outline;
    }
    TextRequest any;
    any.font = font.get();
    any.px = 18;
    any.text = "我朋友说「灼语食堂」的菜是整条街最好吃的。";
    cache.get(any);
    EXPECT_EQ(font->atlas_rasterisations(), filled) << "a character of the font was left out";
}

// Stopping: an atlas asked to fill with the stop already set rasterises nothing, and a
// fill destroyed right after it started (a player quitting from the title) ends without
// going through its jobs.
TEST_F(AtlasCacheTest, AStoppedFillRasterisesNoMore) {
    auto font = Font::open(GAME_FONT);
    ASSERT_NE(font, nullptr);
    const std::u32string every = font->characters();
    std::atomic<bool> stop{true};
    auto atlas = font->atlas(20, 0);
    ASSERT_NE(atlas, nullptr);
    EXPECT_FALSE(atlas->fill(every, &stop));
    EXPECT_EQ(atlas->rasterised(), 0u);

    std::vector<GlyphFill::Job> jobs;
    for (int px = 24; px < 40; ++px) jobs.push_back({px, 6, every});   // seconds of outlined glyphs
    auto fill = std::make_unique<GlyphFill>(font, jobs);
    fill->stop();
    EXPECT_FALSE(fill->wait());
    fill.reset();
    EXPECT_LT(font->atlas_rasterisations(), every.size()) << "the fill went on after it was stopped";
}

}  // namespace
