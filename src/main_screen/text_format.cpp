/*
 * Copies the format in one pass and puts the next argument in place of each "%d", "%+d" or "%s".
 * Inserted text is not scanned again, so a percent sign inside an argument stays as it is.
 * Arguments left over are ignored.
 */
#include "main_screen/text_format.h"

#include <vector>

std::string text_format(std::string_view format, std::initializer_list<TextArg> args) {
    std::vector<const TextArg*> list;
    for (const auto& a : args) list.push_back(&a);
    std::size_t next = 0;
    std::string out;
    out.reserve(format.size() + 16);
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        // A percent sign at the very end is copied as text.
        if (c != '%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        char k = format[i + 1];
        bool sign = false;
        if (k == '+' && i + 2 < format.size() && format[i + 2] == 'd') {
            sign = true;
            k = 'd';
            // "%+d" is one byte longer, hence the extra step.
            ++i;
        }
        if (k == '%') {
            out += '%';
            ++i;
            continue;
        }
        // Unknown letters stay: "%x" comes out unchanged.
        if (k != 'd' && k != 's') {
            out += c;
            continue;
        }
        ++i;
        if (next >= list.size()) continue;
        const TextArg& a = *list[next++];
        if (!a.is_number()) {
            out += a.text();
            continue;
        }
        // Zero prints as "+0"; a negative number brings its own sign.
        if (sign && a.number() >= 0) out += '+';
        out += std::to_string(a.number());
    }
    return out;
}
