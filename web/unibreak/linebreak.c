#include "linebreak.h"

#include "line_rules.h"

/* The class table is compiled in; there is nothing to set up. */
void init_linebreak(void) {}

void set_linebreaks_utf8(const utf8_t* s, size_t len, const char* lang, char* brks) {
    zy_linebreaks_utf8(s, len, lang, brks);
}
