#include "engine/line_break.h"

#include <linebreak.h>

#include <algorithm>

#include "engine/font.h"
#include "engine/text_init.h"

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// The length of the well-formed UTF-8 sequence at s[i] and its character, or 0 when it is
// ill-formed (overlong, surrogate, past U+10FFFF or cut off).
std::size_t sequence_length(std::string_view s, std::size_t i, char32_t* out = nullptr) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    if (b < 0x80) {
        if (out) *out = b;
        return 1;
    }
    std::size_t n = 0;
    char32_t cp = 0;
    if (b >= 0xC2 && b <= 0xDF) { n = 2; cp = b & 0x1F; }
    else if (b >= 0xE0 && b <= 0xEF) { n = 3; cp = b & 0x0F; }
    else if (b >= 0xF0 && b <= 0xF4) { n = 4; cp = b & 0x07; }
    else return 0;
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if ((n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
        return 0;
    if (out) *out = cp;
    return n;
}

// Outside text may be ill-formed, and libunibreak stops at the first bad byte: every
// ill-formed byte becomes U+FFFD first.
std::string well_formed(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = sequence_length(s, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(s, i, n);
            i += n;
        }
    }
    return out;
}

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

constexpr std::string_view WORD_JOINER = "\xE2\x81\xA0";   // U+2060

// A word joiner has done its work once the breaks are known; fonts may have no glyph
// for it, so it never reaches measuring or drawing.
void drop_word_joiners(std::string& text, std::vector<char>& brks) {
    if (text.find(WORD_JOINER) == std::string::npos) return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, WORD_JOINER.size(), WORD_JOINER) == 0) {
            i += WORD_JOINER.size();
            continue;
        }
        text[out] = text[i];
        brks[out] = brks[i];
        ++out;
        ++i;
    }
    text.resize(out);
    brks.resize(out);
}

std::size_t next_char(const std::string& s, std::size_t i) {
    ++i;
    while (i < s.size() && is_continuation(s[i])) ++i;
    return i;
}

std::size_t prev_char(const std::string& s, std::size_t i) {
    if (i == 0) return 0;
    --i;
    while (i > 0 && is_continuation(s[i])) --i;
    return i;
}

// Characters that end a line by themselves: LF, CR, VT, FF, NEL, LS, PS.
bool is_newline_at(const std::string& s, std::size_t i, std::size_t* length) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b == '\n' || b == '\r' || b == '\v' || b == '\f') {
        *length = 1;
        return true;
    }
    if (s.compare(i, 2, "\xC2\x85") == 0) { *length = 2; return true; }
    if (s.compare(i, 3, "\xE2\x80\xA8") == 0 || s.compare(i, 3, "\xE2\x80\xA9") == 0) {
        *length = 3;
        return true;
    }
    return false;
}

// [begin, end) without the line-ending characters at its end.
std::size_t strip_newline(const std::string& s, std::size_t begin, std::size_t end) {
    while (end > begin) {
        const std::size_t last = prev_char(s, end);
        std::size_t length = 0;
        if (last < begin || !is_newline_at(s, last, &length)) break;
        end = last;
    }
    return end;
}

// Marks that close what comes before them and never open a line.
bool is_closing_mark(char32_t c) {
    static constexpr std::u32string_view MARKS =
        U"，。！？）」』、；：…～”’》〉】〕,.!?;:)]}";
    return MARKS.find(c) != std::u32string_view::npos;
}

std::size_t strip_spaces(const std::string& s, std::size_t begin, std::size_t end) {
    while (end > begin && s[end - 1] == ' ') --end;
    return end;
}

// Breaks one paragraph (no mandatory break inside) into lines of at most max_width.
// brks[k] tells whether a line may end after byte k.
class ParagraphWrapper {
public:
    ParagraphWrapper(Font& font, int px, const std::string& text, const std::vector<char>& brks, int max_width)
        : font_(font), px_(px), text_(text), brks_(brks), max_width_(max_width) {}

