#!/usr/bin/env python3
"""Cuts the game font down to the characters the game can show.

The characters are every one in the data files' strings and in the sources (literals,
and the odd comment, which costs a few glyphs), printable ASCII and the symbols the
screens use. One face of a collection is kept, chosen by family name. A character the
face lacks (the check and cross marks of a CJK face) is drawn into the cut from the
symbols font, so the game never needs another font to show one. A cut is kept in
a cache keyed by the font and the characters, so a rebuild that adds no character
copies it instead of subsetting again (which takes many seconds on a CJK font).

  cut_font.py --font SRC --out OUT --data DIR --src DIR [--family NAME] [--symbols FONT] [--cache DIR]
"""
import argparse
import hashlib
import json
import os
import shutil
import sys
import tempfile

VERSION = "2"  # part of the cache key: bump when the cut itself changes
SYMBOLS = "✔✘▶◀…·—"
KEEP_CACHED = 8


def strings_of(value, out):
    if isinstance(value, str):
        out.append(value)
    elif isinstance(value, list):
        for v in value:
            strings_of(v, out)
    elif isinstance(value, dict):
        for k, v in value.items():
            out.append(k)
            strings_of(v, out)


def characters(data_dir, src_dir):
    chars = set(chr(c) for c in range(0x20, 0x7F))
    chars.update(SYMBOLS)
    for root, _, files in os.walk(data_dir):
        for name in sorted(files):
            if not name.endswith(".json"):
                continue
            with open(os.path.join(root, name), encoding="utf-8") as f:
                try:
                    doc = json.load(f)
                except ValueError:
                    continue  # the game reports it; its texts are not shown then
            texts = []
            strings_of(doc, texts)
            for t in texts:
                chars.update(t)
    for root, _, files in os.walk(src_dir):
        for name in sorted(files):
            if name.endswith((".cpp", ".h")):
                with open(os.path.join(root, name), encoding="utf-8", errors="ignore") as f:
                    chars.update(c for c in f.read() if ord(c) >= 0x80)
    return sorted(c for c in chars if ord(c) >= 0x20 and not 0xD800 <= ord(c) <= 0xDFFF)


def face_number(path, family):
    from fontTools.ttLib import TTCollection, TTFont

    with open(path, "rb") as f:
        collection = f.read(4) == b"ttcf"
    if not collection:
        return 0
    for i, face in enumerate(TTCollection(path, lazy=True)):
        names = {n.toUnicode() for n in face["name"].names if n.nameID in (1, 16)}
        if family in names:
            return i
    return 0


def cut(src, number, chars, out):
    from fontTools import subset

    options = subset.Options()
    options.font_number = number
    options.hinting = False          # the game draws without hinting
    options.notdef_outline = True    # a missing character still shows as a box
    options.name_IDs = ["*"]         # the family name picks the face
    options.layout_features = ["*"]
    font = subset.load_font(src, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text="".join(chars))
    subsetter.subset(font)
    subset.save_font(font, out, options)


def free_cid(order, taken):
    """The lowest CID no glyph of the cut uses (its charset stores CIDs in 16 bits)."""
    cid = 1
    while cid in taken:
        cid += 1
    taken.add(cid)
    return "cid%05d" % cid


