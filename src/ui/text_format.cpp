/*
 * Fills printf-style templates from typed arguments and shortens large numbers for labels.
 * text_format() copies ordinary text, lets parse_spec() recognise each placeholder and render()
 * turn the next argument into text. The argument's own kind decides how it is read, so a
 * mismatched placeholder never misreads memory as printf could.
 */
#include "ui/text_format.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

struct Spec {
    bool sign = false;
    int precision = -1;   // -1: none given
    char conv = 0;        // 'd', 's' or 'f'; 0 when the text after '%' is not ours
    // Counted from '%' through the conversion letter: "%+.2f" has length 5.
    std::size_t length = 0;
};

// at is the index of the '%'. Anything unsupported returns an empty Spec, whose conv of 0 tells
// text_format() to copy the text.
Spec parse_spec(std::string_view format, std::size_t at) {
    Spec spec;
    std::size_t i = at + 1;
    if (i < format.size() && format[i] == '+') {
        spec.sign = true;
        ++i;
    }
    if (i < format.size() && format[i] == '.') {
        ++i;
        int digits = 0;
        // At most two digits are taken, so in "%.123f" the 3 stands where 'f' must be and the
        // whole placeholder is refused.
        while (i < format.size() && format[i] >= '0' && format[i] <= '9' && digits < 2) {
            spec.precision = (spec.precision < 0 ? 0 : spec.precision * 10) + (format[i] - '0');
            ++i;
            ++digits;
        }
        if (digits == 0) return {};
        // A precision belongs to 'f' alone; "%.2d" is not accepted.
        if (i >= format.size() || format[i] != 'f') return {};
    }
    if (i >= format.size()) return {};
    char c = format[i];
    if (c != 'd' && c != 's' && c != 'f') return {};
    if (spec.sign && c == 's') return {};
    spec.conv = c;
    spec.length = i + 1 - at;
    return spec;
}

// printf of one number, measured first, so no length is ever cut
template <class... A>
std::string c_format(const char* pattern, A... args) {
    const int n = std::snprintf(nullptr, 0, pattern, args...);
    if (n <= 0) return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    // The extra byte is for snprintf's terminator, which lands on the string's own.
    std::snprintf(out.data(), out.size() + 1, pattern, args...);
    return out;
}

std::string fixed(double v, int precision, bool sign) {
    return c_format(sign ? "%+.*f" : "%.*f", precision, v);
}

// Zero counts as positive here, giving "+0"; a negative number already carries its minus.
std::string whole_text(long long v, bool sign) {
    std::string s = std::to_string(v);
    return sign && v >= 0 ? "+" + s : s;
}

// Converting a double outside the range of long long is undefined, so NaN and the extremes are
// settled first. As a double, the maximum rounds up to 2^63, which no longer fits, hence >= for
// hi.
long long truncated(double v) {
    if (std::isnan(v)) return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<long long>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<long long>::max());
    if (v <= lo) return std::numeric_limits<long long>::min();
    if (v >= hi) return std::numeric_limits<long long>::max();
    return static_cast<long long>(v);
}

// Text ignores the conversion, sign and precision. For numbers, 'f' without a precision uses 6
// decimals, as printf does.
std::string render(const Spec& spec, const TextArg& a) {
    if (a.kind() == TextArg::Kind::Text) return a.text();
    const bool real = a.kind() == TextArg::Kind::Real;
    switch (spec.conv) {
    case 'd': return whole_text(real ? truncated(a.real()) : a.whole(), spec.sign);
    case 'f':
        return fixed(real ? a.real() : static_cast<double>(a.whole()), spec.precision < 0 ? 6 : spec.precision,
                     spec.sign);
    default: return real ? c_format("%g", a.real()) : std::to_string(a.whole());
    }
}

}  // namespace

std::string text_format(std::string_view format, std::initializer_list<TextArg> args) {
    const TextArg* next = args.begin();
    std::string out;
    out.reserve(format.size() + 16);
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c != '%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        if (format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        Spec spec = parse_spec(format, i);
        // Only the '%' is copied here; the characters after it pass through the loop as ordinary
        // text.
        if (spec.conv == 0) {
            out += c;
            continue;
        }
        // One less than the length, because the loop's own ++i takes the last step.
        i += spec.length - 1;
        if (next == args.end()) continue;
        out += render(spec, *next++);
    }
    return out;
}

// Division truncates: 1234567 becomes "123万" and -1234567 becomes "-123万". Working on the unsigned
// magnitude lets one set of limits serve both signs.
std::string short_number(long long n) {
    const bool negative = n < 0;
    // the magnitude, without overflowing at the most negative value
    const unsigned long long m = negative ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    std::string text;
    if (m < 1000000ULL) text = std::to_string(m);
    else if (m < 100000000ULL) text = std::to_string(m / 10000ULL) + "万";
    else if (m < 1000000000000ULL) text = std::to_string(m / 100000000ULL) + "亿";
    else if (m < 10000000000000000ULL) text = std::to_string(m / 1000000000000ULL) + "万亿";
    else text = "9999万亿+";
    return negative ? "-" + text : text;
}