    void wrap(std::size_t begin, std::size_t end, std::vector<std::string>& lines, std::vector<int>& widths) {
        std::size_t prev_begin = begin;   // where the line before the current one began
        const std::size_t first_line = lines.size();
        while (true) {
            const std::size_t stop = strip_spaces(text_, begin, end);
            // a rest longer than any line can hold is not measured whole: that made
            // long texts quadratic
            if (_within_reach(begin, stop) && _fits(begin, stop)) {
                lines.emplace_back(text_, begin, stop - begin);
                widths.push_back(last_width_);
                if (lines.size() - first_line >= 2) _no_lone_last_character(prev_begin, begin, end, lines, widths);
                return;
            }
            const std::size_t cut = _cut(begin, end);
            lines.emplace_back(text_, begin, strip_spaces(text_, begin, cut) - begin);
            widths.push_back(last_width_);
            prev_begin = begin;
            begin = cut;
            // Spaces at a break belong to neither line.
            while (begin < end && text_[begin] == ' ') ++begin;
            if (begin >= end) return;
        }
    }

private:
    // How many characters a line can hold at most: even the narrowest glyph is wider
    // than an eighth of the size.
    std::size_t _most_characters() const {
        return static_cast<std::size_t>(max_width_ / std::max(1, px_ / 8)) + 8;
    }

    bool _within_reach(std::size_t begin, std::size_t end) const {
        std::size_t pos = begin;
        for (std::size_t n = 0; n < _most_characters() && pos < end; ++n) pos = next_char(text_, pos);
        return pos >= end;
    }

    // A last line of one character looks like a mistake: when the line above can give
    // it the word before it, keeping more than one character itself, and the two still
    // fit, the break moves back one place.
    void _no_lone_last_character(std::size_t prev_begin, std::size_t last_begin, std::size_t end,
                                 std::vector<std::string>& lines, std::vector<int>& widths) {
        const std::size_t stop = strip_spaces(text_, last_begin, end);
        if (stop <= last_begin || !_one_character_and_its_marks(last_begin, stop)) return;
        // back to a break that gives the last line a second character of its own
        std::size_t pos = last_begin;
        do {
            pos = prev_char(text_, pos);
            while (pos > prev_begin && !_may_break_before(pos)) pos = prev_char(text_, pos);
        } while (pos > prev_begin && _one_character_and_its_marks(pos, stop));
        const std::size_t prev_stop = strip_spaces(text_, prev_begin, pos);
        // the line above must not turn into the lone character itself
        if (pos <= prev_begin || prev_stop <= prev_begin || next_char(text_, prev_begin) >= prev_stop) return;
        if (!_fits(pos, stop)) return;
        const int last_width = last_width_;
        _fits(prev_begin, prev_stop);
        const std::size_t n = lines.size();
        lines[n - 2].assign(text_, prev_begin, prev_stop - prev_begin);
        widths[n - 2] = last_width_;
        lines[n - 1].assign(text_, pos, stop - pos);
        widths[n - 1] = last_width;
    }

    // "的。" reads as alone as "的": the marks that close it do not count.
    bool _one_character_and_its_marks(std::size_t begin, std::size_t end) const {
        std::size_t pos = next_char(text_, begin);
        while (pos < end) {
            std::size_t i = pos;
            if (!is_closing_mark(next_code_point(text_, &i))) return false;
            pos = i;
        }
        return true;
    }

    bool _fits(std::size_t begin, std::size_t end) {
        last_width_ = font_.measure(px_, std::string_view(text_).substr(begin, end - begin));
        return last_width_ <= max_width_;
    }

    // The line [begin, pos) without its trailing spaces is not empty and fits.
    bool _line_fits(std::size_t begin, std::size_t pos) {
        const std::size_t stop = strip_spaces(text_, begin, pos);
        return stop > begin && _fits(begin, stop);
    }

    bool _may_break_before(std::size_t pos) const {
        return pos > 0 && brks_[pos - 1] == LINEBREAK_ALLOWBREAK;
    }

    // Where the line that starts at begin ends: the last break opportunity whose line
    // fits, else (one word wider than the line) the last character that fits; always
    // after at least one character that is not a space.
    std::size_t _cut(std::size_t begin, std::size_t end) {
        const std::size_t hint = _hint(begin, end);
        for (std::size_t pos = hint; pos > begin; pos = prev_char(text_, pos)) {
            if (_may_break_before(pos) && _line_fits(begin, pos)) return pos;
        }
        for (std::size_t pos = _word_end(begin, hint); pos > begin; pos = prev_char(text_, pos)) {
            if (_line_fits(begin, pos)) return pos;
        }
        const std::size_t one = next_char(text_, begin);
        _fits(begin, one);
        return one;
    }