def add_symbols(path, chars, symbols_font):
    """Draws the characters the cut lacks from symbols_font into it, scaled to its em."""
    from fontTools.pens.t2CharStringPen import T2CharStringPen
    from fontTools.pens.transformPen import TransformPen
    from fontTools.misc.roundTools import otRound
    from fontTools.ttLib import TTFont

    font = TTFont(path)
    have = font.getBestCmap()
    wanted = [c for c in chars if ord(c) not in have]
    if not wanted or not symbols_font or not os.path.isfile(symbols_font):
        return []
    donor = TTFont(symbols_font)
    donor_cmap = donor.getBestCmap()
    donor_glyphs = donor.getGlyphSet()
    scale = font["head"].unitsPerEm / donor["head"].unitsPerEm
    top = font["CFF "].cff.topDictIndex[0]
    cid_keyed = hasattr(top, "FDSelect")
    private = top.FDArray[0].Private if cid_keyed else top.Private
    strings = top.CharStrings
    order = list(font.getGlyphOrder())
    taken = {int(n[3:]) for n in order if n.startswith("cid") and n[3:].isdigit()}
    added = []
    for c in wanted:
        source = donor_cmap.get(ord(c))
        if not source:
            continue
        name = free_cid(order, taken) if cid_keyed else "u%04X" % ord(c)
        advance = otRound(donor["hmtx"][source][0] * scale)
        pen = T2CharStringPen(advance - getattr(private, "nominalWidthX", 0), None)
        donor_glyphs[source].draw(TransformPen(pen, (scale, 0, 0, scale, 0, 0)))
        charstring = pen.getCharString(private, top.GlobalSubrs if hasattr(top, "GlobalSubrs") else None)
        if strings.charStringsAreIndexed:
            strings.charStrings[name] = len(strings.charStringsIndex)
            strings.charStringsIndex.append(charstring)
        else:
            strings.charStrings[name] = charstring
        if cid_keyed:
            top.FDSelect.gidArray.append(0)
        top.charset.append(name)
        order.append(name)
        bounds = charstring.calcBounds(None) or (0, 0, 0, 0)
        font["hmtx"].metrics[name] = (advance, otRound(bounds[0]))
        if "vmtx" in font:
            ascent = font["vhea"].ascent if "vhea" in font else font["hhea"].ascent
            font["vmtx"].metrics[name] = (font["head"].unitsPerEm, otRound(ascent - bounds[3]))
        for table in font["cmap"].tables:
            if table.isUnicode() and (table.format != 4 or ord(c) <= 0xFFFF):
                table.cmap[ord(c)] = name
        added.append(c)
    font.setGlyphOrder(order)
    font.save(path)
    return added


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--font", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--data", required=True)
    p.add_argument("--src", required=True)
    p.add_argument("--family", default="Noto Sans CJK SC")
    p.add_argument("--symbols", default="", help="a font to take the characters the face lacks from")
    p.add_argument("--cache", default="")
    a = p.parse_args()

    chars = characters(a.data, a.src)
    st = os.stat(a.font)
    key = hashlib.sha256(
        "\n".join([VERSION, os.path.realpath(a.font), str(st.st_size), str(int(st.st_mtime)), a.family, a.symbols, "".join(chars)])
        .encode("utf-8")).hexdigest()[:24]
    cached = os.path.join(a.cache, key + ".otf") if a.cache else ""
    os.makedirs(os.path.dirname(os.path.abspath(a.out)), exist_ok=True)
    if cached and os.path.isfile(cached):
        shutil.copyfile(cached, a.out)
        print(f"font: {len(chars)} characters, cut taken from the cache")
        return 0

    fd, tmp = tempfile.mkstemp(suffix=".otf", dir=os.path.dirname(os.path.abspath(a.out)))
    os.close(fd)
    try:
        cut(a.font, face_number(a.font, a.family), chars, tmp)
        added = add_symbols(tmp, chars, a.symbols)
        if added:
            print("font: " + "".join(added) + " drawn from " + os.path.basename(a.symbols))
        if cached:
            os.makedirs(a.cache, exist_ok=True)
            shutil.copyfile(tmp, cached)
            entries = sorted((os.path.join(a.cache, n) for n in os.listdir(a.cache) if n.endswith(".otf")),
                             key=os.path.getmtime)
            for old in entries[:-KEEP_CACHED]:
                os.remove(old)
        os.chmod(tmp, 0o644)
        os.replace(tmp, a.out)
    finally:
        if os.path.exists(tmp):
            os.remove(tmp)
    print(f"font: {len(chars)} characters, {os.path.getsize(a.out) // 1024} KiB")
    return 0


if __name__ == "__main__":
    sys.exit(main())
