#!/usr/bin/env bash
# Puts a Debian CJK font at assets/fonts/game_font.ttf (the Noto collection keeps its .ttc
# contents; the loader picks the "Noto Sans CJK SC" face by family name).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dest="$here/assets/fonts/game_font.ttf"
[ -s "$dest" ] && exit 0
mkdir -p "$(dirname "$dest")"
src=""
if command -v fc-match >/dev/null 2>&1; then
  src="$(fc-match -f '%{file}' 'Noto Sans CJK SC' 2>/dev/null || true)"
  case "$src" in *CJK*|*wqy*) ;; *) src="" ;; esac
fi
for f in /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc \
         /usr/share/fonts/truetype/wqy/wqy-microhei.ttc \
         /usr/share/fonts/truetype/wqy/wqy-zenhei.ttc; do
  [ -n "$src" ] && break
  [ -f "$f" ] && src="$f"
done
if [ -z "$src" ]; then
  echo "no CJK font found; install fonts-noto-cjk" >&2
  exit 1
fi
cp "$src" "$dest"
echo "font: $(basename "$src") -> assets/fonts/game_font.ttf"