    // An estimate of how far the line reaches, from SDL_ttf's own fitting; spaces
    // after it are free because they are dropped at the break.
    std::size_t _hint(std::size_t begin, std::size_t end) {
        const std::size_t most = _most_characters();
        std::size_t slice_end = begin;
        for (std::size_t n = 0; n < most && slice_end < end; ++n) slice_end = next_char(text_, slice_end);
        const int count = font_.fit(px_, std::string_view(text_).substr(begin, slice_end - begin), max_width_);
        std::size_t pos = begin;
        for (int n = 0; n < count && pos < slice_end; ++n) pos = next_char(text_, pos);
        while (pos < end && text_[pos] == ' ') ++pos;
        return pos;
    }

    // The first break opportunity after begin, looking no further than end: a word wider
    // than the line is cut inside itself, not inside the words after it.
    std::size_t _word_end(std::size_t begin, std::size_t end) const {
        while (begin < end && text_[begin] == ' ') ++begin;   // spaces in front belong to the word
        for (std::size_t pos = next_char(text_, begin); pos < end; pos = next_char(text_, pos)) {
            if (_may_break_before(pos)) return pos;
        }
        return end;
    }

    Font& font_;
    int px_;
    const std::string& text_;
    const std::vector<char>& brks_;
    int max_width_;
    int last_width_ = 0;   // of the line measured last
};

}  // namespace

char32_t next_code_point(std::string_view s, std::size_t* i) {
    char32_t cp = REPLACEMENT;
    const std::size_t n = sequence_length(s, *i, &cp);
    *i += n > 0 ? n : 1;
    return n > 0 ? cp : REPLACEMENT;
}

std::vector<std::string> wrap_text(Font& font, int px, std::string_view utf8, int max_width) {
    std::vector<int> widths;
    return wrap_text(font, px, utf8, max_width, widths);
}

namespace {

// The text as it is broken, and the break opportunity after each of its bytes.
std::vector<char> prepared(std::string_view utf8, std::string& text) {
    text_init();
    text = well_formed(utf8);
    std::vector<char> brks(text.size(), LINEBREAK_NOBREAK);
    if (!text.empty())
        set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(text.data()), text.size(), "zh", brks.data());
    // a closing mark never opens a line, also where the tables allow it ("～")
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const char32_t c = next_code_point(text, &i);
        if (start > 0 && is_closing_mark(c) && brks[start - 1] == LINEBREAK_ALLOWBREAK) brks[start - 1] = LINEBREAK_NOBREAK;
    }
    drop_word_joiners(text, brks);
    return brks;
}

}  // namespace

std::size_t unwrapped_line_count(std::string_view utf8) {
    std::string text;
    const std::vector<char> brks = prepared(utf8, text);
    if (text.empty()) return 1;
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (brks[i] == LINEBREAK_MUSTBREAK || i + 1 == text.size()) ++n;
    std::size_t length = 0;
    if (is_newline_at(text, prev_char(text, text.size()), &length)) ++n;
    return n;
}

std::vector<std::string> wrap_text(Font& font, int px, std::string_view utf8, int max_width,
                                   std::vector<int>& widths) {
    std::string text;
    const std::vector<char> brks = prepared(utf8, text);
    std::vector<std::string> lines;
    widths.clear();
    if (text.empty()) {
        lines.emplace_back();
        widths.push_back(0);
        return lines;
    }

    ParagraphWrapper wrapper(font, px, text, brks, max_width);
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (brks[i] != LINEBREAK_MUSTBREAK && i + 1 < text.size()) continue;
        const std::size_t end = strip_newline(text, begin, i + 1);
        if (max_width > 0) {
            wrapper.wrap(begin, end, lines, widths);
        } else {
            lines.emplace_back(text, begin, end - begin);
            widths.push_back(font.measure(px, lines.back()));
        }
        begin = i + 1;
    }
    // "\n" at the very end still opens a line of its own.
    std::size_t length = 0;
    if (is_newline_at(text, prev_char(text, text.size()), &length)) {
        lines.emplace_back();
        widths.push_back(0);
    }
    return lines;
}

std::string keep_together(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() * 2);
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t start = i;
        next_code_point(utf8, &i);
        if (start > 0) out += WORD_JOINER;
        out.append(utf8, start, i - start);
    }
    return out;
}
