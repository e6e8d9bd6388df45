/* The part of libunibreak's interface the game uses, for the browser build. */
#ifndef LINEBREAK_H
#define LINEBREAK_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef unsigned char utf8_t;

#define LINEBREAK_MUSTBREAK 0
#define LINEBREAK_ALLOWBREAK 1
#define LINEBREAK_NOBREAK 2
#define LINEBREAK_INSIDEACHAR 3

void init_linebreak(void);
void set_linebreaks_utf8(const utf8_t* s, size_t len, const char* lang, char* brks);

#ifdef __cplusplus
}
#endif

#endif
