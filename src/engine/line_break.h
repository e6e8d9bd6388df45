// Line breaking for Chinese and Latin text (Unicode line breaking via libunibreak).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class Font;

// Splits utf8 into lines no wider than max_width pixels at size px. Chinese may break
// between characters but never before closing punctuation such as "，。！？）」、；："
// nor after opening punctuation such as "（「"; Latin breaks at spaces; a word wider
// than the line breaks between any two characters; "\n" always breaks, and a text
// ending in "\n" ends with an empty line. Spaces at a break are dropped. max_width <= 0
// breaks only at "\n". The empty text is one empty line. A paragraph of several lines
// does not end in a line of one character when the line above can hand it the word
// before it. U+2060 WORD JOINER forbids a break where it stands and is left out of the
// lines. The cost grows linearly with the text.
std::vector<std::string> wrap_text(Font& font, int px, std::string_view utf8, int max_width);

// The same, also giving each line's width (Font::measure), which breaking measures anyway.
std::vector<std::string> wrap_text(Font& font, int px, std::string_view utf8, int max_width,
                                   std::vector<int>& widths);

// How many lines wrap_text gives for max_width <= 0, without measuring any of them.
std::size_t unwrapped_line_count(std::string_view utf8);

// utf8 with a U+2060 WORD JOINER between every two characters: a name that wraps
// only as a whole.
std::string keep_together(std::string_view utf8);

// The character that starts at s[*i], moving *i past it. An ill-formed sequence (overlong,
// surrogate, past U+10FFFF or cut off) reads as U+FFFD and moves one byte, as SDL_ttf
// reads it. *i must be inside s.
char32_t next_code_point(std::string_view s, std::size_t* i);
