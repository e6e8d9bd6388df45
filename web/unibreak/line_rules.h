/* Unicode line breaking (the rules of UAX #14 over the classes of Debian's
 * unicode-data), for the browser build, where libunibreak's sources cannot be had.
 * The same answers as libunibreak's set_linebreaks_utf8 with the same lang. */
#ifndef ZY_LINE_RULES_H
#define ZY_LINE_RULES_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* brks[k] tells whether a line may end after byte k of s: 0 must, 1 may, 2 may not,
 * 3 inside a character; the last byte is always 0. lang "zh", "ja" or "ko" reads
 * ambiguous characters as ideographs, and "zh" the curly quotes as opening and closing. */
void zy_linebreaks_utf8(const unsigned char* s, size_t len, const char* lang, char* brks);

#ifdef __cplusplus
}
#endif

#endif
