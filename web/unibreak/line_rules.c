/*
 * Works out, for each byte of a UTF-8 text, whether a line may end after it. One pass decodes a
 * character, finds its class by binary search in a compiled-in table, adapts that class to the
 * language, and asks an ordered list of pair rules about the gap before it. The answer for a gap
 * goes on the last byte of the character before it, so it is written one character late. Between
 * characters only a small state is carried: the class on the left and the last class that was not
 * a space.
 */
#include "line_rules.h"

#include <string.h>

enum {
    LB_OP, LB_CL, LB_CP, LB_QU, LB_GL, LB_NS, LB_EX, LB_SY, LB_IS, LB_PR, LB_PO, LB_NU, LB_AL, LB_HL,
    LB_ID, LB_IN, LB_HY, LB_BA, LB_BB, LB_B2, LB_ZW, LB_CM, LB_WJ, LB_H2, LB_H3, LB_JL, LB_JV, LB_JT,
    LB_RI, LB_AI, LB_BK, LB_CB, LB_CJ, LB_CR, LB_LF, LB_NL, LB_SA, LB_SG, LB_SP, LB_XX, LB_EB, LB_EM,
    LB_ZWJ,
    LB_SOT /* before the first character */
};

/* These go into brks as they are and must equal the LINEBREAK_ values in linebreak.h, since
   linebreak.c passes the array straight through. */
enum { MUST = 0, ALLOW = 1, NO = 2, INSIDE = 3 };

struct Range {
    unsigned int lo, hi;
    unsigned char cls;
};

/* Must be sorted by code point without overlaps, both ends of a range included, or the binary
   search misses entries. */
static const struct Range RANGES[] = {
#include "line_classes.inc"
};

static int table_class(unsigned int cp) {
    size_t lo = 0, hi = sizeof RANGES / sizeof RANGES[0];
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (cp < RANGES[mid].lo) hi = mid;
        else if (cp > RANGES[mid].hi) lo = mid + 1;
        else return RANGES[mid].cls;
    }
    /* Unlisted code points in the ideograph planes and blocks default to ID. */
    if ((cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
        (cp >= 0x20000 && cp <= 0x3FFFD) || (cp >= 0x1F000 && cp <= 0x1FAFF) || (cp >= 0x1FC00 && cp <= 0x1FFFD))
        return LB_ID;
    return LB_XX;
}

/* The classes the rules know, for the language. */
static int resolved_class(unsigned int cp, int cjk, int zh) {
    /* Tested before the table, so that in Chinese the curly quotes have a direction: no break
       after an opening one or before a closing one. */
    if (zh) {
        if (cp == 0x2018 || cp == 0x201C) return LB_OP;
        if (cp == 0x2019 || cp == 0x201D) return LB_CL;
    }
    int c = table_class(cp);
    switch (c) {
    case LB_AI: return cjk ? LB_ID : LB_AL;
    case LB_SA: case LB_SG: case LB_XX: return LB_AL;
    /* Reading small kana as ideographs lets a line begin with one; as LB_NS they could not. */
    case LB_CJ: return LB_ID;
    case LB_EB: case LB_EM: return LB_ID;
    case LB_ZWJ: return LB_CM;
    default: return c;
    }
}

/* Decodes the character at s[*i]; an ill-formed byte reads as U+FFFD and moves one. */
static unsigned int next_char(const unsigned char* s, size_t len, size_t* i) {
    unsigned char b = s[*i];
    size_t n = 0;
    unsigned int cp = 0;
    if (b < 0x80) { ++*i; return b; }
    /* The lead byte gives the length and the top bits. E4 B8 AD: 4, then 0x138, then 0x4E2D. */
    if (b >= 0xC2 && b <= 0xDF) { n = 2; cp = b & 0x1F; }
    else if (b >= 0xE0 && b <= 0xEF) { n = 3; cp = b & 0x0F; }
    else if (b >= 0xF0 && b <= 0xF4) { n = 4; cp = b & 0x07; }
    /* A sequence cut off by the end of the text is ill-formed too, so nothing past len is read. */
    if (n == 0 || *i + n > len) { ++*i; return 0xFFFD; }
    for (size_t k = 1; k < n; ++k) {
        if ((s[*i + k] & 0xC0) != 0x80) { ++*i; return 0xFFFD; }
        cp = (cp << 6) | (s[*i + k] & 0x3F);
    }
    *i += n;
    return cp;
}

static int is_any(int c, int a, int b, int d) { return c == a || c == b || c == d; }
static int is_alpha(int c) { return c == LB_AL || c == LB_HL; }
static int is_hangul(int c) { return c == LB_JL || c == LB_JV || c == LB_JT || c == LB_H2 || c == LB_H3; }

/* The two differ only after spaces: after "( " left is LB_SP while base is still LB_OP. */
struct State {
    int left;        /* the character before the position, SP when spaces */
    int base;        /* the last one that is not a space */
};

