// printf-style texts for the flow's hints and dialogs, with the placeholders the game's
// texts use ("%d", "%+d", "%s", "%%") and type-checked arguments, so a whole number of
// any width and a std::string both fit without casts.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

class TextArg final {
public:
    TextArg(long long v) : number_(v), is_number_(true) {}
    TextArg(long v) : number_(v), is_number_(true) {}
    TextArg(int v) : number_(v), is_number_(true) {}
    TextArg(unsigned long v) : number_(static_cast<long long>(v)), is_number_(true) {}
    TextArg(const char* v) : text_(v ? v : "") {}
    TextArg(std::string_view v) : text_(v) {}
    TextArg(const std::string& v) : text_(v) {}

    bool is_number() const { return is_number_; }
    long long number() const { return number_; }
    const std::string& text() const { return text_; }

private:
    long long number_ = 0;
    std::string text_;
    bool is_number_ = false;
};

// Fills the placeholders in order. A number given for "%s" prints in decimal, a text
// given for "%d" prints as it is; a missing argument leaves the placeholder empty.
std::string text_format(std::string_view format, std::initializer_list<TextArg> args);
