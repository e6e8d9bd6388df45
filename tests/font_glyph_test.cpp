// Every character the player can read must have a glyph in the game font itself (no
// other font is asked at run time); a missing one turns into an empty box on screen. The texts come from two places: the strings of the data files and
// the Chinese literals that are written into the code. The font is asked through
// the same Font the game draws with, so the test and the game agree. The game font is
// cut at build time to the characters the game shows: a character the whole font has
// must have survived the cut.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/font.h"

namespace {

namespace fs = std::filesystem;

// fontconfig keeps its configuration until FcFini; the leak checker of the debug
// build would count it against us.
class FontconfigEnvironment final : public ::testing::Environment {
public:
    void TearDown() override { FcFini(); }
};
[[maybe_unused]] auto* const fontconfig_environment = ::testing::AddGlobalTestEnvironment(new FontconfigEnvironment);

const char* const FONT_PATH = "assets/fonts/game_font.ttf";
const char* const FONT_FAMILY = "Noto Sans CJK SC";

// ---- UTF-8 ----

struct Decoded {
    std::vector<char32_t> points;
    bool valid = true;  // false as soon as one ill-formed sequence was met
};

// Strict decoding: overlong forms, surrogates, values past U+10FFFF and cut-off
// sequences are ill-formed; each bad lead byte is skipped on its own.
Decoded decode_utf8(std::string_view s) {
    Decoded out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = 0;
        char32_t min = 0;
        if (b0 < 0x80) {
            out.points.push_back(b0);
            ++i;
            continue;
        } else if ((b0 & 0xE0) == 0xC0) {
            extra = 1, cp = b0 & 0x1F, min = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2, cp = b0 & 0x0F, min = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3, cp = b0 & 0x07, min = 0x10000;
        } else {
            out.valid = false;
            ++i;
            continue;
        }
        bool ok = i + static_cast<std::size_t>(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (b & 0x3F);
        }
        if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.valid = false;
            ++i;
            continue;
        }
        out.points.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::string encode_utf8(char32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// ASCII is drawn by every face we could ship; control characters are never drawn.
bool needs_glyph(char32_t cp) { return cp > 0x7F && !(cp >= 0x80 && cp <= 0x9F); }

// ---- string literals of C++ source ----

bool is_ident_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The contents of every string literal, as written (escapes left as they are),
// with comments, character literals and digit separators (1'000) stepped over.
std::vector<std::string> string_literals(std::string_view src) {
    std::vector<std::string> found;
    const std::size_t n = src.size();
    std::size_t i = 0;

    auto skip_quoted = [&](char quote) {  // i is just past the opening quote
        std::string body;
        while (i < n && src[i] != quote && src[i] != '\n') {
            if (src[i] == '\\' && i + 1 < n) {
                body += src[i];
                ++i;
            }
            body += src[i];
            ++i;
        }
        if (i < n && src[i] == quote) ++i;
        return body;
    };

    while (i < n) {
        const char c = src[i];
        if (c == '/' && i + 1 < n && src[i + 1] == '/') {
            while (i < n && src[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && src[i + 1] == '*') {
            const auto end = src.find("*/", i + 2);
            i = end == std::string_view::npos ? n : end + 2;
        } else if (is_digit(c) || (c == '.' && i + 1 < n && is_digit(src[i + 1]))) {
            // A pp-number, which may carry digit separators and exponent signs.
            ++i;
            while (i < n) {
                const char d = src[i];
                if (d == '\'' && i + 1 < n && is_ident_char(src[i + 1])) {
                    i += 2;
                } else if ((d == '+' || d == '-') && (src[i - 1] == 'e' || src[i - 1] == 'E' ||
                                                      src[i - 1] == 'p' || src[i - 1] == 'P')) {
                    ++i;
                } else if (is_ident_char(d) || d == '.') {
                    ++i;
                } else {
                    break;
                }
            }
        } else if (is_ident_char(c)) {
            const std::size_t start = i;
            while (i < n && is_ident_char(src[i])) ++i;
            const std::string_view word = src.substr(start, i - start);
            const bool raw_prefix = word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR";
            if (raw_prefix && i < n && src[i] == '"') {
                const auto open = src.find('(', i + 1);
                if (open == std::string_view::npos) {
                    i = n;
                    continue;
                }
                const std::string close = ")" + std::string(src.substr(i + 1, open - i - 1)) + "\"";
                const auto end = src.find(close, open + 1);
                const std::size_t stop = end == std::string_view::npos ? n : end;
                found.emplace_back(src.substr(open + 1, stop - open - 1));
                i = end == std::string_view::npos ? n : end + close.size();
            }
            // An ordinary prefix (u8, u, U, L) is followed by a literal that the
            // next turn of the loop reads as usual.
        } else if (c == '"') {
            ++i;
            found.push_back(skip_quoted('"'));
        } else if (c == '\'') {
            ++i;
            skip_quoted('\'');
        } else {
            ++i;
        }
    }
    return found;
}

// ---- where the texts live ----

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

void collect_strings(const nlohmann::json& v, std::vector<std::string>& out) {
    if (v.is_string()) {
        out.push_back(v.get_ref<const std::string&>());
    } else if (v.is_object()) {
        for (const auto& [key, member] : v.items()) {
            out.push_back(key);
            collect_strings(member, out);
        }
    } else if (v.is_array()) {
        for (const auto& element : v) collect_strings(element, out);
    }
}

std::vector<fs::path> files_under(const fs::path& root, bool recursive, const std::set<std::string>& extensions) {
    std::vector<fs::path> files;
    std::error_code ec;
    auto take = [&](const fs::directory_entry& e) {
        if (e.is_regular_file() && extensions.count(e.path().extension().string())) files.push_back(e.path());
    };
    if (recursive) {
        for (const auto& e : fs::recursive_directory_iterator(root, ec)) take(e);
    } else {
        for (const auto& e : fs::directory_iterator(root, ec)) take(e);
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string repo_relative(const fs::path& p) {
    return fs::relative(p, fs::path(ZHUOYU_SOURCE_DIR)).generic_string();
}

std::string describe(char32_t cp) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
    return "「" + encode_utf8(cp) + "」" + code;
}

// ---- the font ----

class FontGlyphTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const fs::path path = fs::path(ZHUOYU_BUILD_GAME_DIR) / FONT_PATH;
        if (fs::exists(path)) font_ = Font::open(path, FONT_FAMILY);
        // the system's copy of the same family, uncut, when there is one
        if (auto full = Font::system_default(); full && full->family() == FONT_FAMILY) full_ = full;
    }

    static void TearDownTestSuite() {
        font_.reset();
        full_.reset();
    }

    void SetUp() override {
        if (!fs::exists(fs::path(ZHUOYU_BUILD_GAME_DIR) / FONT_PATH)) GTEST_SKIP() << FONT_PATH << " is not installed";
        ASSERT_NE(font_, nullptr) << FONT_PATH << " does not open as a font";
        ASSERT_EQ(font_->family(), FONT_FAMILY) << FONT_PATH << " has no face of the family " << FONT_FAMILY;
    }

    static bool has_glyph(char32_t cp) { return font_->has_glyph(cp); }

    // Adds to missing[file] every character of text that the font cannot draw.
    static void check_text(const std::string& file, const std::string& text,
                           std::map<std::string, std::set<char32_t>>& missing,
                           std::set<std::string>& ill_formed) {
        const Decoded d = decode_utf8(text);
        if (!d.valid) ill_formed.insert(file);
        for (char32_t cp : d.points) {
            if (!needs_glyph(cp)) continue;
            if (!font_->has_glyph(cp)) missing[file].insert(cp);
        }
    }

    static std::string report(const std::map<std::string, std::set<char32_t>>& missing,
                              const std::set<std::string>& ill_formed) {
        std::string msg;
        for (const auto& [file, points] : missing) {
            msg += file + " lacks glyphs for:";
            for (char32_t cp : points) msg += " " + describe(cp);
            msg += "\n";
        }
        for (const auto& file : ill_formed) msg += file + " holds text that is not valid UTF-8\n";
        return msg;
    }

    static inline std::shared_ptr<Font> font_;
    static inline std::shared_ptr<Font> full_;
};

// ---- the helpers themselves: a fault here would let missing glyphs slip by ----

TEST(Utf8Decode, ReadsWellFormedAndFlagsIllFormedText) {
    struct Case {
        std::string text;
        std::vector<char32_t> points;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"a灼", {U'a', U'灼'}, true},
        {"·…", {0xB7, 0x2026}, true},
        {"\xF0\x9F\x98\x80", {0x1F600}, true},   // four bytes
        {"\xE7\x81", {}, false},                 // cut off
        {"\xC0\xAF", {}, false},                 // overlong '/'
        {"\xED\xA0\x80", {}, false},             // a surrogate
        {"\xF4\x90\x80\x80", {}, false},         // past U+10FFFF
        {"x\x80y", {U'x', U'y'}, false},         // stray continuation byte
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Decoded d = decode_utf8(c.text);
        EXPECT_EQ(d.valid, c.valid);
        EXPECT_EQ(d.points, c.points);
    }
}

TEST(SourceLiterals, FindsStringsAndStepsOverEverythingElse) {
    struct Case {
        std::string source;
        std::vector<std::string> literals;
    };
    const std::vector<Case> cases = {
        {R"(auto s = "灼语";)", {"灼语"}},
        {"// \"注释\"\nint x;", {}},
        {R"(/* "块注释" */ f("外面");)", {"外面"}},
        {R"(s = "引号\"里" + "二";)", {"引号\\\"里", "二"}},
        {R"(char q = '"'; g("后");)", {"后"}},
        {R"(auto big = 1'000'000'000; h("数");)", {"数"}},
        {"auto r = R\"x(原\")始)x\"; k(\"尾\");", {"原\")始", "尾"}},
        {R"(auto p = u8"前缀"; auto w = L'字';)", {"前缀"}},
        {R"(url("http://a/*b*/");)", {"http://a/*b*/"}},
        {R"(#include "game/records.h")", {"game/records.h"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(string_literals(c.source), c.literals);
    }
}

TEST_F(FontGlyphTest, ChosenFaceTellsCoveredFromUncovered) {
    for (char32_t cp : {U'灼', U'语', U'食', U'堂', U'满', U'，', U'「'}) EXPECT_TRUE(has_glyph(cp)) << describe(cp);
    // Private-use points carry no glyph in this font: the query can say no.
    for (char32_t cp : {char32_t{0xE000}, char32_t{0xF8FF}}) EXPECT_FALSE(has_glyph(cp)) << describe(cp);
}

// The feedback lines use "✔" and "✘", which the Chinese face lacks: the cut draws them
// in, while a character the cut does not have is still reported.
TEST_F(FontGlyphTest, TheCutDrawsTheMarksTheFaceLacks) {
    for (char32_t cp : {U'✔', U'✘'}) EXPECT_TRUE(has_glyph(cp)) << describe(cp) << ": not drawn into the cut";
    if (full_) {
        for (char32_t cp : {U'✔', U'✘'}) EXPECT_FALSE(full_->has_glyph(cp)) << describe(cp) << " is in the face itself";
    }
    std::map<std::string, std::set<char32_t>> missing;
    std::set<std::string> ill_formed;
    // U+FFFF and U+FDD0 are noncharacters: no font maps them.
    check_text("feedback", "✔ 接住了！小费加成 \xEF\xBF\xBF✘\xEF\xB7\x90", missing, ill_formed);
    EXPECT_EQ(missing, (std::map<std::string, std::set<char32_t>>{{"feedback", {0xFFFF, 0xFDD0}}}));
    EXPECT_TRUE(ill_formed.empty());
}

// A character outside what the game shows is cut away, and reported.
TEST_F(FontGlyphTest, ACharacterCutAwayIsReported) {
    if (!full_) GTEST_SKIP() << "no uncut " << FONT_FAMILY << " on this system";
    const char32_t rare = U'\u9F98';   // 龘, in the whole font, in no text of the game
    ASSERT_TRUE(full_->has_glyph(rare));
    EXPECT_FALSE(has_glyph(rare)) << "the shipped font is not cut";
    std::map<std::string, std::set<char32_t>> missing;
    std::set<std::string> ill_formed;
    check_text("rare", "灼语\u9F98", missing, ill_formed);
    EXPECT_EQ(missing, (std::map<std::string, std::set<char32_t>>{{"rare", {rare}}}));
}

TEST_F(FontGlyphTest, EveryDataTextHasGlyphs) {
    const fs::path data = fs::path(ZHUOYU_SOURCE_DIR) / "data";
    const auto files = files_under(data, false, {".json"});
    ASSERT_FALSE(files.empty()) << "no data files under " << repo_relative(data);

    std::map<std::string, std::set<char32_t>> missing;
    std::set<std::string> ill_formed;
    for (const auto& path : files) {
        const std::string name = repo_relative(path);
        const auto doc = nlohmann::json::parse(read_file(path), nullptr, false);
        if (doc.is_discarded()) {
            ADD_FAILURE() << name << " does not parse as JSON, so its texts could not be checked";
            continue;
        }
        std::vector<std::string> texts;
        collect_strings(doc, texts);
        for (const auto& t : texts) check_text(name, t, missing, ill_formed);
    }
    EXPECT_TRUE(missing.empty() && ill_formed.empty()) << report(missing, ill_formed);
}

TEST_F(FontGlyphTest, EveryChineseLiteralInTheCodeHasGlyphs) {
    const fs::path src = fs::path(ZHUOYU_SOURCE_DIR) / "src";
    const auto files = files_under(src, true, {".h", ".cpp"});
    ASSERT_FALSE(files.empty()) << "no sources under " << repo_relative(src);

    std::map<std::string, std::set<char32_t>> missing;
    std::set<std::string> ill_formed;
    for (const auto& path : files) {
        const std::string name = repo_relative(path);
        for (const auto& literal : string_literals(read_file(path))) check_text(name, literal, missing, ill_formed);
    }
    EXPECT_TRUE(missing.empty() && ill_formed.empty()) << report(missing, ill_formed);
}

}  // namespace