/* The rules in their order; c is the character after the position, marks already merged. */
static int decide(const struct State* st, int c) {
    /* The first rule that matches wins, so moving a line changes answers. Rules on b see through
       spaces, those on left do not. */
    const int left = st->left, b = st->base;
    if (left == LB_BK) return MUST;
    if (left == LB_CR) return c == LB_LF ? NO : MUST;
    if (left == LB_LF || left == LB_NL) return MUST;
    if (c == LB_BK || c == LB_CR || c == LB_LF || c == LB_NL) return NO;
    /* Spaces stay at the end of the line: "a b" gives 2, 1, 0. */
    if (c == LB_SP || c == LB_ZW) return NO;
    if (b == LB_ZW) return ALLOW;
    if (c == LB_CB) return ALLOW;
    if (c == LB_WJ || left == LB_WJ) return NO;
    if (left == LB_GL) return NO;
    if (c == LB_GL && !is_any(left, LB_SP, LB_BA, LB_HY) && left != LB_CB) return NO;
    if (is_any(c, LB_CL, LB_CP, LB_EX) || c == LB_IS || c == LB_SY) return NO;
    if (b == LB_OP) return NO;
    if (b == LB_QU && c == LB_OP) return NO;
    if ((b == LB_CL || b == LB_CP) && c == LB_NS) return NO;
    if (b == LB_B2 && c == LB_B2) return NO;
    /* Past this line left is no longer a space, so left and b are equal. */
    if (left == LB_SP) return ALLOW;
    if (c == LB_QU || left == LB_QU) return NO;
    if (is_any(c, LB_BA, LB_HY, LB_NS) || left == LB_BB) return NO;
    if (left == LB_CB) return ALLOW;
    if (c == LB_IN && (is_alpha(left) || left == LB_ID || left == LB_IN || left == LB_NU)) return NO;
    if ((is_alpha(left) && c == LB_NU) || (left == LB_NU && is_alpha(c))) return NO;
    if ((left == LB_PR && c == LB_ID) || (left == LB_ID && c == LB_PO)) return NO;
    if ((left == LB_PR || left == LB_PO) && is_alpha(c)) return NO;
    if (is_any(left, LB_CL, LB_CP, LB_NU) && (c == LB_PO || c == LB_PR)) return NO;
    if ((left == LB_PO || left == LB_PR) && (c == LB_OP || c == LB_NU)) return NO;
    /* With the LB_IS rule above, this keeps "3.14" whole. */
    if ((is_any(left, LB_HY, LB_IS, LB_NU) || left == LB_SY) && c == LB_NU) return NO;
    if (left == LB_JL && (is_any(c, LB_JL, LB_JV, LB_H2) || c == LB_H3)) return NO;
    if ((left == LB_JV || left == LB_H2) && (c == LB_JV || c == LB_JT)) return NO;
    if ((left == LB_JT || left == LB_H3) && c == LB_JT) return NO;
    if (is_hangul(left) && (c == LB_IN || c == LB_PO)) return NO;
    if (left == LB_PR && is_hangul(c)) return NO;
    if (is_alpha(left) && is_alpha(c)) return NO;
    if (left == LB_IS && is_alpha(c)) return NO;
    if ((is_alpha(left) || left == LB_NU) && c == LB_OP) return NO;
    if (left == LB_CP && (is_alpha(c) || c == LB_NU)) return NO;
    if (left == LB_RI && c == LB_RI) return NO;
    return ALLOW;
}

void zy_linebreaks_utf8(const unsigned char* s, size_t len, const char* lang, char* brks) {
    /* Only the prefix counts, so "zh_CN" matches; a null lang turns both flags off. */
    const int zh = lang && strncmp(lang, "zh", 2) == 0;
    const int cjk = zh || (lang && (strncmp(lang, "ja", 2) == 0 || strncmp(lang, "ko", 2) == 0));
    struct State st = {LB_SOT, LB_SOT};
    size_t last_end = 0; /* one past the previous character's last byte */
    for (size_t i = 0; i < len;) {
        const size_t start = i;
        int c = resolved_class(next_char(s, len, &i), cjk, zh);
        for (size_t k = start; k + 1 < i; ++k) brks[k] = INSIDE;
        if (st.left == LB_SOT) {
            /* a space that starts the text keeps the start from breaking */
            if (c == LB_CM) c = LB_AL;
            if (c == LB_SP) c = LB_WJ;
        } else {
            /* No break before a mark, unless after a line end or a space; the pair then
             * reads as a letter, except after an opening mark, which still holds on. */
            if (c == LB_CM && !is_any(st.left, LB_BK, LB_CR, LB_LF) && !is_any(st.left, LB_NL, LB_SP, LB_ZW)) {
                /* The mark joins the character before it: "e" with U+0301 (65 CC 81) gives 2, 3,
                   0. */
                brks[last_end - 1] = NO;
                if (st.left != LB_OP) st.left = st.base = LB_AL;
                last_end = i;
                continue;
            }
            if (c == LB_CM) c = LB_AL;
            const int answer = decide(&st, c);
            /* last_end is at least 1 here, because the first character takes the other branch. */
            brks[last_end - 1] = (char)answer;
        }
        if (c == LB_SP) {
            st.left = LB_SP;
        } else {
            st.left = c;
            st.base = c;
        }
        last_end = i;
    }
    /* No later character answers for the last byte. An empty text writes nothing. */
    if (len > 0) brks[len - 1] = MUST;
}
