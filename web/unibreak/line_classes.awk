# LineBreak.txt (Debian's unicode-data) to a C table of ranges, one class each,
# neighbouring ranges of the same class merged. Plain POSIX awk (Debian's mawk).
function hex(s,    v, i) {
    v = 0
    for (i = 1; i <= length(s); i++) v = v * 16 + index("0123456789ABCDEF", substr(s, i, 1)) - 1
    return v
}
function emit() { printf "    {0x%05X, 0x%05X, LB_%s},\n", first, last, cls }
BEGIN { FS = "[;# ]+"; n = 0 }
/^[0-9A-F]/ {
    split($1, r, /\.\./)
    lo = hex(r[1]); hi = (r[2] == "") ? lo : hex(r[2])
    if (n > 0 && cls == $2 && lo == last + 1) { last = hi; next }
    if (n > 0) emit()
    first = lo; last = hi; cls = $2; n++
}
END { if (n > 0) emit() }
