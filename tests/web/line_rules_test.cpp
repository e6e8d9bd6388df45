// The browser build breaks lines with its own rules (web/unibreak): they must answer
// what libunibreak answers on the desktop, for the game's texts and beyond.
#include <gtest/gtest.h>
#include <linebreak.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "line_rules.h"

namespace {

// Runs the same UTF-8 text through libunibreak and through the browser build's rules and demands
// the same answer for every byte. The texts come from the game's data files, from pairs of sample
// characters and from random runs of them; a last test states the expected breaks outright for one
// Chinese phrase. libunibreak's tables have to be set up by init_linebreak before a comparison, so
// each comparing test starts with it.
struct Breaks {
    std::vector<char> desktop, web;
};

// Both functions write one mark per byte, not per character, so the buffers are as long as the
// text in bytes.
Breaks both(const std::string& text) {
    Breaks b{std::vector<char>(text.size()), std::vector<char>(text.size())};
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    set_linebreaks_utf8(s, text.size(), "zh", b.desktop.data());
    zy_linebreaks_utf8(s, text.size(), "zh", b.web.data());
    return b;
}

void expect_same(const std::string& text) {
    const Breaks b = both(text);
    EXPECT_EQ(b.desktop, b.web) << "text: \"" << text << "\"";
}

// Walks arrays and objects to any depth. Iterating over an object gives its values, so keys are
// not collected.
void collect_strings(const nlohmann::json& j, std::vector<std::string>& out) {
    if (j.is_string()) out.push_back(j.get<std::string>());
    else if (j.is_structured())
        for (const auto& item : j) collect_strings(item, out);
}

// One character of each line-breaking class libunibreak knows, and the game's own
// Chinese punctuation.
const std::vector<std::string> SAMPLES = {
    "(", "}", ")", "\"", "\u00a0", "\u3005", "!", "/", ",", "$", "%", "1", "a", "\u05d0", "\u4e00",
    "\u2024", "-", "\u2010", "\u00b4", "\u2014", "\u200b", "\u0301", "\u2060", "\uac00", "\uac01",
    "\u1100", "\u1160", "\u11a8", " ", "\u00a7", "\u3041", "\ufffc", "\t", "\n", "\r", "\r\n", "\u2028",
    "\u0085", "\u3002", "\uff0c", "\u3001", "\uff01", "\uff1f", "\uff1b", "\uff1a", "\uff08", "\uff09",
    "\u300c", "\u300d", "\u300a", "\u300b", "\u201c", "\u201d", "\u2018", "\u2019", "\u00b7", "\u2026",
    "\u00d7", "\u2192", "\uffe5"};

}  // namespace

TEST(WebLineRules, EveryTextOfTheGameBreaksAsOnTheDesktop) {
    init_linebreak();
    std::vector<std::string> texts;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(ZHUOYU_SOURCE_DIR) / "data")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        // Parsing is told not to throw: a broken file yields a discarded value, which adds no
        // strings.
        collect_strings(nlohmann::json::parse(in, nullptr, false), texts);
    }
    // Guards against passing on an empty or nearly empty list.
    ASSERT_GT(texts.size(), 500u) << "the data files were not found";
    for (const std::string& t : texts) expect_same(t);
}

TEST(WebLineRules, EveryPairOfClassesAloneAfterALetterAndAcrossASpace) {
    init_linebreak();
    for (const std::string& x : SAMPLES) {
        for (const std::string& y : SAMPLES) {
            expect_same(x + y);
            // The letter in front gives the first sample something before it, as some rules depend
            // on what precedes a character.
            expect_same("a" + x + y);
            expect_same(x + " " + y);
            expect_same(x + "  " + y);
        }
    }
}

// Longer runs reach the rules that look back past spaces and combining marks.
TEST(WebLineRules, RandomRunsOfThoseCharacters) {
    init_linebreak();
    // The fixed seed repeats the same texts on each run, so a failure can be reproduced.
    std::mt19937 rng(20261230);
    // Both ends of these ranges are included, hence the size less one.
    std::uniform_int_distribution<std::size_t> pick(0, SAMPLES.size() - 1), length(1, 12);
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        for (std::size_t k = length(rng); k > 0; --k) text += SAMPLES[pick(rng)];
        expect_same(text);
    }
}

TEST(WebLineRules, ChinesePunctuationHoldsToItsNeighbour) {
    // 你好，「世界」！ : no break before "，" "」" "！", none after "「".
    const std::string text = "你好，「世界」！";
    std::vector<char> brks(text.size());
    zy_linebreaks_utf8(reinterpret_cast<const unsigned char*>(text.data()), text.size(), "zh", brks.data());
    // Each character here takes three bytes and its verdict sits on the last of them: after(1)
    // reads byte 2, after(8) byte 23, the end of the text.
    const auto after = [&](std::size_t chars) { return brks[chars * 3 - 1]; };
    EXPECT_EQ(after(1), LINEBREAK_ALLOWBREAK);  // 你|好
    EXPECT_EQ(after(2), LINEBREAK_NOBREAK);     // 好|，
    EXPECT_EQ(after(3), LINEBREAK_ALLOWBREAK);  // ，|「
    EXPECT_EQ(after(4), LINEBREAK_NOBREAK);     // 「|世
    EXPECT_EQ(after(6), LINEBREAK_NOBREAK);     // 界|」
    EXPECT_EQ(after(7), LINEBREAK_NOBREAK);     // 」|！
    EXPECT_EQ(after(8), LINEBREAK_MUSTBREAK);   // the end
    // The first byte of a three-byte character is never a place to break.
    EXPECT_EQ(brks[0], LINEBREAK_INSIDEACHAR);
}
