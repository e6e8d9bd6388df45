// The one filler of the game's printf-style texts: "%d", "%+d", "%s", "%.1f", "%.2f"
// (any "%.Nf", "%+.Nf") and "%%". Arguments are type-checked, so a whole number of any
// width, a real and a std::string all fit without casts, and no buffer can overflow.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

class TextArg final {
public:
    enum class Kind { Whole, Real, Text };

    TextArg(long long v) : whole_(v), kind_(Kind::Whole) {}
    TextArg(long v) : whole_(v), kind_(Kind::Whole) {}
    TextArg(int v) : whole_(v), kind_(Kind::Whole) {}
    TextArg(unsigned v) : whole_(v), kind_(Kind::Whole) {}
    TextArg(unsigned long v) : whole_(static_cast<long long>(v)), kind_(Kind::Whole) {}
    TextArg(unsigned long long v) : whole_(static_cast<long long>(v)), kind_(Kind::Whole) {}
    TextArg(double v) : real_(v), kind_(Kind::Real) {}
    TextArg(const char* v) : text_(v ? v : ""), kind_(Kind::Text) {}
    TextArg(std::string_view v) : text_(v), kind_(Kind::Text) {}
    TextArg(const std::string& v) : text_(v), kind_(Kind::Text) {}

    Kind kind() const { return kind_; }
    long long whole() const { return whole_; }
    double real() const { return real_; }
    const std::string& text() const { return text_; }

private:
    long long whole_ = 0;
    double real_ = 0;
    std::string text_;
    Kind kind_;
};

// Fills the placeholders in order. A number given for "%s" prints as "%d" or "%g" would,
// a real given for "%d" prints truncated toward zero, a whole number given for "%.2f"
// prints as that real, and a text given for a number prints as it is. A missing
// argument leaves the placeholder empty; anything else after "%" is copied unchanged.
std::string text_format(std::string_view format, std::initializer_list<TextArg> args);

// A whole number short enough for a label's box: as it is below a million, then in
// 万, 亿 and 万亿 (truncated), "9999万亿+" beyond; a hand-edited save can hold any number.
std::string short_number(long long n);
