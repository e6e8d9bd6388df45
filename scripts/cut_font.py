#!/usr/bin/env python3
"""Cuts the game font down to the characters the game can show.

The characters are every one in the data files' strings and in the sources (literals,
and the odd comment, which costs a few glyphs), printable ASCII and the symbols the
screens use. One face of a collection is kept, chosen by family name. A cut is kept in
a cache keyed by the font and the characters, so a rebuild that adds no character
copies it instead of subsetting again (which takes many seconds on a CJK font).

  cut_font.py --font SRC --out OUT --data DIR --src DIR [--family NAME] [--cache DIR]
"""
import argparse
import hashlib
import json
import os
import shutil
import sys
import tempfile

VERSION = "1"  # part of the cache key: bump when the cut itself changes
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


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--font", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--data", required=True)
    p.add_argument("--src", required=True)
    p.add_argument("--family", default="Noto Sans CJK SC")
    p.add_argument("--cache", default="")
    a = p.parse_args()

    chars = characters(a.data, a.src)
    st = os.stat(a.font)
    key = hashlib.sha256(
        "\n".join([VERSION, os.path.realpath(a.font), str(st.st_size), str(int(st.st_mtime)), a.family, "".join(chars)])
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
